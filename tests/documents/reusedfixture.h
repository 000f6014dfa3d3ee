#pragma once
// The four kinds of sales document a window shows by number (delivery
// notes, invoices, the older credit notes, returns), each with the writes
// its editor and the other windows make on it, as the tests of numbers
// handed out again drive them: every write by the logic, a window's
// identities passed as the window keeps them.

#include "db/claim.h"
#include "notacreditofixture.h"
#include "resifixture.h"

#include <QDateTime>
#include <functional>

using namespace Qt::StringLiterals;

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

// A title line of an invoice or a return as its editor's row holds it;
// `bns` and `id` the line chosen in the grid (0: a new one).
inline Documents::Fatture::Riga rigaTitolo(const QString& codice, qint64 copie, const QString& prezzo, qint32 bns, qint64 id)
{
    Documents::Fatture::Riga r;
    r.riga_sel = bns;
    r.id = id;
    r.cod_articolo = r.cod_ean = codice;
    r.descrizione = u"TITOLO"_s;
    r.quantita = QString::number(copie);
    r.prezzo = prezzo;
    r.sconto = u"0"_s;
    r.iva = u"04"_s;
    r.unitam = u"PZ"_s;
    r.stato = u"V"_s;
    return r;
}

inline const FixedClock kOra(QDateTime(kOggi, QTime(10, 0)));

inline Finestra unica(const Documents::RifDocumento& rif, qint64 riga)
{
    return Finestra{rif, riga};
}

inline Tipo tipoBolla()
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

inline Tipo tipoFattura()
{
    using namespace Documents::Fatture;
    Tipo k{u"fatte"_s, u"fatmo"_s, u"FA"_s, {kModificatoAltrove}};
    const auto tipo = [](Database& db) { return leggiTipo(db, u"FATTIMM"_s); };
    const auto riga = [](const QString& codice, qint64 copie, qint32 bns = 0, qint64 id = 0) {
        return rigaTitolo(codice, copie, u"12,00"_s, bns, id);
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

inline Tipo tipoNota()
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

inline Tipo tipoReso()
{
    using namespace Documents::Resi;
    Tipo k{u"reste"_s, u"resmo"_s, u"B2"_s, {kModificatoAltrove, kRigaScomparsa}};
    const auto tipo = [](Database& db) { return leggiTipo(db, kTipoIniziale); };
    const auto riga = [](const QString& codice, qint64 copie, qint32 bns = 0, qint64 id = 0) {
        return rigaTitolo(codice, copie, u"12,50"_s, bns, id);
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

inline Tipo tipoDi(const QString& name)
{
    if (name == u"bolla") return tipoBolla();
    if (name == u"fattura") return tipoFattura();
    if (name == u"nota") return tipoNota();
    return tipoReso();
}


// The company each kind's tests start from.
inline void fillKind(Database& db, const QString& kind)
{
    if (kind == QStringLiteral("reso")) {
        fillReturnData(db);
        fillReturnTitles(db);
    } else {
        fillCreditNoteData(db);
    }
}
