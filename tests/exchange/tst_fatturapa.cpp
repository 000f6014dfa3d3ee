// The electronic invoice: the file's text, its checks, its name and register,
// on both engines. Every file a test makes is validated against the official
// schema and read back by the exchange system's arithmetic checks.

#include "app/schema.h"
#include "app/setup.h"
#include "core/currency.h"
#include "db/query.h"
#include "exchange/fatturapa.h"
#include "golden.h"
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace Exchange;

namespace {

const QString kTrasmittente = u"01234567897"_s;
const QDateTime kAdesso(QDate(2026, 6, 15), QTime(10, 15, 30));

// One line of a document as the test stores it.
struct Riga {
    QString codice;
    QString descrizione;
    int quantita = 1;
    QString prezzo;        // Italian text, "" for Null
    double sconto = 0;
    QString totrig;
    QString iva = u"22"_s;
    QString tipo;          // bflag1
    QString tipmov = u"VE"_s;
    QString unitam = u"PZ"_s;
};

// The header's amounts; slots as (code, taxable, VAT).
struct Testata {
    qint32 numero = 57;
    qint16 anno = 2026;
    QString serie = u"FA"_s;
    QString tipodoc = u"FATTIMM"_s;
    qint32 cliente = 2;
    QString totale;
    QList<std::tuple<QString, QString, QString>> slot;
    QString spese, ivaspe, imspes, bolli, ivabol;
    QString totiva;
};

QVariant soldi(const QString& t)
{
    if (t.isEmpty()) return QVariant();
    return QVariant::fromValue(*Currency::parse(t));
}

// Values of every element of one name, in file order.
QStringList valori(const QByteArray& xml, const QString& nome)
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
QList<QMultiMap<QString, QString>> blocchi(const QByteArray& xml, const QString& nome)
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

double num(const QString& s) { return s.toDouble(); }

// The exchange system's checks on the file's arithmetic and codes; empty when
// the file passes them.
QString controlliSdi(const QByteArray& xml)
{
    QStringList errori;
    const auto righe = blocchi(xml, u"DettaglioLinee"_s);
    const auto riep = blocchi(xml, u"DatiRiepilogo"_s);
    const auto chiave = [](const QMultiMap<QString, QString>& b) { return b.value(u"AliquotaIVA"_s) + b.value(u"Natura"_s); };
    for (const auto& b : righe + riep) {
        const bool zero = num(b.value(u"AliquotaIVA"_s)) == 0;
        if (zero != b.contains(u"Natura"_s)) errori << u"00400 "_s + chiave(b);
    }
    const QByteArray cessionario = xml.mid(xml.indexOf("<CessionarioCommittente>"));
    if (!cessionario.contains("<IdFiscaleIVA>") && !cessionario.contains("<CodiceFiscale>")) errori << u"00417"_s;
    QMap<QString, double> totaliRighe;
    for (const auto& b : righe) {
        totaliRighe[chiave(b)] += num(b.value(u"PrezzoTotale"_s));
        bool trovato = false;
        for (const auto& r : riep) trovato = trovato || chiave(r) == chiave(b);
        if (!trovato) errori << u"00419 "_s + chiave(b);
        double atteso = num(b.value(u"PrezzoUnitario"_s)) * (b.contains(u"Quantita"_s) ? num(b.value(u"Quantita"_s)) : 1.0);
        for (const QString& p : b.values(u"Percentuale"_s)) atteso *= 1.0 - num(p) / 100.0;
        if (std::abs(atteso - num(b.value(u"PrezzoTotale"_s))) > 0.01 + 1e-9) errori << u"00423 "_s + b.value(u"NumeroLinea"_s);
    }
    for (const auto& r : riep) {
        const double imponibile = num(r.value(u"ImponibileImporto"_s));
        if (std::abs(imponibile * num(r.value(u"AliquotaIVA"_s)) / 100.0 - num(r.value(u"Imposta"_s))) > 1.0) errori << u"00421 "_s + chiave(r);
        if (std::abs(totaliRighe.value(chiave(r)) + num(r.value(u"SpeseAccessorie"_s)) - imponibile) > 1.0)
            errori << u"00422 "_s + chiave(r);
    }
    return errori.join(u", "_s);
}

} // namespace

class TestFatturaPA : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<QTemporaryDir> cartella_;

    Database& db() { return inst_->db(); }
    ImpostazioniFatturaXml impostazioni() const
    {
        return {kTrasmittente, cartella_->path(), u"fatture@pec.libreria.it"_s};
    }

    void salva(const Testata& t, const QList<Riga>& righe)
    {
        QVariantMap h{{u"codutente"_s, 1}, {u"anno"_s, t.anno}, {u"numero"_s, t.numero}, {u"codtipdoc"_s, t.serie},
                      {u"tipodoc"_s, t.tipodoc}, {u"cliente"_s, t.cliente}, {u"datafa"_s, QDate(t.anno, 3, 5)},
                      {u"totale"_s, soldi(t.totale)}, {u"totiva"_s, soldi(t.totiva)}, {u"spese"_s, soldi(t.spese)},
                      {u"ivaspe"_s, t.ivaspe}, {u"imspes"_s, soldi(t.imspes)}, {u"bolli"_s, soldi(t.bolli)},
                      {u"ivabol"_s, t.ivabol}, {u"fl1ts"_s, u"F"_s}};
        for (int n = 0; n < t.slot.size(); ++n) {
            const QString s = QString::number(n + 1).rightJustified(2, u'0');
            h.insert(u"iva"_s + s, std::get<0>(t.slot[n]));
            h.insert(u"imp"_s + s, soldi(std::get<1>(t.slot[n])));
            h.insert(u"ims"_s + s, soldi(std::get<2>(t.slot[n])));
        }
        insertRow(db(), u"fatte"_s, h);
        int bns = 0;
        for (const Riga& r : righe) {
            insertRow(db(), u"fatmo"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, t.anno}, {u"bnumer"_s, t.numero}, {u"codtipdoc"_s, t.serie},
                       {u"bns"_s, ++bns}, {u"articoli"_s, r.codice}, {u"descrizione"_s, r.descrizione},
                       {u"quantita"_s, r.quantita}, {u"prezzo"_s, soldi(r.prezzo)}, {u"sconto"_s, r.sconto},
                       {u"totrig"_s, soldi(r.totrig)}, {u"iva"_s, r.iva}, {u"bflag1"_s, r.tipo},
                       {u"tipmov"_s, r.tipmov}, {u"unitam"_s, r.unitam}});
        }
    }

    // The file's text of a stored document, checked by the schema and by the
    // exchange system's arithmetic.
    QByteArray testo(const Testata& t)
    {
        const TestoFatturaXml x = componiFatturaXml(db(), {1, t.anno, t.numero, t.serie}, impostazioni());
        if (x.refusal) qWarning() << x.refusal->message;
        [&] { QVERIFY(x.ok()); }();
        const QString schema = validaFatturaXml(x.xml);
        [&] { QVERIFY2(schema.isEmpty(), qPrintable(schema)); }();
        const QString sdi = controlliSdi(x.xml);
        [&] { QVERIFY2(sdi.isEmpty(), qPrintable(sdi)); }();
        return x.xml;
    }

    QString gxml(const Testata& t)
    {
        return scalar(db(), u"SELECT gxml FROM fatte WHERE anno = :a AND numero = :n AND codtipdoc = :s"_s,
                      {{u"a"_s, t.anno}, {u"n"_s, t.numero}, {u"s"_s, t.serie}}).toString().trimmed();
    }

    // A sold title line of 10,00 at 22 and its header.
    Testata semplice(qint32 numero = 57, const QString& serie = u"FA"_s, qint16 anno = 2026)
    {
        Testata t;
        t.numero = numero;
        t.serie = serie;
        t.anno = anno;
        t.slot = {{u"22"_s, u"10,00"_s, u"2,20"_s}};
        t.totale = u"12,20"_s;
        salva(t, {{u"9788804668237"_s, u"I PROMESSI SPOSI"_s, 1, u"10,00"_s, 0, u"10,00"_s}});
        return t;
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->ok()) QSKIP(qPrintable(inst_->skipReason()));
        cartella_ = std::make_unique<QTemporaryDir>();
        App::seedCompanyDatabase(db(), 1, u"LIBRERIA DI PROVA"_s);
        run(db(), u"UPDATE utenti SET piva = '1234567897', codfis = '01234567897', indirizzo = 'VIA ROMA 1', "
                  "cap = '00100', pr = 'RM' WHERE codutente = 1"_s);
        run(db(), u"UPDATE utenti SET \"località\" = 'ROMA' WHERE codutente = 1"_s);
        run(db(), u"INSERT INTO clienti (codcliente, dsccliente, indirizzo, cap, citta, provincia, piva, codiceae, stato) "
                  "VALUES (2, 'Libreria d''Arte & Co.', 'Via Verdi 3', '20100', 'Milano', 'MI', '12345678903', 'ABC1234', 'A')"_s);
    }
    void cleanup()
    {
        cartella_.reset();
        inst_.reset();
    }

    void fileDiDueRighe()
    {
        Testata t;
        t.slot = {{u"22"_s, u"20,00"_s, u"4,40"_s}, {u"04"_s, u"12,00"_s, u"0,48"_s}};
        t.totale = u"36,88"_s;
        salva(t, {{u"9788804668237"_s, u"I PROMESSI SPOSI"_s, 2, u"10,00"_s, 0, u"20,00"_s},
                  {u"9788806219352"_s, u"Il Gattopardo <ed. 1958>"_s, 1, u"12,00"_s, 0, u"12,00"_s, u"04"_s}});
        const QByteArray xml = testo(t);
        QVERIFY(xml.contains("\r\n<FatturaElettronicaHeader>\r\n"));
        QVERIFY(!xml.contains("\n\n"));
        QVERIFY(!xml.contains("\n "));   // no indentation
        const QString golden = fixturePath(u"exchange/fattura_due_righe.xml"_s);
        if (qEnvironmentVariableIntValue("QUILLMAR_UPDATE_GOLDENS")) {
            QFile f(golden);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(xml);
        }
        QFile f(golden);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(golden));
        QCOMPARE(xml, f.readAll());
        // The validation does refuse: an amount with a comma, a missing block.
        QVERIFY(!validaFatturaXml(QByteArray(xml).replace("<PrezzoTotale>20.00<", "<PrezzoTotale>20,00<")).isEmpty());
        const qsizetype da = xml.indexOf("<DatiRiepilogo>"), a = xml.lastIndexOf("</DatiRiepilogo>\r\n") + 18;
        QVERIFY(!validaFatturaXml(QByteArray(xml).remove(da, a - da)).isEmpty());
    }

    void intestazione()
    {
        Testata t = semplice(58);
        QByteArray xml = testo(t);
        QCOMPARE(valori(xml, u"ProgressivoInvio"_s), QStringList{u"0000000058"_s});
        QCOMPARE(valori(xml, u"CodiceDestinatario"_s), QStringList{u"ABC1234"_s});
        // The company's ten-digit VAT number gets its leading zero.
        QCOMPARE(valori(xml, u"IdCodice"_s), (QStringList{kTrasmittente, u"01234567897"_s, u"12345678903"_s}));
        QCOMPARE(valori(xml, u"Denominazione"_s)[1], u"LIBRERIA D ARTE   CO "_s);
        QCOMPARE(valori(xml, u"Numero"_s), QStringList{u"FA58"_s});
        QCOMPARE(valori(xml, u"Data"_s), QStringList{u"2026-03-05"_s});
        QCOMPARE(valori(xml, u"PECDestinatario"_s), QStringList());
        QCOMPARE(valori(xml, u"Email"_s).size(), 2);

        // A five-character code, a code with the external-data switch, a
        // postal code of zeros, a foreign customer, a padded province.
        run(db(), u"UPDATE clienti SET codiceae = 'ab123', cap = '00000', provincia = 'M', pec = 'c@pec.it' WHERE codcliente = 2"_s);
        run(db(), u"UPDATE utenti SET pr = 'R' WHERE codutente = 1"_s);
        xml = testo(t);
        QCOMPARE(valori(xml, u"CodiceDestinatario"_s), QStringList{u"0000000"_s});
        QCOMPARE(valori(xml, u"CAP"_s), (QStringList{u"00100"_s, u"00100"_s}));
        QCOMPARE(valori(xml, u"Provincia"_s), QStringList());
        QCOMPARE(valori(xml, u"PECDestinatario"_s), QStringList{u"c@pec.it"_s});
        run(db(), u"UPDATE clienti SET codiceae = 'abc1234', disk = 'S', siglanazione = 'fr', cap = 'F7500', "
                  "piva = 'FR12345', codfis = '' WHERE codcliente = 2"_s);
        xml = testo(t);
        QCOMPARE(valori(xml, u"CodiceDestinatario"_s), QStringList{u"XXXXXXX"_s});
        QCOMPARE(valori(xml, u"IdPaese"_s), (QStringList{u"IT"_s, u"IT"_s, u"FR"_s}));
        QCOMPARE(valori(xml, u"CAP"_s)[1], u"00000"_s);
        QCOMPARE(valori(xml, u"Nazione"_s), (QStringList{u"IT"_s, u"FR"_s}));

        // One-character series.
        Testata a = semplice(15, u"A"_s);
        QCOMPARE(valori(testo(a), u"Numero"_s), QStringList{u"A 15"_s});
    }

    void righe()
    {
        Testata t;
        t.slot = {{u"22"_s, u"11,75"_s, u"2,59"_s}, {u"74"_s, u"5,00"_s, u"0"_s}};
        t.totale = u"19,34"_s;
        salva(t, {{u"9788804668237"_s, u"SCONTATO"_s, 3, u"12,45"_s, 15, u"31,75"_s},
                  {u"9788806219352"_s, u"RESO"_s, -2, u"10,00"_s, 0, u"-20,00"_s},
                  {u"9788806219352"_s, u"NOTA DELLA RIGA"_s, 0, u""_s, 0, u""_s, u"22"_s, u""_s, u"NO"_s},
                  {u"9788806219352"_s, u"SENZA PREZZO"_s, 1, u"0"_s, 0, u"0"_s},
                  {u"   "_s, u"PRODOTTO"_s, 1, u"5,00"_s, 0, u"5,00"_s, u"74"_s, u""_s, u"VE"_s, u""_s}});
        const QByteArray xml = testo(t);
        const auto linee = blocchi(xml, u"DettaglioLinee"_s);
        QCOMPARE(linee.size(), 3);
        QCOMPARE(linee[0].value(u"Quantita"_s), u"3.000"_s);
        QCOMPARE(linee[0].value(u"PrezzoUnitario"_s), u"12.45"_s);
        QCOMPARE(linee[0].value(u"Percentuale"_s), u"15.00"_s);
        QCOMPARE(linee[0].value(u"PrezzoTotale"_s), u"31.75"_s);
        QCOMPARE(linee[1].value(u"Quantita"_s), u"2.000"_s);
        QCOMPARE(linee[1].value(u"PrezzoUnitario"_s), u"-10.00"_s);
        QCOMPARE(linee[1].value(u"PrezzoTotale"_s), u"-20.00"_s);
        QCOMPARE(linee[1].value(u"RiferimentoTesto"_s), u"NOTA DELLA RIGA"_s);
        QCOMPARE(linee[2].value(u"NumeroLinea"_s), u"5"_s);
        QCOMPARE(linee[2].value(u"AliquotaIVA"_s), u"0.00"_s);
        QCOMPARE(linee[2].value(u"Natura"_s), u"N2.2"_s);
        QVERIFY(!linee[2].contains(u"CodiceValore"_s));   // a blank code
        QVERIFY(!linee[2].contains(u"UnitaMisura"_s));    // no unit
        const auto riep = blocchi(xml, u"DatiRiepilogo"_s);
        QCOMPARE(riep.size(), 2);
        QCOMPARE(riep[1].value(u"Natura"_s), u"N2.2"_s);
        // 31,75 - 31,7475: below a cent, no accessory charge.
        QVERIFY(!xml.contains("SpeseAccessorie"));
    }

    void restoDegliSconti_data()
    {
        QTest::addColumn<QString>("totrig");
        QTest::addColumn<QString>("spese");
        QTest::newRow("0,007 nothing") << u"31,7545"_s << QString();
        QTest::newRow("0,02 first block") << u"31,7675"_s << u"0.02"_s;
        QTest::newRow("negative nothing") << u"31,70"_s << QString();
    }
    void restoDegliSconti()
    {
        QFETCH(QString, totrig);
        QFETCH(QString, spese);
        Testata t;
        t.slot = {{u"04"_s, u"10,00"_s, u"0,40"_s}, {u"22"_s, u"31,75"_s, u"6,99"_s}};
        t.totale = u"49,14"_s;
        salva(t, {{u"9788806219352"_s, u"A"_s, 1, u"10,00"_s, 0, u"10,00"_s, u"04"_s},
                  {u"9788804668237"_s, u"B"_s, 3, u"12,45"_s, 15, totrig}});
        const auto riep = blocchi(testo(t), u"DatiRiepilogo"_s);
        QCOMPARE(riep[0].value(u"SpeseAccessorie"_s), spese);
        QVERIFY(!riep[1].contains(u"SpeseAccessorie"_s));
    }

    void notaDiCredito()
    {
        Testata t;
        t.tipodoc = u"NCREDCLI"_s;
        t.numero = 7;
        t.slot = {{u"22"_s, u"-20,00"_s, u"-4,40"_s}};
        t.totale = u"-24,40"_s;
        salva(t, {{u"9788804668237"_s, u"RESO"_s, -2, u"10,00"_s, 0, u"-20,00"_s}});
        const QByteArray xml = testo(t);
        QCOMPARE(valori(xml, u"TipoDocumento"_s), QStringList{u"TD04"_s});
        const auto l = blocchi(xml, u"DettaglioLinee"_s);
        QCOMPARE(l[0].value(u"Quantita"_s), u"2.000"_s);
        QCOMPARE(l[0].value(u"PrezzoUnitario"_s), u"10.00"_s);
        QCOMPARE(l[0].value(u"PrezzoTotale"_s), u"20.00"_s);
        const auto r = blocchi(xml, u"DatiRiepilogo"_s);
        QCOMPARE(r[0].value(u"ImponibileImporto"_s), u"20.00"_s);
        QCOMPARE(r[0].value(u"Imposta"_s), u"4.40"_s);
        QCOMPARE(valori(xml, u"ImportoTotaleDocumento"_s), QStringList{u"24.40"_s});
    }

    void omaggiScontiMerceSpeseBolli()
    {
        Testata t;
        // Sold 20,00 at 22; a free copy of 10,00 at 22 (VAT 2,20 in the
        // totals); a goods discount; transport 10,00 + 2,20; stamp duty 2,00.
        t.slot = {{u"22"_s, u"20,00"_s, u"4,40"_s}};
        t.totiva = u"8,80"_s;
        t.spese = u"10,00"_s;
        t.ivaspe = u"22"_s;
        t.imspes = u"2,20"_s;
        t.bolli = u"2,00"_s;
        t.ivabol = u"  "_s;
        t.totale = u"40,80"_s;   // 20 + 4,40 + 2,20 (free copy's VAT) + 10 + 2,20 + 2
        salva(t, {{u"9788804668237"_s, u"VENDUTO"_s, 2, u"10,00"_s, 0, u"20,00"_s},
                  {u"9788806219352"_s, u"OMAGGIO"_s, 1, u"10,00"_s, 0, u"0"_s, u"22"_s, u"O"_s},
                  {u"9788806219352"_s, u"SCONTO MERCE"_s, 1, u"10,00"_s, 0, u"0"_s, u"22"_s, u"S"_s}});
        const QByteArray xml = testo(t);
        const auto l = blocchi(xml, u"DettaglioLinee"_s);
        QCOMPARE(l.size(), 5);
        QCOMPARE(l[1].value(u"PrezzoTotale"_s), u"10.00"_s);
        QCOMPARE(l[2].value(u"Percentuale"_s), u"100.00"_s);
        QCOMPARE(l[2].value(u"PrezzoTotale"_s), u"0.00"_s);
        QCOMPARE(l[3].value(u"Descrizione"_s), u"SPESE DI TRASPORTO"_s);
        QCOMPARE(l[3].value(u"AliquotaIVA"_s), u"22.00"_s);
        QCOMPARE(l[4].value(u"PrezzoTotale"_s), u"2.00"_s);
        QCOMPARE(l[4].value(u"Natura"_s), u"N1"_s);
        QCOMPARE(valori(xml, u"BolloVirtuale"_s), QStringList{u"SI"_s});
        QCOMPARE(valori(xml, u"ImportoBollo"_s), QStringList{u"2.00"_s});
        const auto r = blocchi(xml, u"DatiRiepilogo"_s);
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].value(u"ImponibileImporto"_s), u"40.00"_s);   // 20 + 10 transport + 10 free copy
        QCOMPARE(r[0].value(u"Imposta"_s), u"8.80"_s);              // = totiva
        QCOMPARE(r[1].value(u"Natura"_s), u"N1"_s);
        QCOMPARE(r[1].value(u"ImponibileImporto"_s), u"2.00"_s);

        // Without the free copy, lines and summary add up to the total.
        Testata s = t;
        s.numero = 58;
        s.totale = u"38,60"_s;
        salva(s, {{u"9788804668237"_s, u"VENDUTO"_s, 2, u"10,00"_s, 0, u"20,00"_s}});
        double somma = 0;
        for (const auto& b : blocchi(testo(s), u"DatiRiepilogo"_s))
            somma += num(b.value(u"ImponibileImporto"_s)) + num(b.value(u"Imposta"_s));
        QCOMPARE(QString::number(somma, 'f', 2), u"38.60"_s);
    }

    void prezzoAQuattroDecimali()
    {
        Testata t;
        t.slot = {{u"04"_s, u"7,04"_s, u"0,28"_s}};
        t.totale = u"7,32"_s;
        salva(t, {{u"9788804668237"_s, u"A"_s, 3, u"2,3450"_s, 0, u"7,04"_s, u"04"_s}});
        const auto l = blocchi(testo(t), u"DettaglioLinee"_s);
        QCOMPARE(l[0].value(u"PrezzoUnitario"_s), u"2.345"_s);
        QCOMPARE(l[0].value(u"PrezzoTotale"_s), u"7.04"_s);
    }

    void testoUtf8()
    {
        const Testata t = semplice();
        // An address character the schema accepts is escaped; one it refuses
        // stops the file, naming element and value.
        run(db(), u"UPDATE clienti SET pec = 'a&b@pec.it' WHERE codcliente = 2"_s);
        const QByteArray xml = testo(t);
        QVERIFY(xml.contains("<PECDestinatario>a&amp;b@pec.it</PECDestinatario>\r\n"));
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
        run(db(), u"UPDATE clienti SET pec = 'a<b@pec.it' WHERE codcliente = 2"_s);
        const TestoFatturaXml x = componiFatturaXml(db(), {1, t.anno, t.numero, t.serie}, impostazioni());
        QVERIFY(x.refusal);
        const QString& message = x.refusal->message;
        QVERIFY2(message.contains(u"PECDestinatario"_s) && message.contains(u"a<b@pec.it"_s), qPrintable(message));
        QVERIFY(message.contains(u"FA57/2026"_s));
    }

    void nomiDeiFile()
    {
        const Testata a = semplice(57, u"FA"_s, 2025);
        EsitoFatturaXml e = creaxml(db(), {1, 2025, 57, u"FA"_s}, impostazioni(), kAdesso);
        QVERIFY2(e.ok(), qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(QFileInfo(e.percorso).fileName(), u"IT01234567897_LH057.xml"_s);
        QCOMPARE(gxml(a), u"S"_s);
        QCOMPARE(scalar(db(), u"SELECT fl1ts FROM fatte WHERE numero = 57"_s).toString(), u"F"_s);
        const QString primo = e.percorso;
        // Written again: a fresh name, the first file gone.
        e = creaxml(db(), {1, 2025, 57, u"FA"_s}, impostazioni(), kAdesso);
        QCOMPARE(QFileInfo(e.percorso).fileName(), u"IT01234567897_00001.xml"_s);
        QVERIFY(!QFile::exists(primo));
        QVERIFY(QFile::exists(e.percorso));
        // The same number in another series.
        semplice(57, u"FB"_s, 2025);
        e = creaxml(db(), {1, 2025, 57, u"FB"_s}, impostazioni(), kAdesso);
        QCOMPARE(e.progressivo, u"00002"_s);
        // Above 999.
        semplice(1234);
        e = creaxml(db(), {1, 2026, 1234, u"FA"_s}, impostazioni(), kAdesso);
        QCOMPARE(e.progressivo, u"00003"_s);
        // A credit note of 2023.
        Testata n;
        n.tipodoc = u"NCREDCLI"_s;
        n.numero = 7;
        n.anno = 2023;
        n.slot = {{u"22"_s, u"-10,00"_s, u"-2,20"_s}};
        n.totale = u"-12,20"_s;
        salva(n, {{u"9788804668237"_s, u"RESO"_s, -1, u"10,00"_s, 0, u"-10,00"_s}});
        e = creaxml(db(), {1, 2023, 7, u"FA"_s}, impostazioni(), kAdesso);
        QVERIFY(e.percorso.endsWith(u"_NF007.xml"_s));
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatturexml"_s).toInt(), 5);
        QCOMPARE(QDir(cartella_->path()).entryList({u"*.xml"_s}).size(), 4);
        QCOMPARE(QDir(cartella_->path()).entryList({u"*.tmp"_s}).size(), 0);
    }

    void progressivi_data()
    {
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<QString>("successivo");
        QTest::newRow("first") << QString() << u"00001"_s;
        QTest::newRow("digit to letter") << u"00009"_s << u"0000A"_s;
        QTest::newRow("carry") << u"0000Z"_s << u"00010"_s;
        QTest::newRow("last of a digit") << u"0ZZZZ"_s << u"10000"_s;
    }
    void progressivi()
    {
        QFETCH(QString, ultimo);
        QFETCH(QString, successivo);
        QCOMPARE(progressivoSuccessivo(ultimo), successivo);
        QCOMPARE(progressivoDocumento(u"NCREDCLI     "_s, 2023, 7), u"NF007"_s);
        QCOMPARE(progressivoDocumento(u"FATTIMM"_s, 2020, 1), u"LB001"_s);
        QCOMPARE(progressivoDocumento(u"FATTIMM"_s, 2043, 12), u"LZ012"_s);
        QCOMPARE(progressivoDocumento(u"FATTIMM"_s, 2019, 12), u"LC012"_s);
        QCOMPARE(progressivoDocumento(u"FATTIMM"_s, 2025, 1000), QString());
    }

    void rifiuti_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("trasmittente");
        QTest::addColumn<QString>("cartella");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("no document") << QString() << 99 << kTrasmittente << QString() << kFatturaInesistente;
        QTest::newRow("no company") << u"DELETE FROM utenti"_s << 57 << kTrasmittente << QString()
                                    << u"ATTENZIONE!!! Errore grave: impossibile trovare i dati della società ..."_s;
        QTest::newRow("transmitter") << QString() << 57 << u"123"_s << QString() << u"11 cifre"_s;
        QTest::newRow("no folder") << QString() << 57 << kTrasmittente << u"-"_s << u"non impostata"_s;
        QTest::newRow("missing folder") << QString() << 57 << kTrasmittente << u"/nonesiste/qui"_s << u"/nonesiste/qui"_s;
        QTest::newRow("bad VAT number") << u"UPDATE clienti SET piva = '12345678901'"_s << 57 << kTrasmittente << QString()
                                        << u"ATTENZIONE.... Cliente senza partita Iva o partita Iva errata"_s;
        QTest::newRow("numeric tax code") << u"UPDATE clienti SET codfis = '11111111111'"_s << 57 << kTrasmittente
                                          << QString() << u"ATTENZIONE.... Codice Fiscale errato"_s;
        QTest::newRow("tax code") << u"UPDATE clienti SET codfis = 'RSSMRA85T10A562X', piva = NULL"_s << 57 << kTrasmittente
                                  << QString() << u"ATTENZIONE....Codice Fiscale errato"_s;
        QTest::newRow("neither") << u"UPDATE clienti SET codfis = NULL, piva = '  '"_s << 57 << kTrasmittente << QString()
                                 << u"ATTENZIONE.... Cliente senza partita Iva o partita Iva errata"_s;
        QTest::newRow("no customer") << u"DELETE FROM clienti"_s << 57 << kTrasmittente << QString() << u"Cliente 2"_s;
        QTest::newRow("VAT code 0") << u"UPDATE fatmo SET iva = '00'"_s << 57 << kTrasmittente << QString() << u"AliquotaIVA"_s;
        QTest::newRow("VAT code Null") << u"UPDATE fatmo SET iva = NULL"_s << 57 << kTrasmittente << QString() << u"AliquotaIVA"_s;
        QTest::newRow("no priced line") << u"UPDATE fatmo SET prezzo = 0"_s << 57 << kTrasmittente << QString()
                                        << u"senza righe con prezzo"_s;
        QTest::newRow("bad postal code") << u"UPDATE clienti SET cap = '201'"_s << 57 << kTrasmittente << QString()
                                         << u"CAP: \"201\""_s;
    }
    void rifiuti()
    {
        QFETCH(QString, sql);
        QFETCH(int, numero);
        QFETCH(QString, trasmittente);
        QFETCH(QString, cartella);
        QFETCH(QString, messaggio);
        const Testata t = semplice();
        if (!sql.isEmpty()) run(db(), sql);
        ImpostazioniFatturaXml imp = impostazioni();
        imp.trasmittente = trasmittente;
        if (cartella == u"-"_s) imp.cartella.clear();
        else if (!cartella.isEmpty()) imp.cartella = cartella;
        QStringList stato;
        const EsitoFatturaXml e = creaxml(db(), {1, 2026, numero, u"FA"_s}, imp, kAdesso,
                                          [&](const QString& s) { stato << s; });
        QVERIFY(e.refusal);
        QVERIFY2(e.refusal->message.contains(messaggio), qPrintable(e.refusal->message));
        QCOMPARE(QDir(cartella_->path()).entryList(QDir::Files).size(), 0);
        if (QTest::currentDataTag() != QByteArray("no company") && QTest::currentDataTag() != QByteArray("no document"))
            QCOMPARE(gxml(t), QString());
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatturexml"_s).toInt(), 0);
        QCOMPARE(stato.last(), u"ELABORAZIONE TERMINATA "_s);
        QCOMPARE(e.senzaSocieta, QTest::currentDataTag() == QByteArray("no company"));
    }

    void dueConnessioniNonPrendonoLoStessoNome()
    {
        semplice(1001);
        semplice(1002);
        auto altra = inst_->openAnother();
        const EsitoFatturaXml a = creaxml(db(), {1, 2026, 1001, u"FA"_s}, impostazioni(), kAdesso);
        const EsitoFatturaXml b = creaxml(*altra, {1, 2026, 1002, u"FA"_s}, impostazioni(), kAdesso);
        QVERIFY(a.ok() && b.ok());
        QVERIFY(a.progressivo != b.progressivo);
    }
};

QTEST_GUILESS_MAIN(TestFatturaPA)
#include "tst_fatturapa.moc"
