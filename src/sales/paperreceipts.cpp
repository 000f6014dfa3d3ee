/*
 * Prints two receipts on a page of 450 x 650: one for used copies bought from a customer, one for
 * a booked title with its deposit. For each, one function only draws from a filled structure, and
 * a second one reads the database, calls the first and closes the document through ended. The
 * used-copy receipt also takes a number and marks the sale's lines, in a transaction committed
 * only after a good print; the booking receipt writes nothing. In both, the header must be drawn
 * before Body is built, because Body starts from the position the header leaves.
 */
#include "sales/paperreceipts.h"

#include "common/counters.h"
#include "db/query.h"
#include "db/transaction.h"
#include "print/page.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

// The coddoc looked up in tipodoc to find the number series of the used-copy receipts.
const QString kTipoUsato = u"USATO"_s;
const QString kSerieMancante = u"ATTENZIONE !!!! Manca il tipo documento USATO con la sua numerazione: la ricevuta "
                               "dell'usato non è stata stampata ..."_s;
const QString kStampaFallita = u"ATTENZIONE !!!! Stampa della ricevuta non eseguita: %1"_s;

QString importo(Currency c)
{
    return c.format(u"###,##0.00");
}

// The print position of a receipt's body: each item at its own y, going on
// to a new page (without a header) when the item would pass the bottom.
class Body {
public:
    // Reads the page position once and from then on keeps its own y. The distance between items is
    // therefore the step passed to at, not the height of the printed line.
    explicit Body(Page& page) : p_(page), y_(wholeUnits(page.currentY())) {}

    void at(double step, double x, const QString& text)
    {
        place(step);
        p_.moveTo(x, y_);
        p_.printLine(text);
    }
    // A label and its value on one line.
    void at(double step, double x, const QString& label, double valueX, const QString& value)
    {
        place(step);
        p_.moveTo(x, y_);
        p_.print(label);
        p_.moveTo(valueX, y_);
        p_.printLine(value);
    }

private:
    // Adds the step, then checks that a line of the current height still fits. With a scale height
    // of 650, an item that would land at 645 with a line height of 8 goes to y 10 of a new page,
    // and its step is dropped. The height is asked for at each item, since the font changes near
    // the end of both receipts.
    void place(double step)
    {
        y_ += step;
        if (y_ + p_.lineHeight() > p_.scaleHeight()) {
            p_.newPage();
            y_ = 10;
        }
    }

    Page& p_;
    double y_;
};

// The frame of both receipts, down to the customer's telephone line.
void testap2(Page& p, const IntestazioneRicevuta& h, const QString& heading, const QString& cliente)
{
    // A logo that is not set or whose file is gone is skipped, and the address lines keep their
    // fixed places from 90 down, so the layout does not shift.
    if (!h.logo.isEmpty() && QFileInfo::exists(h.logo)) p.drawPicture(h.logo, 10, 2, 300, 80);
    p.moveTo(10, 90);
    p.printLine(h.indirizzo);
    p.moveTo(10, 100);
    p.printLine(h.cap + u"  "_s + h.localita);
    p.moveTo(10, 110);
    p.printLine(u"Tel. "_s + h.tel1 + u' ' + h.email);
    p.setFontSize(8);
    p.setBold(true);
    p.moveTo(10, 125);
    p.print(heading);
    // The heading is printed without ending its line, so this is still the heading's own y and the
    // customer goes 10 below it. The telephone label stays fixed at 150.
    const int y = wholeUnits(p.currentY());
    p.moveTo(10, y + 10);
    p.printLine(u"Cliente      : "_s + cliente);
    p.moveTo(15, 150);
    p.printLine(u" Tel. "_s);
    p.setFontSize(8);
    p.setBold(false);
}

// The page set-up both receipts share: one page of 450 x 650, the face of
// the receipts set before anything is drawn.
void setUp(Page& p)
{
    p.setFontName(u"MS Sans Serif"_s);
    p.setScale(450, 650);
}

// Closes the document and turns the device's report into the outcome and message of out. The
// report is also returned, so that the caller can decide on its commit.
PrintReport ended(Page& page, EsitoRicevuta& out)
{
    out.report = page.endDoc();
    if (!out.report.ok) {
        out.esito = EsitoRicevuta::Esito::StampaFallita;
        out.message = kStampaFallita.arg(out.report.error);
    } else {
        out.esito = EsitoRicevuta::Esito::Stampata;
    }
    return out.report;
}

} // namespace

std::optional<IntestazioneRicevuta> intestazioneRicevuta(Database& db, qint16 codutente, const QString& logo)
{
    Query q = run(db, u"SELECT indirizzo, cap, località, tel1, email FROM utenti WHERE codutente = :c"_s,
                  {{u"c"_s, codutente}});
    // No row for this codutente gives no heading at all; both callers then fall back to one that
    // holds only the logo, and the receipt is printed without an address.
    if (!q.next()) return std::nullopt;
    return IntestazioneRicevuta{logo, q.text(u"indirizzo"_s).trimmed(), q.text(u"cap"_s).trimmed(),
                                q.text(u"località"_s).trimmed(), q.text(u"tel1"_s).trimmed(),
                                q.text(u"email"_s).trimmed()};
}

// ---- Used-copy receipt ----------------------------------------------------------

void stampaRicevutaUsato(Page& page, const IntestazioneRicevuta& h, const RicevutaUsato& r)
{
    setUp(page);
    testap2(page, h, u"ACQUISTO USATO  Nr.  "_s + u' ' + QString::number(r.numero) + u"  Del  "_s + r.data, r.cliente);
    Body body(page);
    body.at(10, 5, u"_____________________________ "_s);
    Currency totale;
    for (const SaleLine& l : r.righe) {
        // The shop pays what the customer's line takes off the sale.
        body.at(15, 5, l.descrizione.left(30) + u' ' + importo(-l.totrig) + u" € "_s);
        // The used lines carry a negative totrig, so subtracting adds up what is paid out: lines
        // of -4.00 and -2.50 print as 4.00 and 2.50 and give a total of 6.50.
        totale -= l.totrig;
    }
    body.at(15, 5, u"_________________________"_s);
    page.setFontSize(10);
    page.setBold(true);
    body.at(15, 5, u" Totale ....... "_s + importo(totale) + u" € "_s);
}

EsitoRicevuta stampaRicevutaUsato(Database& db, PageDevice& device, const SaleKey& key, const QString& logo,
                                  const QString& data, const QString& cliente)
{
    EsitoRicevuta out;
    RicevutaUsato r;
    r.data = data;
    r.cliente = cliente;
    for (const SaleLine& l : leggiRighe(db, SaleTables::per(1), key))
        if (l.usata()) r.righe << l;
    // Without used lines the function ends here, before a number is taken or a page is opened.
    if (r.righe.isEmpty()) return out;
    // Falling order of negative amounts puts the smallest payment first: -2.50 comes before -4.00.
    // Being stable, the sort leaves equal amounts in the order they were read.
    std::stable_sort(r.righe.begin(), r.righe.end(),
                     [](const SaleLine& a, const SaleLine& b) { return a.totrig > b.totrig; });
    const IntestazioneRicevuta h = intestazioneRicevuta(db, key.codutente, logo).value_or(IntestazioneRicevuta{logo});

    // The number and the marks stand only when the print went out.
    Transaction tx(db);
    const QString serie =
        scalar(db, u"SELECT numeratore FROM tipodoc WHERE coddoc = :c"_s, {{u"c"_s, kTipoUsato}}).toString().trimmed();
    NumberCounters counters = NumberCounters::documents(db);
    const CounterKey counter{key.codutente, serie, key.anno};
    // Without a series the counter is not touched. A missing series and a missing counter end in
    // the same outcome and differ only in the message.
    const std::optional<qint32> numero = serie.isEmpty() ? std::nullopt : counters.take(counter);
    if (!numero) {
        out.esito = EsitoRicevuta::Esito::NumeroMancante;
        out.message = serie.isEmpty() ? kSerieMancante : counters.missingMessage(counter);
        return out;
    }
    // The number is in out before printing starts, so it is also set when the print fails; esito
    // tells whether the receipt went out.
    r.numero = out.numero = *numero;
    // The numero bound here is that of the sale in key, not the receipt number just taken. The
    // update marks the used lines of that sale with bflag2 'C' inside the open transaction.
    run(db,
        u"UPDATE venmot SET bflag2 = 'C' WHERE codute = :codutente AND bannoc = :anno AND bnumer = :numero "
        "AND usato = 'U'"_s,
        keyValues(key));
    Page page(device);
    stampaRicevutaUsato(page, h, r);
    // On a failed print the function returns without the commit, so neither the number taken nor
    // the marks are kept.
    if (ended(page, out).ok) tx.commit();
    return out;
}

// ---- Voucher receipt --------------------------------------------------------------

void stampaRicevutaBuono(Page& page, const IntestazioneRicevuta& h, const RicevutaBuono& r)
{
    static const QString notice[] = {u"Il libro prenotato rimarra' disponibile in libreria  "_s,
                                     u"per 10 giorni a partire dall'invio dell'email"_s,
                                     u"di avviso dell'arrivo del testo in libreria. "_s,
                                     u"Al momento del ritiro del testo prenotato, non è "_s,
                                     u"necessario rispettare la fila in atto,ma recandosi al banco "_s,
                                     u"con questa ricevuta in vista, avrete la priorità di servizio."_s,
                                     u"La restituzione dell'acconto avviene esclusivamente"_s,
                                     u"presentando la ricevuta."_s};
    setUp(page);
    testap2(page, h, u" Prenotazione Nr.  "_s + u' ' + QString::number(r.numero) + u"  Del  "_s + r.data, r.cliente);
    Body body(page);
    for (const QString& line : notice) body.at(10, 5, line);
    // The total uses the discounted price, not the cover price. Two copies at 9.50 make 19.00, and
    // a deposit of 5.00 leaves 14.00 to pay.
    const Currency totale = r.przsco * r.quantita;
    body.at(30, 5, u"Codice testo:"_s, 120, r.articoli);
    body.at(10, 5, u"Titolo      :"_s, 120, r.descrizione);
    body.at(10, 5, u"Autore..............:"_s, 120, r.autorev);
    body.at(10, 5, u"Editore.............:"_s, 120, r.editorev);
    body.at(10, 5, u"Nr.copie............:"_s, 120, numberItem(r.quantita));
    body.at(10, 5, u"Prezzo copertina....:"_s, 200, importo(r.prezzo) + u" €  (*)"_s);
    body.at(10, 5, u"Prezzo scontato...:"_s, 200, importo(r.przsco) + u" €"_s);
    // From here to the end the text is larger and bold; nothing sets it back, as these are the
    // last items of the document.
    page.setFontSize(10);
    page.setBold(true);
    body.at(10, 5, u"Totale Importo...:"_s, 200, importo(totale) + u" € "_s);
    body.at(10, 5, u"Acconto..........:"_s, 200, importo(r.acconto) + u" € "_s);
    body.at(10, 5, u"Totale da saldare:"_s, 200, importo(totale - r.acconto) + u" €"_s);
    body.at(10, 5, u"Note............:"_s, 200, r.settorev);
    body.at(10, 5, u"(*) Il prezzo indicato può subire modifiche"_s);
}

std::optional<RicevutaBuono> leggiRicevutaBuono(Database& db, qint16 codute, qint16 anno, qint32 numero)
{
    Query q = run(db,
                  u"SELECT articoli, descrizione, autorev, editorev, quantita, prezzo, przsco, acconto, settorev "
                  "FROM abbuoni WHERE codute = :codute AND bannoc = :anno AND bnumer = :numero ORDER BY bns"_s,
                  {{u"codute"_s, codute}, {u"anno"_s, anno}, {u"numero"_s, numero}});
    // Only the first row in bns order is used, so the receipt shows a single title even if the
    // number has more rows.
    if (!q.next()) return std::nullopt;
    RicevutaBuono r;
    r.numero = numero;
    r.articoli = q.text(u"articoli"_s).trimmed();
    r.descrizione = q.text(u"descrizione"_s).trimmed();
    r.autorev = q.text(u"autorev"_s).trimmed();
    r.editorev = q.text(u"editorev"_s).trimmed();
    r.quantita = qint32(q.integer(u"quantita"_s));
    r.prezzo = q.currency(u"prezzo"_s);
    r.przsco = q.currency(u"przsco"_s);
    r.acconto = q.currency(u"acconto"_s);
    r.settorev = q.text(u"settorev"_s).trimmed();
    return r;
}

// Needs no transaction, because it only reads: the number is the booking's own, so the same
// receipt can be printed again.
EsitoRicevuta stampaRicevutaBuono(Database& db, PageDevice& device, qint16 codute, qint16 anno, qint32 numero,
                                  const QString& logo, const QString& data, const QString& cliente)
{
    EsitoRicevuta out;
    std::optional<RicevutaBuono> r = leggiRicevutaBuono(db, codute, anno, numero);
    // An unknown booking returns here, before a page is opened on the device.
    if (!r) return out;
    // The date and the customer are not among the fields read from abbuoni, so they come from the
    // caller and must be set before drawing.
    r->data = data;
    r->cliente = cliente;
    const IntestazioneRicevuta h = intestazioneRicevuta(db, codute, logo).value_or(IntestazioneRicevuta{logo});
    Page page(device);
    stampaRicevutaBuono(page, h, *r);
    // The returned report is not needed, as there is nothing to commit; the outcome and any error
    // message are already in out.
    ended(page, out);
    out.numero = numero;
    return out;
}

} // namespace Sales
