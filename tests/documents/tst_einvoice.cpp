// The electronic invoice of the documents the program makes, on both
// engines: each invoice made by the program's own runs and editor (the
// deferred run, the invoice from one delivery note, the invoice editor's
// line save), its file written by "Crea file XML", validated against the
// official schema and the exchange system's content checks, and read back:
// a note's text rows, a line added to a deferred invoice, the note an
// invoice came from, a date after today, the stamp duty, whole texts and a
// foreign VAT number; every kind of customer the file is addressed to (a
// public administration refused), and what the printed invoice says beside
// its lines found in the file.

#include "deferredfixture.h"
#include "fatturaxml.h"
#include "golden.h"
#include "core/invoicerefs.h"
#include "documents/noteinvoice.h"
#include "exchange/fatturapa.h"
#include "net/memorysmtpclient.h"
#include "print/printers.h"
#include "printing/invoicerange.h"
#include "printing/pdfmail.h"
#include "session/settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString kTrasmittente = u"01234567897"_s;
const QString kConsegna = u"CONSEGNA PRESSO IL MAGAZZINO DI VIA ROMA"_s;

QDateTime alle(QDate giorno)
{
    return QDateTime(giorno, QTime(10, 0));
}

// A text as a reader compares it: blanks collapsed, in capitals.
QString piano(const QString& t)
{
    return t.simplified().toUpper();
}

} // namespace

class TestEInvoice : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<QTemporaryDir> cartella_;
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    Exchange::ImpostazioniFatturaXml impostazioni() const
    {
        return {kTrasmittente, cartella_->path(), u"fatture@pec.libreria.it"_s};
    }

    // A delivery note of series B1 written by the note editor's saves: its
    // header, then each row (a text row for a description without a code).
    struct Riga {
        QString codice, descrizione, quantita, prezzo, iva;
    };
    void nota(qint32 numero, qint32 cliente, QDate data, const QList<Riga>& righe)
    {
        Documents::Ddt::Testata t = testata(numero);
        t.cliente = cliente;
        t.dsccliente = nomeCliente(cliente);
        t.dataor = data;
        const Documents::Ddt::TipoBolla tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        for (const Riga& r : righe) {
            Documents::Ddt::Riga riga;
            riga.tipo_riga = r.codice.isEmpty() ? u"NO"_s : u"AR"_s;
            riga.codice = r.codice;
            riga.descrizione = r.descrizione;
            riga.quantita = r.quantita;
            riga.prezzo = r.prezzo;
            riga.iva = r.iva;
            riga.unitam = u"PZ"_s;
            riga.sconto = u"0"_s;
            riga.stato = u"V"_s;
            const Documents::Ddt::EsitoRiga e = Documents::Ddt::salvaRiga(db(), clock_, t, tipo, riga);
            QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        }
    }
    // The deferred run over the notes of 2026, its invoices dated `data`.
    Documents::Differita::EsitoFatture differita(const QString& data = u"15/06/2026"_s)
    {
        Documents::Differita::Selezione s = selezione(4);
        s.datafa = data;
        const Documents::Differita::EsitoFatture e = Documents::Differita::creaFatture(db(), clock_, s);
        [&] { QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString())); }();
        return e;
    }
    // A line saved in the invoice editor on a stored invoice of series FA.
    void rigaFattura(qint32 numero, const Documents::Fatture::Riga& r)
    {
        Documents::Fatture::Testata t;
        t.rif = fattura(numero);
        const std::optional<QVariantMap> h = Documents::Fatture::leggiTestata(db(), t.rif);
        QVERIFY(h);
        Documents::Fatture::caricaTestata(t, *h);
        t.nuovo = false;
        t.cod_tipo_doc = h->value(u"tipodoc"_s).toString().trimmed();
        const Documents::Fatture::EsitoRiga e = Documents::Fatture::salvaRiga(
            db(), clock_, t, Documents::Fatture::leggiTipo(db(), t.cod_tipo_doc), r, QString());
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
    }
    static Documents::Fatture::Riga titolo(const QString& codice, const QString& descrizione, const QString& quantita,
                                           const QString& prezzo, const QString& iva = u"04"_s)
    {
        Documents::Fatture::Riga r;
        r.cod_articolo = codice;
        r.cod_ean = codice.left(13);
        r.descrizione = descrizione;
        r.quantita = quantita;
        r.prezzo = prezzo;
        r.sconto = u"0"_s;
        r.iva = iva;
        r.unitam = u"PZ"_s;
        r.stato = u"V"_s;
        return r;
    }
    // "Crea file XML" on invoice `numero` of series FA on the day `oggi`: the
    // file written, checked by the schema and the content checks.
    QByteArray scrivi(qint32 numero, QDate oggi = kOggi)
    {
        const Exchange::EsitoFatturaXml e = Exchange::creaxml(db(), {1, 2026, numero, u"FA"_s}, impostazioni(), alle(oggi));
        [&] { QVERIFY2(e.ok(), qPrintable(e.refusal ? e.refusal->message : QString())); }();
        QFile f(e.percorso);
        [&] { QVERIFY(f.open(QIODevice::ReadOnly)); }();
        const QByteArray xml = f.readAll();
        const QString schema = Exchange::validaFatturaXml(xml);
        [&] { QVERIFY2(schema.isEmpty(), qPrintable(schema)); }();
        const QString tipo = value(u"SELECT tipodoc FROM fatte WHERE numero = :n"_s, {{u"n"_s, numero}}).toString();
        const QString contenuto = Exchange::controllaFatturaXml(xml, tipo);
        [&] { QVERIFY2(contenuto.isEmpty(), qPrintable(contenuto)); }();
        return xml;
    }
    QString gxml(qint32 numero)
    {
        return value(u"SELECT gxml FROM fatte WHERE numero = :n"_s, {{u"n"_s, numero}}).toString().trimmed();
    }
    // The lines of the file each delivery note names, as "number date: lines".
    static QStringList ddt(const QByteArray& xml)
    {
        QStringList out;
        for (const auto& d : blocchi(xml, u"DatiDDT"_s)) {
            QStringList linee = d.values(u"RiferimentoNumeroLinea"_s);
            std::reverse(linee.begin(), linee.end());   // QMultiMap gives the last first
            out << d.value(u"NumeroDDT"_s) + u' ' + d.value(u"DataDDT"_s) + u": "_s + linee.join(u',');
        }
        return out;
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        cartella_ = std::make_unique<QTemporaryDir>();
        fillDeferredData(db());
        run(db(), u"UPDATE utenti SET piva = '1234567897', codfis = '01234567897', indirizzo = 'VIA ROMA 1', "
                  "cap = '00100', pr = 'RM' WHERE codutente = 1"_s);
        run(db(), u"UPDATE utenti SET \"località\" = 'ROMA' WHERE codutente = 1"_s);
        run(db(), u"UPDATE clienti SET indirizzo = 'VIA VERDI 3', cap = '20100', citta = 'MILANO', provincia = 'MI', "
                  "codiceae = 'ABC1234' WHERE codcliente IN (2, 3, 4)"_s);
        run(db(), u"UPDATE clienti SET piva = '12345678903' WHERE codcliente = 2"_s);
        run(db(), u"UPDATE clienti SET piva = '07654321004' WHERE codcliente = 3"_s);
        run(db(), u"UPDATE clienti SET piva = '02345678904' WHERE codcliente = 4"_s);
    }
    void cleanup()
    {
        cartella_.reset();
        inst_.reset();
    }

    // A note's text row stays a text row in the deferred invoice and reaches
    // the file whole, as a note of the line it goes with.
    void testoDellaBolla()
    {
        nota(11, 2, QDate(2026, 3, 2), {{QString(), kConsegna, u"0"_s, u"0"_s, QString()},
                                        {kTitoloA, u"I PROMESSI SPOSI"_s, u"2"_s, u"10"_s, u"04"_s}});
        differita();
        QCOMPARE(value(u"SELECT tipmov FROM fatmo WHERE descrizione = :d"_s, {{u"d"_s, kConsegna}}).toString(), u"NO"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bnumer = 4 AND tipmov = 'AR'"_s).toInt(), 1);
        const QByteArray xml = scrivi(4);
        QCOMPARE(valori(xml, u"TipoDocumento"_s), QStringList{u"TD24"_s});
        QCOMPARE(valori(xml, u"RiferimentoTesto"_s), (QStringList{u"RIF. DDT N° 11  DEL  02/03/2026"_s, kConsegna}));
        const auto linee = blocchi(xml, u"DettaglioLinee"_s);
        QCOMPARE(linee.size(), 1);
        QCOMPARE(linee[0].value(u"NumeroLinea"_s), u"3"_s);
        QCOMPARE(ddt(xml), QStringList{u"11 2026-03-02: 3"_s});
    }

    // A line added in the invoice editor to a deferred invoice belongs to no
    // note: the file is written with it outside every DatiDDT.
    void rigaAggiunta()
    {
        nota(11, 2, QDate(2026, 3, 2), {{kTitoloA, u"I PROMESSI SPOSI"_s, u"2"_s, u"10"_s, u"04"_s}});
        nota(12, 2, QDate(2026, 3, 4), {{kTitoloB, u"IL GATTOPARDO"_s, u"1"_s, u"12"_s, u"04"_s}});
        differita();
        rigaFattura(4, titolo(kTitoloB, u"IL GATTOPARDO"_s, u"1"_s, u"12"_s));
        const QByteArray xml = scrivi(4);
        QCOMPARE(valori(xml, u"TipoDocumento"_s), QStringList{u"TD24"_s});
        QCOMPARE(valori(xml, u"NumeroLinea"_s), (QStringList{u"2"_s, u"4"_s, u"5"_s}));
        QCOMPARE(ddt(xml), (QStringList{u"11 2026-03-02: 2"_s, u"12 2026-03-04: 4"_s}));
        QCOMPARE(gxml(4), u"S"_s);
    }

    // The invoice made from one note names it: its reference row as the
    // deferred run writes one, then TD24 with the note's number and date
    // over its lines, the reference a note of the first; the transport
    // charge is outside the note.
    void fatturaDaUnaBolla()
    {
        nota(12, 2, QDate(2026, 3, 2), {{kTitoloA, u"I PROMESSI SPOSI"_s, u"2"_s, u"10"_s, u"04"_s},
                                        {kTitoloB, u"IL GATTOPARDO"_s, u"1"_s, u"12"_s, u"04"_s}});
        Documents::FatturaBolla::Richiesta r;
        r.bolla = Documents::RifDocumento{1, 2026, 12, u"B1"_s};
        r.cod_tipo_doc = u"FATTIMM"_s;
        r.serie = u"FA"_s;
        r.anno = 2026;
        r.magazzino = true;
        r.testata.dataor = kOggi;
        r.testata.codpagamento = 12;
        r.testata.spese = Currency::fromWhole(5);
        r.testata.ivaspe = u"22"_s;
        const Documents::FatturaBolla::Esito e = Documents::FatturaBolla::elabora(db(), clock_, r);
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bnumer = 4 AND numbo = 12 AND databo = :d AND tipmov = 'AR'"_s,
                       {{u"d"_s, QDate(2026, 3, 2)}})
                     .toInt(),
                 2);
        Query rif = run(db(), u"SELECT descrizione, tipmov, articoli, quantita, prezzo, totrig, numbo, databo, bnsbo "
                              "FROM fatmo WHERE bnumer = 4 AND bns = 1"_s);
        QVERIFY(rif.next());
        QCOMPARE(rif.text(u"descrizione"_s), Documents::Differita::rigaRiferimento(12, QDate(2026, 3, 2)));
        QCOMPARE(rif.text(u"tipmov"_s), u"NO"_s);
        QCOMPARE(rif.text(u"articoli"_s), u" "_s);
        QVERIFY(rif.isNull(u"quantita"_s) && rif.isNull(u"prezzo"_s) && rif.isNull(u"totrig"_s) && rif.isNull(u"bnsbo"_s));
        QCOMPARE(rif.integer(u"numbo"_s), 12);
        QCOMPARE(rif.date(u"databo"_s), QDate(2026, 3, 2));
        rif.raw().finish();
        const QByteArray xml = scrivi(4);
        QCOMPARE(valori(xml, u"TipoDocumento"_s), QStringList{u"TD24"_s});
        QCOMPARE(ddt(xml), QStringList{u"12 2026-03-02: 2,3"_s});
        QCOMPARE(valori(xml, u"RiferimentoTesto"_s), QStringList{u"RIF. DDT N° 12  DEL  02/03/2026"_s});
        QCOMPARE(valori(xml, u"NumeroLinea"_s), (QStringList{u"2"_s, u"3"_s, u"4"_s}));
        QCOMPARE(valori(xml, u"Descrizione"_s).last(), u"SPESE DI TRASPORTO"_s);
        // The reference is no line of the invoice's figures: 2 x 10,00 + 12,00 + the charge.
        QCOMPARE(valori(xml, u"ImportoTotaleDocumento"_s), QStringList{u"39.38"_s});
    }

    // An invoice dated after today waits for its day: refused with nothing
    // written or marked, by one file and by a range; written on the day.
    void dataFutura()
    {
        nota(11, 2, QDate(2026, 3, 2), {{kTitoloA, u"I PROMESSI SPOSI"_s, u"2"_s, u"10"_s, u"04"_s}});
        differita(u"30/06/2026"_s);
        const Exchange::EsitoFatturaXml uno =
            Exchange::creaxml(db(), {1, 2026, 4, u"FA"_s}, impostazioni(), alle(QDate(2026, 6, 15)));
        QVERIFY(uno.refusal);
        QCOMPARE(uno.refusal->message, Exchange::kDataFutura.arg(u"FA4/2026"_s, u"30/06/2026"_s));
        const Exchange::EsitoFattureXml tutti =
            Exchange::creaxmlIntervallo(db(), 1, 2026, u"FA"_s, 1, 99, impostazioni(), alle(QDate(2026, 6, 29)));
        QVERIFY(tutti.refusal);
        QCOMPARE(tutti.refusal->message, uno.refusal->message);
        QCOMPARE(QDir(cartella_->path()).entryList(QDir::Files), QStringList());
        QCOMPARE(gxml(4), QString());
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatturexml"_s).toInt(), 0);
        const QByteArray xml = scrivi(4, QDate(2026, 6, 30));
        QCOMPARE(valori(xml, u"Data"_s), QStringList{u"2026-06-30"_s});
        QCOMPARE(gxml(4), u"S"_s);
    }

    // The stamp duty follows the amounts without VAT: DatiBollo above 77,47
    // of exempt or not-subject amounts, charged (an N1 line, the total) only
    // to a customer who pays it; none on VAT alone or an export.
    void bollo_data()
    {
        QTest::addColumn<qint32>("cliente");   // 4 pays stamp duty, 2 does not
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("prezzo");
        QTest::addColumn<bool>("dovuto");
        QTest::addColumn<bool>("addebitato");
        QTest::newRow("77,48 exempt") << 4 << u"50"_s << u"77,48"_s << true << true;
        QTest::newRow("77,47 exempt") << 4 << u"50"_s << u"77,47"_s << false << false;
        QTest::newRow("VAT only") << 4 << u"04"_s << u"100"_s << false << false;
        QTest::newRow("export") << 4 << u"74"_s << u"100"_s << false << false;
        QTest::newRow("art. 74, customer without stamp duty") << 2 << u"51"_s << u"120"_s << true << false;
    }
    void bollo()
    {
        QFETCH(qint32, cliente);
        QFETCH(QString, iva);
        QFETCH(QString, prezzo);
        QFETCH(bool, dovuto);
        QFETCH(bool, addebitato);
        nota(11, cliente, QDate(2026, 3, 2), {{kTitoloA, u"I PROMESSI SPOSI"_s, u"1"_s, prezzo, iva}});
        differita();
        const Currency bolli = currencyFromVariant(value(u"SELECT bolli FROM fatte WHERE numero = 4"_s));
        QCOMPARE(bolli, addebitato ? Currency::fromWhole(2) : Currency());
        const QByteArray xml = scrivi(4);
        QCOMPARE(valori(xml, u"BolloVirtuale"_s), dovuto ? QStringList{u"SI"_s} : QStringList());
        QCOMPARE(valori(xml, u"ImportoBollo"_s), dovuto ? QStringList{u"2.00"_s} : QStringList());
        QCOMPARE(valori(xml, u"Descrizione"_s).contains(u"IMPOSTA DI BOLLO"_s), addebitato);
        QCOMPARE(valori(xml, u"Natura"_s).contains(u"N1"_s), addebitato);
        const Currency merce = *Currency::parse(prezzo);
        const Currency totale = merce + (iva == u"04" ? merce.percent(4) : Currency()) + bolli;
        QCOMPARE(valori(xml, u"ImportoTotaleDocumento"_s), QStringList{totale.format(u"###0.00").replace(u',', u'.')});
    }

    // The whole description of a line (100 characters) and the whole text
    // of a text row (100 characters, in notes of at most 60), as the invoice
    // editor stores them.
    void testiInteri()
    {
        const QString descrizione = u"STORIA DELLA LETTERATURA ITALIANA DALLE ORIGINI AL NOVECENTO, VOLUME SECONDO: "
                                    "EDIZIONE RIVEDUTA 2026"_s;
        const QString testo = u"CONSEGNARE AL MAGAZZINO DI VIA ROMA 12, SCALA B, PIANO TERRA, CITOFONO ROSSI, "
                             "ENTRO LE ORE 12 GRAZIE"_s;
        QCOMPARE(descrizione.size(), 100);
        QCOMPARE(testo.size(), 100);
        Documents::Fatture::Testata t = testataFattura(4);
        QVERIFY(!Documents::Fatture::creot(db(), t));
        rigaFattura(4, titolo(kTitoloA, descrizione, u"1"_s, u"10"_s));
        Documents::Fatture::Riga r = titolo(QString(), testo, u"0"_s, u"0"_s, u"0"_s);
        r.tipo_riga = u"NO"_s;
        rigaFattura(4, r);
        QCOMPARE(value(u"SELECT descrizione FROM fatmo WHERE bns = 2"_s).toString(), testo);
        const QByteArray xml = scrivi(4);
        QCOMPARE(valori(xml, u"Descrizione"_s), QStringList{descrizione});
        const QStringList note = valori(xml, u"RiferimentoTesto"_s);
        QCOMPARE(note.size(), 2);
        for (const QString& n : note) QVERIFY2(n.size() <= 60, qPrintable(n));
        QCOMPARE(note.join(u' '), testo);
    }

    // Every kind of customer through "Crea file XML": the school by its tax
    // code and recipient code, the company by its VAT number, a private
    // person by certified mail or by the tax drawer, San Marino through its
    // tax office, customers of four EU countries by VAT numbers of 9 to 12
    // characters (written without their letters); a public administration,
    // by its own office code, its registry code or its site's office code, is
    // refused with nothing written or marked, alone and in a range, and a
    // customer abroad by its switch alone, with no nation, too.
    void parti_data()
    {
        QTest::addColumn<QString>("cliente");    // what the record of customer 2 holds
        QTest::addColumn<QString>("sede");       // the office code of the invoice's site (none: no site)
        QTest::addColumn<QString>("rifiuto");
        QTest::addColumn<QString>("idPaese");    // the customer's IdFiscaleIVA, when it has one
        QTest::addColumn<QString>("idCodice");
        QTest::addColumn<QString>("codiceFiscale");
        QTest::addColumn<QString>("destinatario");
        QTest::addColumn<QString>("pec");
        const QString nessuno;
        QTest::newRow("school") << u"piva = NULL, codfis = '80074550379', codiceae = 'M5UXCR1'"_s << nessuno << nessuno
                                << nessuno << nessuno << u"80074550379"_s << u"M5UXCR1"_s << nessuno;
        QTest::newRow("company") << u"codfis = NULL"_s << nessuno << nessuno << u"IT"_s << u"12345678903"_s << nessuno
                                 << u"ABC1234"_s << nessuno;
        QTest::newRow("private person, PEC")
            << u"piva = NULL, codfis = 'RSSMRA85T10A562S', codiceae = NULL, pec = 'mario.rossi@pec.it'"_s << nessuno << nessuno
            << nessuno << nessuno << u"RSSMRA85T10A562S"_s << u"0000000"_s << u"mario.rossi@pec.it"_s;
        QTest::newRow("private person") << u"piva = NULL, codfis = 'RSSMRA85T10A562S', codiceae = NULL"_s << nessuno
                                        << nessuno << nessuno << nessuno << u"RSSMRA85T10A562S"_s << u"0000000"_s << nessuno;
        const QString pa = Exchange::kPubblicaAmministrazione;
        QTest::newRow("public administration, office code")
            << u"codiceae = NULL, cuu = 'UFE3QZ'"_s << nessuno << pa.arg(u"ROSSI MARIO"_s, u"UFE3QZ"_s) << nessuno << nessuno
            << nessuno << nessuno << nessuno;
        QTest::newRow("public administration, registry code")
            << u"codiceae = NULL, ipa = 'c_h501'"_s << nessuno << pa.arg(u"ROSSI MARIO"_s, u"C_H501"_s) << nessuno << nessuno
            << nessuno << nessuno << nessuno;
        QTest::newRow("public administration, its site's office code")
            << u"codiceae = NULL"_s << u"UF1234"_s << pa.arg(u"ROSSI MARIO"_s, u"UF1234"_s) << nessuno << nessuno << nessuno
            << nessuno << nessuno;
        QTest::newRow("site without an office code") << u"codfis = NULL"_s << u" "_s << nessuno << u"IT"_s
                                                     << u"12345678903"_s << nessuno << u"ABC1234"_s << nessuno;
        QTest::newRow("San Marino") << u"siglanazione = 'SM', piva = 'SM12345', codfis = NULL, codiceae = '2R4GTO8'"_s
                                    << nessuno << nessuno << u"SM"_s << u"12345"_s << nessuno << u"2R4GTO8"_s << nessuno;
        QTest::newRow("San Marino, no code") << u"siglanazione = 'SM', piva = 'SM12345', codfis = NULL, codiceae = NULL"_s
                                             << nessuno << nessuno << u"SM"_s << u"12345"_s << nessuno << u"2R4GTO8"_s
                                             << nessuno;
        QTest::newRow("Germany, 9") << u"siglanazione = 'DE', piva = 'DE123456789', codiceae = NULL"_s << nessuno << nessuno
                                    << u"DE"_s << u"123456789"_s << nessuno << u"XXXXXXX"_s << nessuno;
        QTest::newRow("Spain, 9 with letters") << u"siglanazione = 'ES', piva = 'ESB12345674', codiceae = NULL"_s << nessuno
                                               << nessuno << u"ES"_s << u"B12345674"_s << nessuno << u"XXXXXXX"_s << nessuno;
        QTest::newRow("France, 11") << u"siglanazione = 'FR', piva = 'FR12345678901', codiceae = NULL, pec = 'a@pec.fr'"_s
                                    << nessuno << nessuno << u"FR"_s << u"12345678901"_s << nessuno << u"XXXXXXX"_s << nessuno;
        QTest::newRow("Netherlands, 12") << u"siglanazione = 'NL', piva = 'NL123456789B01', codiceae = NULL"_s << nessuno
                                         << nessuno << u"NL"_s << u"123456789B01"_s << nessuno << u"XXXXXXX"_s << nessuno;
        QTest::newRow("abroad with a code of its own") << u"siglanazione = 'DE', piva = 'DE123456789', codiceae = 'DEK7Q2X'"_s
                                                       << nessuno << nessuno << u"DE"_s << u"123456789"_s << nessuno
                                                       << u"DEK7Q2X"_s << nessuno;
        QTest::newRow("abroad by the switch, no nation")
            << u"disk = 'S', siglanazione = '  ', codiceae = NULL"_s << nessuno
            << Exchange::kEsteroSenzaNazione.arg(u"ROSSI MARIO"_s) << nessuno << nessuno << nessuno << nessuno << nessuno;
    }
    void parti()
    {
        QFETCH(QString, cliente);
        QFETCH(QString, sede);
        QFETCH(QString, rifiuto);
        QFETCH(QString, idPaese);
        QFETCH(QString, idCodice);
        QFETCH(QString, codiceFiscale);
        QFETCH(QString, destinatario);
        QFETCH(QString, pec);
        run(db(), u"UPDATE clienti SET %1 WHERE codcliente = 2"_s.arg(cliente));
        Documents::Fatture::Testata t = testataFattura(4);
        if (!sede.isEmpty()) {
            run(db(), u"UPDATE sedi SET cuu = :c WHERE codcliente = 2 AND codsed = 1"_s, {{u"c"_s, sede}});
            t.codsede = 1;
            t.dscsede = u"SEDE CENTRO"_s;
        }
        QVERIFY(!Documents::Fatture::creot(db(), t));
        rigaFattura(4, titolo(kTitoloA, u"I PROMESSI SPOSI"_s, u"1"_s, u"10"_s));
        if (!rifiuto.isEmpty()) {
            const Exchange::EsitoFatturaXml uno = Exchange::creaxml(db(), {1, 2026, 4, u"FA"_s}, impostazioni(), alle(kOggi));
            QVERIFY(uno.refusal);
            QCOMPARE(uno.refusal->message, rifiuto);
            const Exchange::EsitoFattureXml tutti =
                Exchange::creaxmlIntervallo(db(), 1, 2026, u"FA"_s, 1, 99, impostazioni(), alle(kOggi));
            QVERIFY(tutti.refusal);
            QCOMPARE(tutti.refusal->message, rifiuto);
            QCOMPARE(QDir(cartella_->path()).entryList(QDir::Files), QStringList());
            QCOMPARE(gxml(4), QString());
            QCOMPARE(value(u"SELECT COUNT(*) FROM fatturexml"_s).toInt(), 0);
            return;
        }
        const QByteArray xml = scrivi(4);
        const auto cessionario = blocchi(xml, u"CessionarioCommittente"_s).value(0);
        QCOMPARE(cessionario.value(u"IdPaese"_s), idPaese);
        QCOMPARE(cessionario.value(u"IdCodice"_s), idCodice);
        QCOMPARE(cessionario.value(u"CodiceFiscale"_s), codiceFiscale);
        QCOMPARE(valori(xml, u"CodiceDestinatario"_s), QStringList{destinatario});
        QCOMPARE(valori(xml, u"PECDestinatario"_s).join(u'|'), pec);
        QCOMPARE(valori(xml, u"Nazione"_s).value(1), idPaese.isEmpty() ? u"IT"_s : idPaese);
        QCOMPARE(gxml(4), u"S"_s);
    }

    // The certified-mail sending does not send the file of an invoice to a
    // public administration, written before it was refused: its status line
    // is the writer's refusal.
    void pecPubblicaAmministrazione()
    {
        Documents::Fatture::Testata t = testataFattura(4);
        QVERIFY(!Documents::Fatture::creot(db(), t));
        rigaFattura(4, titolo(kTitoloA, u"I PROMESSI SPOSI"_s, u"1"_s, u"10"_s));
        const Exchange::EsitoFatturaXml e = Exchange::creaxml(db(), {1, 2026, 4, u"FA"_s}, impostazioni(), alle(kOggi));
        QVERIFY(e.ok());
        CompanySettings st;
        st.pec_server = u"smtps.pec.it"_s;
        st.pec_mittente = u"fatture@pec.libreria.it"_s;
        st.pec_sdi = u"sdi01@pec.fatturapa.it"_s;
        const Printing::DocumentoPec d{4, u"ROSSI MARIO"_s, e.percorso, {1, 2026, 4, u"FA"_s}};
        MemorySmtpClient posta;
        QVERIFY(Printing::inviaPec(posta, db(), st, u"LIBRERIA DI PROVA"_s, d, kOggi, QTime(9, 0))
                    .startsWith(u"Il file XML è  stato inviato"_s));
        run(db(), u"UPDATE sedi SET cuu = 'UF1234' WHERE codcliente = 2 AND codsed = 1"_s);
        run(db(), u"UPDATE fatte SET codsede = 1 WHERE numero = 4"_s);
        QCOMPARE(Printing::inviaPec(posta, db(), st, u"LIBRERIA DI PROVA"_s, d, kOggi, QTime(9, 0)),
                 Exchange::kPubblicaAmministrazione.arg(u"ROSSI MARIO"_s, u"UF1234"_s));
        QCOMPARE(posta.sent().size(), 1);
    }

    // What the printed invoice says beside its lines (the receipt it was
    // made from, the customer's order, the notes, the name's second line)
    // is each found in its file: read back from the PDF of the print and
    // from the XML. Two name lines of 45 characters fill Denominazione to
    // its 80 and go on in a line of the reason; a note longer than a line of
    // the reason goes in lines of 200 at most, broken at blanks.
    void testiStampati()
    {
        const QString nome1 = u"LIBRERIA E CARTOLERIA DEL CENTRO STORICO S.N.C"_s.left(45);
        const QString nome2 = u"DI ROSSI MARIO E FIGLI - REPARTO SCOLASTICO 2"_s;
        QCOMPARE(nome2.size(), 45);
        run(db(), u"UPDATE clienti SET dsccliente = :a, descli2 = :b WHERE codcliente = 2"_s,
            {{u"a"_s, nome1}, {u"b"_s, nome2}});
        Documents::Fatture::Testata t = testataFattura(4);
        t.dsccliente = nome1;
        QVERIFY(!Documents::Fatture::creot(db(), t));
        rigaFattura(4, titolo(kTitoloA, u"I PROMESSI SPOSI"_s, u"2"_s, u"10"_s));
        const QString nota = u"NON PAGARE: GIÀ SALDATA"_s;
        const QString ordine = u"ORD-2026/77"_s;
        run(db(), u"UPDATE fatte SET note = :n, numord = :o, scontrino = '123', datasco = :d WHERE numero = 4"_s,
            {{u"n"_s, nota}, {u"o"_s, ordine}, {u"d"_s, QDate(2026, 6, 14)}});
        const QStringList stampati{riferimentoScontrino(u"123"_s, QDate(2026, 6, 14)), riferimentoOrdine(ordine), nome2,
                                   nota};

        // The print, as a PDF, shows each.
        QTemporaryDir pdf;
        const Printers stampanti(pdf.path());
        const Printing::PdfIntervallo p =
            Printing::stampaIntervalloPdf(db(), stampanti, {1, 2026, u"FA"_s, 4, 4, true}, pdf.path(), u"ABCD"_s);
        QVERIFY2(p.ok() && p.errore.isEmpty(), qPrintable(p.refusal ? p.refusal->message : p.errore));
        const QString stampa = piano(pdfText(p.file));
        for (const QString& testo : stampati) QVERIFY2(stampa.contains(piano(testo)), qPrintable(testo + u"\n"_s + stampa));

        // The file holds each: the receipt and the notes as lines of the
        // reason after "Vendita", the order as the order's number, the name
        // on in a line of the reason.
        const QByteArray xml = scrivi(4);
        const QStringList causale = valori(xml, u"Causale"_s);
        QCOMPARE(causale.value(0), u"Vendita"_s);
        const QString denominazione = valori(xml, u"Denominazione"_s).value(1);
        QVERIFY(denominazione.size() <= 80);
        QVERIFY2(denominazione.size() > 45, qPrintable(denominazione));
        QCOMPARE(piano(denominazione + u' ' + causale.value(2)), piano(nome1 + u' ' + nome2));
        QCOMPARE(valori(xml, u"IdDocumento"_s), QStringList{ordine});
        QVERIFY(blocchi(xml, u"DatiOrdineAcquisto"_s).value(0).value(u"Data"_s).isEmpty());
        const QString scritto = piano(denominazione + u' ' + causale.join(u' ') + u' ' + valori(xml, u"IdDocumento"_s).join(u' '));
        for (const QString& testo : {stampati[0], ordine, nota})
            QVERIFY2(scritto.contains(piano(testo)), qPrintable(testo + u"\n"_s + scritto));
        QCOMPARE(causale.size(), 4);
        QCOMPARE(causale[1], piano(stampati[0]).replace(u"NR. "_s, u"NR.   "_s).replace(u" DEL "_s, u"  DEL  "_s));
        QCOMPARE(causale[3], nota);

        // A long note: lines of the reason of 200 at most, its words all there.
        QString lunga;
        while (lunga.size() < 450) lunga += u"PAGAMENTO ANTICIPATO RICEVUTO CON BONIFICO BANCARIO, "_s;
        run(db(), u"UPDATE fatte SET note = :n, scontrino = '0', numord = NULL WHERE numero = 4"_s, {{u"n"_s, lunga}});
        const QStringList righe = valori(scrivi(4), u"Causale"_s).mid(2);
        QCOMPARE(righe.size(), 3);
        for (const QString& r : righe) QVERIFY2(r.size() <= 200, qPrintable(r));
        QCOMPARE(righe.join(u' '), lunga.trimmed());
    }

    // A foreign customer's VAT number is written without its country letters.
    void partitaIvaEstera()
    {
        run(db(), u"UPDATE clienti SET siglanazione = 'DE', piva = 'DE123456789', codiceae = NULL, cap = '10115', "
                  "citta = 'BERLIN', provincia = NULL WHERE codcliente = 2"_s);
        Documents::Fatture::Testata t = testataFattura(4);
        QVERIFY(!Documents::Fatture::creot(db(), t));
        rigaFattura(4, titolo(kTitoloA, u"I PROMESSI SPOSI"_s, u"1"_s, u"10"_s));
        const QByteArray xml = scrivi(4);
        QCOMPARE(valori(xml, u"IdPaese"_s), (QStringList{u"IT"_s, u"IT"_s, u"DE"_s}));
        QCOMPARE(valori(xml, u"IdCodice"_s), (QStringList{kTrasmittente, u"01234567897"_s, u"123456789"_s}));
        QCOMPARE(valori(xml, u"CodiceDestinatario"_s), QStringList{u"XXXXXXX"_s});
    }
};

QTEST_MAIN(TestEInvoice)
#include "tst_einvoice.moc"
