#include "stock/handheld/terminalfile.h"

#include "core/textconv.h"

using namespace Qt::StringLiterals;

namespace Terminale {

QString ErroreLettura::messaggio() const
{
    return u"ATTENZIONE !!! File "_s + file + u", riga "_s + QString::number(riga) + u": "_s + campo
        + u" non valido ..."_s;
}

QList<Record> leggiRecord(QByteArrayView bytes, int larghezza)
{
    QList<Record> out;
    auto aggiungi = [&](qsizetype da, qsizetype a) {
        Record r;
        r.riga = qint64(out.size()) + 1;
        QString t = fromWindows1252(bytes.sliced(da, a - da));
        if (t.size() > larghezza) t.truncate(larghezza);
        else t = t.leftJustified(larghezza, u' ');
        r.testo = std::move(t);
        out.append(std::move(r));
    };
    qsizetype inizio = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            aggiungi(inizio, i);
            if (i + 1 < n && bytes[i + 1] == '\n') ++i;
            inizio = i + 1;
        } else if (c == '\n') {
            aggiungi(inizio, i);
            inizio = i + 1;
        }
    }
    if (inizio < n) aggiungi(inizio, n);
    return out;
}

Campi::Campi(const Record& record, QString file) : record_(record), file_(std::move(file)) {}

QString Campi::prendi(int lunghezza)
{
    const QString t = record_.testo.mid(pos_, lunghezza).leftJustified(lunghezza, u' ');
    pos_ += lunghezza;
    return t;
}

void Campi::sbaglia(const QString& campo)
{
    if (!errore_) errore_ = ErroreLettura{file_, record_.riga, campo};
}

void Campi::salta(int lunghezza) { pos_ += lunghezza; }

QString Campi::testo(int lunghezza, const QString& campo)
{
    const QString t = prendi(lunghezza);
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            sbaglia(campo);
            return {};
        }
    return t;
}

qint64 Campi::numero(int lunghezza, const QString& campo)
{
    const QString t = prendi(lunghezza);
    qint64 v = 0;
    for (QChar c : t) {
        if (c == u' ') continue;
        if (c < u'0' || c > u'9') {
            sbaglia(campo);
            return 0;
        }
        v = v * 10 + (c.unicode() - u'0');   // at most 18 digits: no overflow for the layouts' widths
    }
    return v;
}

Currency Campi::decimali(int lunghezza, int decimali, const QString& campo)
{
    static constexpr qint64 scala[] = {10000, 1000, 100, 10, 1};
    const qint64 v = numero(lunghezza, campo);
    return Currency::fromUnits(v * scala[qBound(0, decimali, 4)]);
}

QDate Campi::data(const QString& campo)
{
    const QString t = prendi(6);
    for (QChar c : t)
        if (c < u'0' || c > u'9') {
            sbaglia(campo);
            return {};
        }
    const int gg = t.mid(0, 2).toInt(), mm = t.mid(2, 2).toInt(), aa = t.mid(4, 2).toInt();
    const QDate d(aa <= 29 ? 2000 + aa : 1900 + aa, mm, gg);
    if (!d.isValid()) {
        sbaglia(campo);
        return {};
    }
    return d;
}

QString Campi::ora(int lunghezza, const QString& campo)
{
    const QString t = prendi(lunghezza).left(4);
    for (QChar c : t)
        if (c < u'0' || c > u'9') {
            sbaglia(campo);
            return {};
        }
    const int hh = t.left(2).toInt(), mi = t.mid(2, 2).toInt();
    if (hh > 23 || mi > 59) {
        sbaglia(campo);
        return {};
    }
    return t.left(2) + u':' + t.mid(2, 2);
}

qint32 passoAvanzamento(qint64 righe)
{
    if (righe <= 0) return 0;
    const qint64 q = 1000 / righe, r = 1000 % righe;
    if (2 * r > righe || (2 * r == righe && (q % 2) == 1)) return qint32(q + 1);
    return qint32(q);
}

} // namespace Terminale
