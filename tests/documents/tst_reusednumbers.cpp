// A window shows a document and its lines by their numbers, and those
// numbers are handed out again: a deleted last line's number goes to the
// next new line, a deleted last document's number to the next document.
// Three windows, one after the other, each on a connection of its own to
// the same database (both engines): A opens the document; B deletes A's line
// (or the whole document); C adds a line (or makes a new document), which
// takes the number again. Then A, still on what it read, saves: it is
// refused with a message, and C's rows and the stock stay as C left them.
// Delivery notes, invoices, the older credit notes and returns.

#include "db/claim.h"
#include "notacreditofixture.h"
#include "racekit.h"
#include "resifixture.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a window holds of the document it shows: the header (its number and
// identity) and its first line's identity.
struct Finestra {
    Documents::RifDocumento rif;
    qint64 riga = 0;
};

using Esito = std::optional<Refusal>;

// A kind of document, the writes its editor and the other windows make.
struct Tipo {
    QString testate, righe;   // its tables
    QString serieRighe;       // the series its lines are stored under
    QStringList rifiuti;      // the messages a window on rows gone may be told
    // The document with line 1 (3 copies of kTitoloA), and the window on it.
    std::function<Finestra(Database&)> crea;
    // From a window on the document: line 1 saved with `copie` copies, a new
    // line of kTitoloB (`copie` copies), line 1 deleted, the document
    // deleted, its header saved as the window holds it.
    std::function<Esito(Database&, const Finestra&, qint64 copie)> cambiaRiga;
    std::function<Esito(Database&, Finestra&, qint64 copie)> aggiungiRiga;
    std::function<Esito(Database&, const Finestra&)> cancellaRiga;
    std::function<Esito(Database&, const Finestra&)> elimina;
    std::function<Esito(Database&, const Finestra&)> salvaTestata;
    // The lines as the editor's grid reads them.
    std::function<QList<QVariantMap>(Database&, const Finestra&)> righeMostrate;
    // A new document as a fresh window makes it (another party or site), its
    // number taking the one `lasciato` left again; its one line of kTitoloB.
    std::function<Finestra(Database&, qint32 lasciato)> nuovo;
    // A new document whose window was opened when `proposta` was the number
    // to propose, saved with its first line (`copie` of kTitoloB): refused,
    // or what the window then holds.
    std::function<Esito(Database&, qint32 proposta, qint64 copie, Finestra*)> nuovoProposto;
    // What the window proposes at "Nuovo" now.
    std::function<qint32(Database&)> proposta;
    // The kind's own message for a number another document holds.
    QString numeroInUso;
};

const FixedClock kOra(QDateTime(kOggi, QTime(10, 0)));

Finestra unica(const Documents::RifDocumento& rif, qint64 riga)
{
    return Finestra{rif, riga};
}

Tipo tipoBolla()
{
    using namespace Documents::Ddt;
    Tipo k{u"bolte"_s, u"bolmo"_s, u"B1"_s, {kModificatoAltrove}};
    const auto tipo = [](Database& db) { return leggiTipo(db, u"DDTVEN"_s); };
    const auto riga = [](const QString& codice, qint64 copie, qint32 bns = 0, qint64 id = 0) {
        Riga r;
        r.riga_sel = bns;
        r.id = id;
        r.codice = r.eanrig = codice;
        r.descrizione = u"TITOLO"_s;
        r.quantita = QString::number(copie);
        r.prezzo = u"12,00"_s;
        r.iva = u"04"_s;
        r.unitam = u"PZ"_s;
        r.stato = u"V"_s;
        return r;
    };
    const auto testataDi = [](const Finestra& f) {
        Testata t = testata(f.rif.numero);
        t.rif = f.rif;
        t.nuovo = false;
        return t;
    };
    k.crea = [=](Database& db) {
        Testata t = testata(0);
        const EsitoRiga e = salvaRiga(db, kOra, t, tipo(db), riga(kTitoloA, 3));
        if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
        return unica(t.rif, e.id);
    };
    k.cambiaRiga = [=](Database& db, const Finestra& f, qint64 copie) {
        Testata t = testataDi(f);
        return salvaRiga(db, kOra, t, tipo(db), riga(kTitoloA, copie, 1, f.riga)).refusal;
    };
    k.aggiungiRiga = [=](Database& db, Finestra& f, qint64 copie) {
        Testata t = testataDi(f);
        return salvaRiga(db, kOra, t, tipo(db), riga(kTitoloB, copie)).refusal;
    };
    k.cancellaRiga = [=](Database& db, const Finestra& f) { return cancellaRiga(db, kOra, f.rif, u"B"_s, tipo(db), 1, f.riga); };
    k.elimina = [=](Database& db, const Finestra& f) { return elimina(db, kOra, f.rif, u"B"_s, tipo(db)); };
    k.salvaTestata = [=](Database& db, const Finestra& f) {
        Testata t = testataDi(f);
        return creot(db, t);
    };
    k.righeMostrate = [](Database& db, const Finestra& f) { return leggiRighe(db, f.rif); };
    // The editor shows no number at "Nuovo": the counter gives one at the save.
    k.proposta = [](Database&) { return 0; };
    k.nuovoProposto = [=](Database& db, qint32 proposta, qint64 copie, Finestra* f) -> Esito {
        Testata t = testata(proposta);
        const EsitoRiga e = salvaRiga(db, kOra, t, tipo(db), riga(kTitoloB, copie));
        if (!e.refusal) *f = unica(t.rif, e.id);
        return e.refusal;
    };
    k.numeroInUso = kNumeroCreato;
    k.nuovo = [=](Database& db, qint32) {
        // The number comes from the counter at the first line's save.
        Testata t = testata(0);
        t.cliente = 3;
        t.dsccliente = u"L'ALBERO LIBRERIA"_s;
        t.codtra = 7;
        const EsitoRiga e = salvaRiga(db, kOra, t, tipo(db), riga(kTitoloB, 2));
        if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
        return unica(t.rif, e.id);
    };
    return k;
}

Tipo tipoFattura()
{
    using namespace Documents::Fatture;
    Tipo k{u"fatte"_s, u"fatmo"_s, u"FA"_s, {kModificatoAltrove}};
    const auto tipo = [](Database& db) { return leggiTipo(db, u"FATTIMM"_s); };
    const auto riga = [](const QString& codice, qint64 copie, qint32 bns = 0, qint64 id = 0) {
        Riga r;
        r.riga_sel = bns;
        r.id = id;
        r.cod_articolo = r.cod_ean = codice;
        r.descrizione = u"TITOLO"_s;
        r.quantita = QString::number(copie);
        r.prezzo = u"12,00"_s;
        r.sconto = u"0"_s;
        r.iva = u"04"_s;
        r.unitam = u"PZ"_s;
        r.stato = u"V"_s;
        return r;
    };
    const auto testataDi = [](const Finestra& f) {
        Testata t = testataFattura(f.rif.numero);
        t.rif = f.rif;
        t.nuovo = false;
        return t;
    };
    k.crea = [=](Database& db) {
        // "Nuovo" proposes the counter's next number.
        Testata t = testataFattura(numeroNuovo(db, fattura(0)));
        const EsitoRiga e = salvaRiga(db, kOra, t, tipo(db), riga(kTitoloA, 3), QString());
        if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
        return unica(t.rif, e.id);
    };
    k.cambiaRiga = [=](Database& db, const Finestra& f, qint64 copie) {
        Testata t = testataDi(f);
        return salvaRiga(db, kOra, t, tipo(db), riga(kTitoloA, copie, 1, f.riga), QString()).refusal;
    };
    k.aggiungiRiga = [=](Database& db, Finestra& f, qint64 copie) {
        Testata t = testataDi(f);
        return salvaRiga(db, kOra, t, tipo(db), riga(kTitoloB, copie), QString()).refusal;
    };
    k.cancellaRiga = [=](Database& db, const Finestra& f) {
        return cancellaRiga(db, kOra, f.rif, tipo(db), 1, QString(), QString(), f.riga);
    };
    k.elimina = [=](Database& db, const Finestra& f) { return elimina(db, kOra, f.rif, tipo(db)); };
    k.salvaTestata = [=](Database& db, const Finestra& f) {
        Testata t = testataDi(f);
        return creot(db, t);
    };
    k.righeMostrate = [](Database& db, const Finestra& f) { return leggiRighe(db, f.rif); };
    k.proposta = [](Database& db) { return numeroNuovo(db, fattura(0)); };
    k.nuovoProposto = [=](Database& db, qint32 proposta, qint64 copie, Finestra* f) -> Esito {
        Testata t = testataFattura(proposta);
        const EsitoRiga e = salvaRiga(db, kOra, t, tipo(db), riga(kTitoloB, copie), QString());
        if (!e.refusal) *f = unica(t.rif, e.id);
        return e.refusal;
    };
    k.numeroInUso = kNumeroUsato;
    k.nuovo = [=](Database& db, qint32) {
        Testata t = testataFattura(numeroNuovo(db, fattura(0)));
        t.cliente = 3;
        t.dsccliente = u"L'ALBERO LIBRERIA"_s;
        t.codtra = 7;
        const EsitoRiga e = salvaRiga(db, kOra, t, tipo(db), riga(kTitoloB, 2), QString());
        if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
        return unica(t.rif, e.id);
    };
    return k;
}

Tipo tipoNota()
{
    using namespace Documents::NoteCredito;
    Tipo k{u"fatte"_s, u"fatmo"_s, u"FA"_s, {kModificatoAltrove}};
    const auto riga = [](const QString& codice, qint64 copie, qint32 bns = 0, qint64 id = 0) {
        Riga r = rigaNota(codice, QString::number(-copie));
        r.riga_sel = bns;
        r.id = id;
        return r;
    };
    const auto testataDi = [](const Finestra& f) {
        Testata t = testataNota(f.rif.numero);
        t.rif = f.rif;
        t.nuovo = false;
        return t;
    };
    k.crea = [=](Database& db) {
        // The list proposes the counter's next number.
        Testata t = testataNota(Documents::Fatture::numeroNuovo(db, notaCredito(0)));
        const EsitoRiga e = salvaRiga(db, kOra, t, riga(kTitoloA, 3));
        if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
        return unica(t.rif, e.id);
    };
    k.cambiaRiga = [=](Database& db, const Finestra& f, qint64 copie) {
        Testata t = testataDi(f);
        return salvaRiga(db, kOra, t, riga(kTitoloA, copie, 1, f.riga)).refusal;
    };
    k.aggiungiRiga = [=](Database& db, Finestra& f, qint64 copie) {
        Testata t = testataDi(f);
        return salvaRiga(db, kOra, t, riga(kTitoloB, copie)).refusal;
    };
    k.cancellaRiga = [=](Database& db, const Finestra& f) { return cancellaRiga(db, kOra, f.rif, 1, f.riga); };
    k.elimina = [=](Database& db, const Finestra& f) { return elimina(db, kOra, f.rif); };
    k.salvaTestata = [=](Database& db, const Finestra& f) {
        Testata t = testataDi(f);
        return creot(db, t);
    };
    k.righeMostrate = [](Database& db, const Finestra& f) { return leggiRighe(db, f.rif); };
    k.proposta = [](Database& db) { return Documents::Fatture::numeroNuovo(db, notaCredito(0)); };
    k.nuovoProposto = [=](Database& db, qint32 proposta, qint64 copie, Finestra* f) -> Esito {
        Testata t = testataNota(proposta);
        const EsitoRiga e = salvaRiga(db, kOra, t, riga(kTitoloB, copie));
        if (!e.refusal) *f = unica(t.rif, e.id);
        return e.refusal;
    };
    k.numeroInUso = kNumeroEsiste;
    k.nuovo = [=](Database& db, qint32 lasciato) {
        // The counter keeps a deleted note's number: the new one's is typed.
        Testata t = testataNota(lasciato);
        t.cliente = 3;
        t.dsccliente = u"L'ALBERO LIBRERIA"_s;
        const EsitoRiga e = salvaRiga(db, kOra, t, riga(kTitoloB, 2));
        if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
        return unica(t.rif, e.id);
    };
    return k;
}

Tipo tipoReso()
{
    using namespace Documents::Resi;
    Tipo k{u"reste"_s, u"resmo"_s, u"B2"_s, {kModificatoAltrove, kRigaScomparsa}};
    const auto tipo = [](Database& db) { return leggiTipo(db, kTipoIniziale); };
    const auto riga = [](const QString& codice, qint64 copie, qint32 bns = 0, qint64 id = 0) {
        Riga r;
        r.riga_sel = bns;
        r.id = id;
        r.cod_articolo = r.cod_ean = codice;
        r.descrizione = u"TITOLO"_s;
        r.quantita = QString::number(copie);
        r.prezzo = u"12,50"_s;
        r.sconto = u"0"_s;
        r.iva = u"04"_s;
        r.unitam = u"PZ"_s;
        r.stato = u"V"_s;
        return r;
    };
    const auto testataDi = [](const Finestra& f) {
        Testata t = resoNuovo(f.rif.numero, false);
        t.rif = f.rif;
        t.nuovo = false;
        return t;
    };
    k.crea = [=](Database& db) {
        // "Nuovo" proposes a number the counter gives at the first save.
        Testata t = resoNuovo(ultimoNumero(db, 1, u"B2"_s, 2026).value_or(0) + 1, true);
        const EsitoRiga e = salvaRiga(db, kOra, t, tipo(db), riga(kResoA, 3), u"0"_s, u"  "_s);
        if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
        return unica(t.rif, e.id);
    };
    k.cambiaRiga = [=](Database& db, const Finestra& f, qint64 copie) {
        Testata t = testataDi(f);
        return salvaRiga(db, kOra, t, tipo(db), riga(kResoA, copie, 1, f.riga), u"0"_s, u"  "_s).refusal;
    };
    k.aggiungiRiga = [=](Database& db, Finestra& f, qint64 copie) {
        Testata t = testataDi(f);
        return salvaRiga(db, kOra, t, tipo(db), riga(kResoB, copie), u"0"_s, u"  "_s).refusal;
    };
    k.cancellaRiga = [=](Database& db, const Finestra& f) {
        return cancellaRiga(db, kOra, f.rif, tipo(db), 1, u"0"_s, u"  "_s, f.riga);
    };
    k.elimina = [=](Database& db, const Finestra& f) { return elimina(db, kOra, f.rif, tipo(db)); };
    k.salvaTestata = [=](Database& db, const Finestra& f) {
        Testata t = testataDi(f);
        return creot(db, t);
    };
    k.righeMostrate = [](Database& db, const Finestra& f) { return leggiRighe(db, f.rif); };
    k.proposta = [](Database& db) { return ultimoNumero(db, 1, u"B2"_s, 2026).value_or(0) + 1; };
    // The proposal left as it is: the counter gives the number at the save.
    k.nuovoProposto = [=](Database& db, qint32 proposta, qint64 copie, Finestra* f) -> Esito {
        Testata t = resoNuovo(proposta, true);
        const EsitoRiga e = salvaRiga(db, kOra, t, tipo(db), riga(kResoB, copie), u"0"_s, u"  "_s);
        if (!e.refusal) *f = unica(t.rif, e.id);
        return e.refusal;
    };
    k.numeroInUso = kNumeroEsiste;
    k.nuovo = [=](Database& db, qint32) {
        // To the distributor's other site, the number the counter's next.
        Testata t = resoNuovo(ultimoNumero(db, 1, u"B2"_s, 2026).value_or(0) + 1, true);
        t.codsede = 3;
        t.dscsede = u"MAGAZZINO NORD"_s;
        t.codtra = 5;
        const EsitoRiga e = salvaRiga(db, kOra, t, tipo(db), riga(kResoB, 2), u"0"_s, u"  "_s);
        if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
        return unica(t.rif, e.id);
    };
    return k;
}

Tipo tipoDi(const QString& name)
{
    if (name == u"bolla") return tipoBolla();
    if (name == u"fattura") return tipoFattura();
    if (name == u"nota") return tipoNota();
    return tipoReso();
}

} // namespace

class TestReusedNumbers : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    qint64 value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v).toLongLong(); }

    void fill(const QString& kind)
    {
        if (kind == u"reso") {
            fillReturnData(db());
            fillReturnTitles(db());
        } else {
            fillCreditNoteData(db());
        }
    }
    // The document's header and lines under the number `f` shows, and the
    // stock of both titles: what a refused write must leave as it is.
    QString stored(const Tipo& k, const Finestra& f)
    {
        QVariantMap key = Documents::chiaveDocumento(f.rif);
        QVariantMap lines = key;
        lines.insert(u"s"_s, fixedText(k.serieRighe, 2));
        return Race::rowsText(db(), k.testate, Documents::kChiaveTestata, key, u"numero"_s) + u"\n"_s
               + Race::rowsText(db(), k.righe, Documents::kChiaveRighe, lines, u"bns"_s) + u"\n"_s
               + Race::rowsText(db(), u"articoli"_s, u"codart IN (:a, :b)"_s, {{u"a"_s, kTitoloA}, {u"b"_s, kTitoloB}},
                                u"codart"_s);
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    void lineNumberGivenAgain_data();
    void lineNumberGivenAgain();
    void documentNumberGivenAgain_data();
    void documentNumberGivenAgain();
    void newLineAndDocumentIdentities_data();
    void newLineAndDocumentIdentities();
    void twoNewDocuments_data();
    void twoNewDocuments();
};

void TestReusedNumbers::lineNumberGivenAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");   // what A's line editor does: "change" (to 5 copies), "delete"
    for (const QString& kind : {u"bolla"_s, u"fattura"_s, u"nota"_s, u"reso"_s})
        for (const QString& action : {u"change"_s, u"delete"_s})
            QTest::newRow(qPrintable(kind + u", the old line's editor: "_s + action)) << kind << action;
}

// A opens line 1; B deletes it; C adds a line, numbered 1 again; A saves or
// deletes its line: refused, C's line and the stock as C left them.
void TestReusedNumbers::lineNumberGivenAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    fill(kind);
    const Tipo k = tipoDi(kind);
    const Finestra a = k.crea(db());
    const std::unique_ptr<Database> b = inst_->openAnother();
    QVERIFY(!k.cancellaRiga(*b, a));
    Finestra c = a;
    QVERIFY(!k.aggiungiRiga(*b, c, 2));
    QCOMPARE(value(u"SELECT COUNT(*) FROM %1 WHERE bns = 1"_s.arg(k.righe)), qint64(1));
    const QString before = stored(k, a);
    const Esito got = action == u"change" ? k.cambiaRiga(db(), a, 5) : k.cancellaRiga(db(), a);
    QVERIFY2(got, "the window on the deleted line was told done");
    QVERIFY2(k.rifiuti.contains(got->message), qPrintable(got->message));
    QCOMPARE(stored(k, a), before);
}

void TestReusedNumbers::documentNumberGivenAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");   // what A's window does: "addLine", "changeLine", "header", "delete"
    for (const QString& kind : {u"bolla"_s, u"fattura"_s, u"nota"_s, u"reso"_s})
        for (const QString& action : {u"addLine"_s, u"changeLine"_s, u"header"_s, u"delete"_s})
            QTest::newRow(qPrintable(kind + u", the old document's window: "_s + action)) << kind << action;
}

// A shows the document; B deletes it; C makes a new one, which takes its
// number again; A adds a line, changes its line, saves its header or
// deletes: refused, C's document (header fields, lines) and the stock as C
// left them.
void TestReusedNumbers::documentNumberGivenAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    fill(kind);
    const Tipo k = tipoDi(kind);
    Finestra a = k.crea(db());
    const std::unique_ptr<Database> b = inst_->openAnother();
    QVERIFY(!k.elimina(*b, a));
    const Finestra c = k.nuovo(*b, a.rif.numero);
    QCOMPARE(c.rif.numero, a.rif.numero);
    QVERIFY(c.rif.id != a.rif.id);
    const QString before = stored(k, a);
    Esito got;
    if (action == u"addLine")
        got = k.aggiungiRiga(db(), a, 4);
    else if (action == u"changeLine")
        got = k.cambiaRiga(db(), a, 5);
    else if (action == u"header")
        got = k.salvaTestata(db(), a);
    else
        got = k.elimina(db(), a);
    QVERIFY2(got, "the window on the deleted document was told done");
    QVERIFY2(k.rifiuti.contains(got->message), qPrintable(got->message));
    QCOMPARE(stored(k, a), before);
    // C's own window goes on with its document.
    Finestra mine = c;
    QVERIFY(!k.aggiungiRiga(*b, mine, 1));
}

void TestReusedNumbers::newLineAndDocumentIdentities_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString& kind : {u"bolla"_s, u"fattura"_s, u"nota"_s, u"reso"_s}) QTest::newRow(qPrintable(kind)) << kind;
}

// What a save hands back is what the window keeps: the identities of the
// header it created and of the line it wrote, as stored; the lines it reads
// carry theirs.
void TestReusedNumbers::newLineAndDocumentIdentities()
{
    QFETCH(QString, kind);
    fill(kind);
    const Tipo k = tipoDi(kind);
    const Finestra a = k.crea(db());
    QVariantMap key = Documents::chiaveDocumento(a.rif);
    QCOMPARE(value(u"SELECT id FROM %1 WHERE %2"_s.arg(k.testate, Documents::kChiaveTestata), key), a.rif.id);
    key.insert(u"s"_s, fixedText(k.serieRighe, 2));
    QCOMPARE(value(u"SELECT id FROM %1 WHERE %2 AND bns = 1"_s.arg(k.righe, Documents::kChiaveRighe), key), a.riga);
    const QList<QVariantMap> shown = k.righeMostrate(db(), a);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].value(u"id"_s).toLongLong(), a.riga);
    // A changed line keeps its identity; a line added has one of its own.
    QVERIFY(!k.cambiaRiga(db(), a, 4));
    QCOMPARE(value(u"SELECT id FROM %1 WHERE %2 AND bns = 1"_s.arg(k.righe, Documents::kChiaveRighe), key), a.riga);
    Finestra same = a;
    QVERIFY(!k.aggiungiRiga(db(), same, 1));
    const QList<QVariantMap> two = k.righeMostrate(db(), a);
    QCOMPARE(two.size(), 2);
    QVERIFY(two[1].value(u"id"_s).toLongLong() != 0 && two[1].value(u"id"_s) != two[0].value(u"id"_s));
}

void TestReusedNumbers::twoNewDocuments_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("twoStored");   // both go through under numbers of their own; else the second is refused
    // Numbered by the counter at the first save.
    QTest::newRow("delivery notes") << u"bolla"_s << true;
    QTest::newRow("returns") << u"reso"_s << true;
    // Numbered when the window opens.
    QTest::newRow("invoices") << u"fattura"_s << false;
    QTest::newRow("older credit notes") << u"nota"_s << false;
}

// Two windows opened on a new document at once, each showing the number it
// proposes; the first saves its line, then the second: two documents, or the
// second refused with the kind's message, its line stored nowhere; never
// one document holding both lines.
void TestReusedNumbers::twoNewDocuments()
{
    QFETCH(QString, kind);
    QFETCH(bool, twoStored);
    fill(kind);
    const Tipo k = tipoDi(kind);
    const qint32 proposta = k.proposta(db());
    const std::unique_ptr<Database> other = inst_->openAnother();
    QCOMPARE(k.proposta(*other), proposta);
    Finestra first, second;
    QVERIFY(!k.nuovoProposto(db(), proposta, 1, &first));
    const Esito got = k.nuovoProposto(*other, proposta, 2, &second);
    const auto copies = [&](const Finestra& f) {
        QVariantMap key = Documents::chiaveDocumento(f.rif);
        key.insert(u"s"_s, fixedText(k.serieRighe, 2));
        // Copies as typed: a credit note's in negative.
        return qAbs(value(u"SELECT COALESCE(SUM(quantita), 0) FROM %1 WHERE %2"_s.arg(k.righe, Documents::kChiaveRighe), key));
    };
    QCOMPARE(copies(first), qint64(1));
    if (twoStored) {
        QVERIFY2(!got, qPrintable(got ? got->message : QString()));
        QVERIFY(second.rif.numero != first.rif.numero);
        QVERIFY(second.rif.id != first.rif.id);
        QCOMPARE(copies(second), qint64(2));
    } else {
        QVERIFY2(got, "the second new document was told done");
        QCOMPARE(got->message, k.numeroInUso);
        QCOMPARE(value(u"SELECT COUNT(*) FROM %1 WHERE quantita IN (2, -2)"_s.arg(k.righe)), qint64(0));
    }
}

QTEST_GUILESS_MAIN(TestReusedNumbers)
#include "tst_reusednumbers.moc"
