#pragma once
// Reading an electronic-invoice file in tests: the values of an element, the
// leaves of each block of one name.

#include <QByteArray>
#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// Values of every element of one name, in file order.
inline QStringList valori(const QByteArray& xml, const QString& nome)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == nome) out << r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return out;
}

// The leaf elements (name -> text) inside each element of one name.
inline QList<QMultiMap<QString, QString>> blocchi(const QByteArray& xml, const QString& nome)
{
    QList<QMultiMap<QString, QString>> out;
    QXmlStreamReader r(xml);
    bool dentro = false;
    QString testo;
    bool foglia = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == nome) {
                out.append(QMultiMap<QString, QString>());
                dentro = true;
            }
            testo.clear();
            foglia = true;
        } else if (r.isCharacters()) {
            testo += r.text();
        } else if (r.isEndElement()) {
            if (r.name() == nome) dentro = false;
            else if (dentro && foglia) out.last().insert(r.name().toString(), testo);
            foglia = false;
        }
    }
    return out;
}
