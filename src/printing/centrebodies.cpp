/*
 * Finds the waiting documents of a print centre's run, prints them on a page and mails files to
 * the centre. corpoFattureCentro and corpoDdtCentro wrap stampa2 and stampa4 in callbacks; rifiuta
 * and primo look at the waiting documents without marking them, while stampa marks and draws. Both
 * printing paths build summary rows with rigaStampata and label data with documentoEtichetta. The
 * mail functions stand apart: they take addresses, files and subject from their caller and report
 * through a status callback.
 */
#include "printing/centrebodies.h"

#include "common/castelletto.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "print/page.h"
#include "printing/centreframe.h"
#include "printing/centrelabel.h"
#include "printing/ddtprint.h"
#include "printing/invoicea4.h"
#include "printing/invoicerun.h"
#include "printing/pdfmail.h"
#include "net/smtpclient.h"

#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

// ddtInAttesa spells the same series out in its SQL; the two must agree, or notes found there
// would be marked and read under another one.
const QString kSerieDdt = u"B1"_s;

// Without an invoice range the bounds are 0 and -1, an interval that holds no number.
IntervalloFatture intervalloFatture(qint16 codutente, const RichiestaCentroStampa& r)
{
    IntervalloFatture i;
    i.codutente = codutente;
    i.anno = r.anno;
    i.serie = r.serie;
    i.dal = r.fatture ? r.fatture->first : 0;
    i.al = r.fatture ? r.fatture->second : -1;
    return i;
}

// The first waiting invoice of the run: its customer and type.
std::optional<std::pair<qint64, QString>> primaFattura(Database& db, qint16 codutente, const RichiestaCentroStampa& r)
{
    if (!r.fatture) return std::nullopt;
    Query q = run(db,
                  u"SELECT cliente, tipodoc FROM fatte WHERE codutente = :u AND numero >= :da AND numero <= :a "
                  "AND anno = :y AND codtipdoc = :s AND trxsta = 'S' ORDER BY numero"_s,
                  {{u"u"_s, codutente}, {u"da"_s, r.fatture->first}, {u"a"_s, r.fatture->second}, {u"y"_s, r.anno},
                   {u"s"_s, fixedText(r.serie, 2)}});
    if (!q.next()) return std::nullopt;
    return std::pair{q.integer(u"cliente"_s), q.text(u"tipodoc"_s)};
}

// The header fields the label reads.
DocumentoEtichetta documentoEtichetta(Database& db, const QString& tabella, qint16 codutente, qint16 anno,
                                      qint32 numero, const QString& codtipdoc)
{
    // The table is one of the two document tables, never typed text.
    const QString sql = tabella == u"fatte"_s
        ? u"SELECT cliente, codsede, codpagamento, totale, porto, notec FROM fatte WHERE codutente = :u "
          "AND anno = :y AND numero = :n AND codtipdoc = :s"_s
        : u"SELECT cliente, codsede, codpagamento, totale, porto FROM bolte WHERE codutente = :u "
          "AND anno = :y AND numero = :n AND codtipdoc = :s"_s;   // a note keeps no label note
    Query q = run(db, sql, {{u"u"_s, codutente}, {u"y"_s, anno}, {u"n"_s, numero}, {u"s"_s, codtipdoc}});
    DocumentoEtichetta d;
    d.numero = numero;
    if (!q.next()) return d;
    d.cliente = q.integer(u"cliente"_s);
    d.codsede = qint16(q.integer(u"codsede"_s));
    if (!q.isNull(u"codpagamento"_s)) d.codpagamento = q.integer(u"codpagamento"_s);
    if (!q.isNull(u"totale"_s)) d.totale = q.currency(u"totale"_s);
    d.porto = q.text(u"porto"_s);
    // Read just where the query selects it: the statement for bolte has no notec column.
    if (tabella == u"fatte"_s) d.notec = q.text(u"notec"_s);
    return d;
}

// Builds the summary's record of one printed row, for invoices and notes alike. A row without a
// quantity passes std::nullopt, which leaves quantita at its default.
RigaStampata rigaStampata(const QString& codart, const QString& descrizione, const QString& unitam,
                          const QString& iva, Currency prezzo, std::optional<double> quantita, qint16 anno,
                          qint32 numero, qint16 codute)
{
    RigaStampata s;
    s.codart = codart;
    s.descrizione = descrizione;
    s.unitam = unitam;
    s.iva = iva;
    s.prezzo = prezzo;
    if (quantita) s.quantita = Currency::fromDouble(*quantita);
    s.anno = anno;
    s.numero = numero;
    s.codute = codute;
    return s;
}

// Prints the waiting invoices and returns how many were read, those without rows included. The
// order counts: hold the invoices, read them whole, then mark and draw them one by one.
int stampa2(const ContestoCorpi& c, Database& db, const RichiestaCentroStampa& r, Page& page, Riepilogo& riepilogo)
{
    const QString serie = fixedText(r.serie, 2);
    // The waiting invoices held before they are read, as a change of an
    // invoice holds it first: one changed at another workstation meanwhile
    // goes out as it is stored once that change is in, never marked sent
    // with what it held before. One another workstation sent meanwhile
    // rolls the kind back, as when it is taken while the file is made.
    if (r.fatture) {
        // Both reads share this condition, so they differ just by what changed between them. If
        // 10, 11 and 12 are found and the held read returns 10 and 12, then 11 no longer waits and
        // the exception is thrown before anything is marked or drawn.
        const QString attesa =
            u" FROM fatte WHERE codutente = :u AND anno = :y AND codtipdoc = :s AND numero >= :da AND numero <= :a "
            "AND trxsta = 'S'"_s;
        const QVariantMap v{{u"u"_s, c.codutente}, {u"y"_s, r.anno}, {u"s"_s, serie}, {u"da"_s, r.fatture->first},
                            {u"a"_s, r.fatture->second}};
        QList<qint32> trovate;
        for (Query q = run(db, u"SELECT numero"_s + attesa + u" ORDER BY numero"_s, v); q.next();)
            trovate << qint32(q.integer(u"numero"_s));
        QSet<qint32> tenute;
        for (Query q = readHeld(db, u"SELECT numero"_s + attesa, v); q.next();) tenute << qint32(q.integer(u"numero"_s));
        for (qint32 n : std::as_const(trovate))
            if (!tenute.contains(n)) throw DocumentoPreso(documentoPreso(u"fatte"_s, n));
    }
    const QList<FatturaA4> fatture = leggiFattureInAttesa(db, intervalloFatture(c.codutente, r));
    // The first invoice takes the page already open; the flag gives each later one a new page.
    bool passo_stampa = false;
    for (const FatturaA4& f : fatture) {
        if (c.stato) c.stato(elaborando(f.numero));
        // The list was read before the loop, so marking an invoice does not drop it or a later one
        // from the run.
        segnaInviato(db, u"fatte"_s, c.codutente, r.anno, f.numero, serie);
        if (passo_stampa) page.newPage();
        passo_stampa = true;
        const std::optional<TestataCentro> testata = leggiTestataCentro(db, c.codutente, r.anno, f.numero, serie);
        int num_pagina = 1;
        // Reads num_pagina by reference, so each call prints the page number of that moment.
        // Without a company row the frame is left out and the rows are still printed.
        const auto frame = [&] {
            if (testata) testap2(page, *testata, num_pagina);
        };
        frame();
        // An invoice without rows keeps its page with the frame but gets no foot and no label.
        if (f.righe.isEmpty()) continue;
        int righe_pagina = 0;
        for (const RigaA4& riga : f.righe) {
            rigaCentroStampa(page, riga);
            riepilogo.carico_exc(rigaStampata(riga.articoli, riga.descrizione, riga.unitam, riga.iva, riga.prezzo,
                                              riga.senzaQuantita ? std::nullopt : std::optional(riga.quantita),
                                              r.anno, f.numero, c.codutente));
            // The break comes as soon as the 23rd row is down, without asking whether another
            // follows: 22 rows stay on one page, 23 rows open a second one that has the frame and
            // the foot but no rows, 46 rows open a third.
            if (++righe_pagina == kRigheCentroPagina) {
                page.newPage();
                ++num_pagina;
                frame();
                righe_pagina = 0;
            }
        }
        piedeCentroStampa(page, f);
        sta_spedi(page, leggiEtichettaCentro(db, c.codutente, c.desUtente, c.settings,
                                             documentoEtichetta(db, u"fatte"_s, c.codutente, r.anno, f.numero, serie)));
    }
    return int(fatture.size());
}

// Collects the numbers in full before returning, so stampa4 marks notes without still walking the
// query that found them. corpoDdtCentro also calls it to see whether a note waits.
QList<qint32> ddtInAttesa(Database& db, qint16 codutente, const RichiestaCentroStampa& r)
{
    QList<qint32> numeri;
    if (!r.ddt) return numeri;
    Query q = run(db,
                  u"SELECT numero FROM bolte WHERE codutente = :u AND numero >= :da AND numero <= :a AND anno = :y "
                  "AND codtipdoc = 'B1' AND trxsta = 'S' ORDER BY numero"_s,
                  {{u"u"_s, codutente}, {u"da"_s, r.ddt->first}, {u"a"_s, r.ddt->second}, {u"y"_s, r.anno}});
    while (q.next()) numeri << qint32(q.integer(u"numero"_s));
    return numeri;
}

// Prints the waiting notes and returns how many were marked, including those that print nothing.
// Unlike stampa2 it reads each note on its own, after marking it; the company and the VAT rates
// are read once for the run.
int stampa4(const ContestoCorpi& c, Database& db, const RichiestaCentroStampa& r, Page& page, Riepilogo& riepilogo)
{
    const std::optional<SocietaDdt> societa = leggiSocietaDdt(db, c.codutente);
    const AliquoteIva aliquote = AliquoteIva::carica(db);
    bool passo_stampa = false;
    int prese = 0;
    for (qint32 numero : ddtInAttesa(db, c.codutente, r)) {
        segnaInviato(db, u"bolte"_s, c.codutente, r.anno, numero, kSerieDdt);
        ++prese;
        const std::optional<DdtStampa> d = leggiDdt(db, c.codutente, numero, r.anno, kSerieDdt);
        // Skipped before passo_stampa is touched, so a note without rows adds no page: with 5
        // empty and 6 and 7 filled, 6 takes the open page and one break precedes 7.
        if (!d || d->righe.isEmpty()) continue;
        if (passo_stampa) page.newPage();
        passo_stampa = true;
        const QList<RigaTotaliDdt> totali = righeTotaliDdt(db, c.codutente, numero, r.anno, kSerieDdt);
        const RiepilogoDdt somme = riepilogoStampato(aliquote, totali);
        OpzioniDdtValorizzato o;
        o.segnoSottoRiga = false;
        // The callback captures numero and the summary by reference, which holds because o lives
        // no longer than this pass of the loop.
        o.perRiga = [&](const RigaDdt& riga) {
            riepilogo.carico_exc(rigaStampata(riga.articoli, riga.descrizione, riga.unitam, riga.iva, riga.prezzo,
                                              riga.senzaQuantita ? std::nullopt : std::optional(riga.quantita),
                                              r.anno, numero, c.codutente));
        };
        page.setFontName(u"times new roman"_s);
        stampaPagineDdtValorizzato(page, societa ? &*societa : nullptr, *d, somme, o);
        // The label asks for the note's amount to pay, as its last page shows it.
        DocumentoEtichetta etichetta = documentoEtichetta(db, u"bolte"_s, c.codutente, r.anno, numero, kSerieDdt);
        // Replaces the total stored in bolte, which documentoEtichetta has just read; missing
        // expenses count as zero.
        etichetta.totale = somme.daPagare(d->spese.value_or(Currency()));
        sta_spedi(page, leggiEtichettaCentro(db, c.codutente, c.desUtente, c.settings, etichetta));
    }
    return prese;
}

} // namespace

QString elaborando(qint32 numero)
{
    return u"Sto  elaborando il documento  ...Nr "_s + QString::number(numero);
}

// The lambdas capture the context by value, so the returned callbacks stay valid after the
// caller's own context is gone.
CorpoCentro corpoFattureCentro(const ContestoCorpi& c)
{
    CorpoCentro corpo;
    corpo.rifiuta = [c](Database& db, const RichiestaCentroStampa& r) -> std::optional<QString> {
        const auto primo = primaFattura(db, c.codutente, r);
        if (primo && primo->first == 1) return kClienteGenerico;
        return std::nullopt;
    };
    corpo.primo = [c](Database& db, const RichiestaCentroStampa& r) -> std::optional<QString> {
        const auto primo = primaFattura(db, c.codutente, r);
        if (!primo) return std::nullopt;
        // A waiting invoice with a blank type gives an empty string, a different answer from
        // std::nullopt, which means no invoice waits.
        return primo->second.trimmed();
    };
    corpo.stampa = [c](Database& db, const RichiestaCentroStampa& r, Page& page, Riepilogo& riepilogo) {
        return stampa2(c, db, r, page, riepilogo);
    };
    return corpo;
}

CorpoCentro corpoDdtCentro(const ContestoCorpi& c)
{
    CorpoCentro corpo;
    corpo.primo = [c](Database& db, const RichiestaCentroStampa& r) -> std::optional<QString> {
        if (ddtInAttesa(db, c.codutente, r).isEmpty()) return std::nullopt;
        return u"B1"_s;
    };
    corpo.stampa = [c](Database& db, const RichiestaCentroStampa& r, Page& page, Riepilogo& riepilogo) {
        return stampa4(c, db, r, page, riepilogo);
    };
    return corpo;
}

QStringList indirizziCentroStampa(Database& db, qint16 codutente)
{
    // Four empty slots from the start, so a caller can index them even when the company has no
    // row.
    QStringList out{QString(), QString(), QString(), QString()};
    Query q = run(db, u"SELECT email1, email2, email3, email4 FROM utenti WHERE codutente = :c"_s, {{u"c"_s, codutente}});
    if (!q.next()) return out;
    for (int i = 0; i < 4; ++i) out[i] = q.text(u"email%1"_s.arg(i + 1)).trimmed();
    return out;
}

QString oggettoCentroStampa(QDate oggi, const QString& des_utente)
{
    return u"Fatture inviate il "_s + oggi.toString(u"dd/MM/yyyy"_s) + fixedText(des_utente, 30);
}

QString allegatoAssente(const QString& file)
{
    return u"Attenzione !!! Il file "_s + file + u" non esiste: non è stato inviato."_s;
}

// Files form the outer loop and addresses the inner one: two existing files and three addresses
// make six sends and six status lines, the first file going to all three before the second. A send
// that returns an error code is reported and the next one is tried; an exception leaves both
// loops.
void inviaCentroStampa(SmtpClient& client, const CompanySettings& s, const QStringList& indirizzi,
                       const QStringList& allegati, const QString& oggetto,
                       const std::function<void(const QString&)>& riga)
{
    QStringList destinatari;
    for (const QString& a : indirizzi)
        if (!a.trimmed().isEmpty()) destinatari << a.trimmed();
    if (destinatari.isEmpty()) {
        riga(kNessunIndirizzo);
        return;
    }
    // Port 25 unless the server names its own; a protected connection required.
    client.setServer(s.server_posta);
    client.setPort(25);
    client.setSsl(true);
    client.setTls(false);
    client.setUser(s.utente_posta);
    client.setPassword(s.password_posta);
    for (const QString& file : allegati) {
        if (file.trimmed().isEmpty()) continue;
        if (!QFileInfo(file).isFile()) {
            riga(allegatoAssente(file));
            continue;
        }
        for (const QString& a : destinatari) {
            const int n = client.send(s.utente_posta, a, oggetto, kCorpoCentroStampa, file);
            // The number is filled in before the error text, so a %2 inside that text is not taken
            // for a place marker.
            riga(n == 0 ? kInviato : u"Error %1. %2"_s.arg(n).arg(client.errorString()));
        }
    }
}

} // namespace Printing
