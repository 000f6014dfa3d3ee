/*
 * Reads ledger rows from the database, looks up the customers and agents they name, and draws them
 * as a paged list with totals. The results of righe and anagrafiche are what stampa takes; it
 * gathers the rows by customer and hands them to a Stampa object. Its run walks them once, a
 * change of codclifor closing one block and opening the next. The drawing methods share the page's
 * cursor and stampa_y, so the order in which they are called decides where each line falls.
 */
#include "accounting/ledgerprint.h"

#include <QHash>

#include "accounting/journalprint.h"
#include "db/query.h"
#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Accounting::LedgerPrint {

namespace {

const QString kCourier = u"courier new"_s;

QString data(QDate d)
{
    return dateItem(d);
}

QString rtrim(QString s)
{
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

class Stampa {
public:
    // Page, heading and lookups are held by reference and must outlive the object; stampa uses it
    // as a temporary within one call.
    Stampa(Page& page, const Testata& t, const Anagrafiche& a) : p(page), t_(t), a_(a) {}

    // Expects each customer's rows side by side: a customer coming back later would get a second
    // block with totals started afresh.
    void run(const QList<Riga>& rows)
    {
        p.setScale(450, 650);
        p.setFontName(kCourier);
        p.setPenWidth(1);
        testap();
        // Marks that a block has begun; comparing numbers alone would miss a first row whose
        // codclifor is 0, the starting value of `cliente`.
        bool open = false;
        qint32 cliente = 0;
        for (const Riga& r : rows) {
            if (!open || r.codclifor != cliente) {
                // The old block's totals must be printed before dare_ and avere_ are cleared
                // below.
                if (open) totaliCliente(u"Totale Cliente"_s, 0);
                cliente = r.codclifor;
                intestazione(r);
                open = true;
                dare_ = avere_ = Currency();
            }
            item(r);
            dare_ += r.importo;
            avere_ += r.saldato;
            totDare_ += r.importo;
            totAvere_ += r.saldato;
            // With a collection the balance goes on the collection's line, otherwise on the item's
            // own. An importo of 100 with 40 in saldato prints 100, then a second line with 40 and
            // the rest, 60.
            if (!r.saldato.isZero()) {
                check();
                incasso(r);
                nota(r);
            } else {
                // Uses the height item stored, so the balance lands on the same line as the
                // amount.
                amount(380, itemY_, r.importo - r.saldato);
                nota(r);
                check();
            }
        }
        if (open) totaliCliente(u"Totali Cliente"_s, 2);
        totaliStampa();
    }

private:
    void at(double x, double y, const QString& text)
    {
        p.moveTo(x, y);
        p.print(text);
    }
    void amount(double base, double y, Currency value)
    {
        // The cell supplies both the text and the offset to add to the column's base, so callers
        // pass the same base whatever the amount.
        const Accounting::JournalPrint::AmountCell c = Accounting::JournalPrint::amountCell(value);
        at(base + c.offset, y, c.campo_importo_stampa);
    }
    // Reloads stampa_y from the page's cursor and breaks the page from 620 on: 619 stays, 620 goes
    // over. The page number is raised before testap, which prints it.
    void check()
    {
        stampa_y = wholeUnits(p.currentY());
        if (stampa_y < 620) return;
        p.newPage();
        ++pagina_;
        testap();
    }

    // Draws the heading and leaves the state the rows rely on: size 8, not bold, pen width 1, and
    // stampa_y at the top of the caption band.
    void testap()
    {
        p.moveTo(10, 20);
        p.box(10, 25, 130, 45);
        p.setFontSize(10);
        p.setBold(false);
        at(30, 30, data(t_.oggi) + u"   "_s + numberItem(pagina_));
        p.box(130, 25, 300, 45);
        p.setFontName(kCourier);
        p.setFontSize(14);
        p.setBold(true);
        at(135, 30, u"PARTITARIO CLIENTI"_s);
        p.box(300, 25, 430, 45);
        p.setFontSize(10);
        // Padded or cut to exactly 30 characters.
        p.printWhole(302, 30, 428, t_.societa.leftJustified(30).left(30));
        p.printLine();
        p.setBold(false);
        p.printLine();
        p.setCurrentX(10);
        p.printLine(u"Periodo dal:  "_s + data(t_.dal) + u"  Al:  "_s + data(t_.al));
        // The caption band hangs from the cursor, so it moves with whatever is printed above it.
        const double top = p.currentY() + 5;
        p.setFontSize(8);
        p.setBold(true);
        p.setPenWidth(3);
        p.line(10, top, 430, top);
        p.line(10, top + 15, 430, top + 15);
        const std::pair<double, QString> captions[] = {
            {12, u"Anno"_s},      {32, u"Nr.Par."_s},  {77, u"Nr.doc."_s},   {122, u"Data doc."_s}, {167, u"Tipo"_s},
            {212, u"Data sc."_s}, {267, u" D a r e "_s}, {322, u"A v e r e"_s}, {377, u"S a l d o"_s}};
        for (const auto& [x, caption] : captions) at(x, top + 2, caption);
        p.printLine();
        p.setBold(false);
        p.setPenWidth(1);
        // The band's top, not its foot: intestazione adds 15 and then 2, which puts the first
        // customer at top + 17, just under the lower rule at top + 15.
        stampa_y = wholeUnits(top);
    }

    void intestazione(const Riga& r)
    {
        // A customer absent from the lookup still gets a header, with the number and name from the
        // row but no address or telephone.
        const auto c = a_.clienti.constFind(r.codclifor);
        // A row without agent prints none.
        const qint32 agente = r.agente;
        stampa_y += 15;
        p.setBold(true);
        p.moveTo(2, stampa_y + 2);
        // Name, street, postcode and town apart, so "Piazza Galvani 1" and
        // "40124" never read as one number.
        QStringList pezzi{numberItem(r.codclifor), r.cliente.left(25)};
        if (c != a_.clienti.constEnd())
            pezzi << u"  "_s + c->indirizzo.left(25) << u"  "_s + c->cap
                  << u" "_s + c->citta.left(15) + u" "_s + c->provincia;
        if (agente != 0) {
            const QString telefono = c != a_.clienti.constEnd() ? u"  "_s + c->telefono1 : QString();
            // The telephone travels with the agent, so a customer without an agent prints neither.
            // An agent number with no description leaves the label followed by nothing.
            pezzi << telefono + u"  Ag.:  "_s + a_.agenti.value(agente);
        }
        // The whole line on the page: smaller when long.
        const double size = p.font().size;
        while (p.font().size > 4 && 2 + p.textWidth(pezzi.join(QString())) > 448) p.setFontSize(p.font().size - 0.5);
        for (const QString& pezzo : pezzi) p.print(pezzo);
        p.setFontSize(size);
        if (agente != 0) p.printLine();
        check();
        p.setBold(false);
    }

    // Draws the due item ten units below the cursor, without its balance: run decides whether that
    // belongs here or on the collection's line, and itemY_ keeps the height for it.
    void item(const Riga& r)
    {
        const double y = p.currentY() + 10;
        stampa_y = wholeUnits(y);
        itemY_ = y;
        at(10, y, numberItem(r.annopa));
        at(35, y, rtrim(r.numpa));
        at(80, y, rtrim(r.nrdoc));
        at(120, y, data(r.datadoc));
        if (!r.tipodoc.trimmed().isEmpty()) {
            at(160, y, rtrim(r.tipodoc));
            // Of the values of pagato, "Re" alone is shown, and then just beside a document type
            // that is not blank.
            if (r.pagato == u"Re") at(200, y, r.pagato);
        }
        at(210, y, data(r.datasca));
        amount(260, y, r.importo);
    }

    // Repeats the item's year and numbers so the collection can be read by itself, with datapag
    // where the item has its due date.
    void incasso(const Riga& r)
    {
        const double y = p.currentY() + 10;
        stampa_y = wholeUnits(y);
        at(10, y, numberItem(r.annopa));
        at(35, y, rtrim(r.numpa));
        at(80, y, rtrim(r.nrdoc));
        at(120, y, data(r.datadoc));
        at(160, y, u"INCASSO"_s);
        at(210, y, data(r.datapag));
        amount(330, y, r.saldato);
        const Currency resto = r.importo - r.saldato;
        // A settled item shows no balance, while one collected beyond its amount shows a negative
        // one: 100 less 120 prints -20.
        if (!resto.isZero()) amount(380, y, resto);
    }

    // Counts on stampa_y still holding the height of the item or collection just drawn, which is
    // why run calls it before any further check.
    void nota(const Riga& r)
    {
        if (r.note.trimmed().isEmpty()) return;
        // Below the line above it, not on its foot.
        stampa_y += 7;
        at(35, stampa_y, rtrim(r.note));
    }

    // `d` lowers the label alone; the amounts and the rule stay at the block's own height.
    void totaliCliente(const QString& label, int d)
    {
        const double y = p.currentY() + 15;
        stampa_y = wholeUnits(y);
        p.setBold(true);
        p.moveTo(150, y + d);
        p.printLine(label);
        amount(270, y, dare_);
        amount(330, y, avere_);
        amount(380, y, dare_ - avere_);
        p.line(10, y + 10, 430, y + 10);
        check();
        p.setBold(false);
    }

    // Also runs for an empty list, which then gives one page with the heading and zero totals.
    void totaliStampa()
    {
        const double tY = p.currentY();
        p.setPenWidth(3);
        const double y = tY + 15;
        stampa_y = wholeUnits(y);
        p.setBold(true);
        at(150, y + 3, u"TOTALI STAMPA"_s);
        p.line(10, y, 430, y);
        amount(270, y + 3, totDare_);
        amount(330, y + 3, totAvere_);
        amount(380, y + 3, totDare_ - totAvere_);
        p.line(10, y + 15, 430, y + 15);
    }

    Page& p;
    const Testata& t_;
    const Anagrafiche& a_;
    int pagina_ = 1;
    // The last line's height in whole units; changing it does not move the page's cursor.
    int stampa_y = 0;
    double itemY_ = 0;
    // The first pair is cleared at each new customer, the second adds up over the whole print.
    Currency dare_, avere_, totDare_, totAvere_;
};

} // namespace

// The query must return all the columns named here; the conversions narrow codclifor and agente to
// 32 bits and annopa to 16.
QList<Riga> righe(Database& db, const Accounting::Journal::RowsQuery& query)
{
    Query q(db, query.sql);
    q.bind(query.values).exec();
    QList<Riga> rows;
    while (q.next()) {
        Riga r;
        r.codclifor = qint32(q.integer(u"codclifor"_s));
        r.agente = qint32(q.integer(u"agente"_s));
        r.cliente = q.text(u"Cliente"_s);
        r.annopa = qint16(q.integer(u"annopa"_s));
        r.numpa = q.text(u"numpa"_s);
        r.nrdoc = q.text(u"NrDoc"_s);
        r.datadoc = q.date(u"DataDoc"_s);
        r.tipodoc = q.text(u"tipodoc"_s);
        r.pagato = q.text(u"Pagato"_s);
        r.datasca = q.date(u"DataSca"_s);
        r.importo = q.currency(u"Importo"_s);
        r.saldato = q.currency(u"Saldato"_s);
        r.datapag = q.date(u"Datapag"_s);
        r.note = q.text(u"Note"_s);
        rows.append(r);
    }
    return rows;
}

// Two query objects are bound anew for each key not yet in the hashes, so repeated customers cost
// no further read. A key without a record is not stored, and the printing copes with its absence.
Anagrafiche anagrafiche(Database& db, const QList<Riga>& rows)
{
    Anagrafiche a;
    Query c(db, u"SELECT indirizzo, cap, citta, provincia, telefono1 FROM clienti WHERE codcliente = :k"_s);
    Query g(db, u"SELECT dscagente FROM agenti WHERE codage = :k"_s);
    for (const Riga& r : rows) {
        if (!a.clienti.contains(r.codclifor)) {
            c.bind(u"k"_s, r.codclifor).exec();
            if (c.next())
                a.clienti.insert(r.codclifor, {c.text(u"indirizzo"_s), c.text(u"cap"_s), c.text(u"citta"_s),
                                               c.text(u"provincia"_s), c.text(u"telefono1"_s)});
        }
        if (r.agente != 0 && !a.agenti.contains(r.agente)) {
            g.bind(u"k"_s, r.agente).exec();
            if (g.next()) a.agenti.insert(r.agente, g.text(u"dscagente"_s));
        }
    }
    return a;
}

void stampa(Page& page, const Testata& t, const QList<Riga>& rows, const Anagrafiche& a)
{
    // One block a customer: the list may run by date across customers, so
    // each customer's rows are gathered where the first of them stands,
    // keeping the list's order inside the block.
    QList<qint32> order;
    // A hash keeps no usable order, so `order` remembers who came first: customers 7, 3, 7 come
    // out as 7, 7, 3.
    QHash<qint32, QList<Riga>> byCustomer;
    for (const Riga& r : rows) {
        auto it = byCustomer.find(r.codclifor);
        if (it == byCustomer.end()) {
            order.append(r.codclifor);
            it = byCustomer.insert(r.codclifor, {});
        }
        it->append(r);
    }
    QList<Riga> gathered;
    gathered.reserve(rows.size());
    for (qint32 c : order) gathered.append(byCustomer.value(c));
    Stampa(page, t, a).run(gathered);
}

} // namespace Accounting::LedgerPrint
