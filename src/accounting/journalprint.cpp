#include "accounting/journalprint.h"

#include "accounting/cashclosing.h"
#include "db/query.h"
#include "print/page.h"

#include <QSqlRecord>
#include <optional>

using namespace Qt::StringLiterals;

namespace Accounting::JournalPrint {

namespace {

const QString kAmountPattern = u"#,###,##0.00"_s;
const QString kTimes = u"times new roman"_s;
const QString kSans = u"MS sans serif"_s;

// A total: its text right-aligned in 14 characters, never cut.
QString totale(Currency amount)
{
    return amount.format(kAmountPattern).rightJustified(14);
}

// Sets an amount into its column at y, whole before the column's end
// (smaller when long); nothing for 0. True when printed.
bool printAmount(Page& page, double x, double y, Currency amount, double right = 1e9)
{
    if (amount.isZero()) return false;
    const AmountCell cell = amountCell(amount);
    page.printWhole(x + cell.offset, y, right, cell.campo_importo_stampa);
    return true;
}

void textAt(Page& page, double x, double y, const QString& text)
{
    if (text.isEmpty()) return;
    page.moveTo(x, y);
    page.print(text);
}

// A row of the journal as the queries below name it; the columns are found
// once per query, not once per row.
class LettoreRighe {
public:
    explicit LettoreRighe(Query& q) : q_(q)
    {
        const QSqlRecord rec = q.raw().record();
        for (const char* name : {"datare", "codpnota", "nriga", "numdocumento", "datadocumento", "causale", "gruppo",
                                 "conto", "sottoco", "descrizione", "note", "importod", "importoa"})
            at_.append(rec.indexOf(QString::fromLatin1(name)));
    }
    Riga riga() const
    {
        Riga r;
        r.datare = dateFromVariant(v(0));
        r.codpnota = qint32(v(1).toLongLong());
        r.nriga = qint16(v(2).toLongLong());
        r.numdocumento = v(3).toString().trimmed();
        r.datadocumento = dateFromVariant(v(4));
        r.causale = qint16(v(5).toLongLong());
        r.gruppo = qint16(v(6).toLongLong());
        r.conto = qint16(v(7).toLongLong());
        r.sottoco = qint32(v(8).toLongLong());
        r.descrizione = v(9).toString();
        r.note = v(10).toString();
        r.importod = currencyFromVariant(v(11));
        r.importoa = currencyFromVariant(v(12));
        return r;
    }

private:
    QVariant v(int i) const { return at_[i] < 0 ? QVariant() : q_.value(at_[i]); }
    Query& q_;
    QList<int> at_;
};

QList<Riga> righe(Query& q)
{
    QList<Riga> rows;
    const LettoreRighe read(q);
    while (q.next()) rows.append(read.riga());
    return rows;
}

const QString kRowColumns = u"datare, codpnota, nriga, numdocumento, datadocumento, causale, gruppo, conto, sottoco, "
                            "descrizione, note, importod, importoa"_s;

} // namespace

int columnOffset(int wholeCharacters)
{
    static const int table[] = {2, 2, 0, -3, -4, -5, -4};
    return wholeCharacters >= 0 && wholeCharacters < 7 ? table[wholeCharacters] : 0;
}

AmountCell amountCell(Currency amount)
{
    AmountCell c;
    c.offset = columnOffset(int(QString::number(amount.wholeFloor()).size()));
    c.campo_importo_stampa = amount.format(kAmountPattern).rightJustified(11);
    return c;
}

int estimatedPages(int rows)
{
    // rows / 30 to the nearest, a half to the even neighbour.
    const int whole = rows / 30;
    const int rest = rows % 30;
    int rounded = whole;
    if (rest > 15 || (rest == 15 && whole % 2 == 1)) rounded = whole + 1;
    return rounded + 1;
}

Causali causali(Database& db)
{
    Causali c;
    Query q(db, u"SELECT codcau, dsccausale FROM pcausa"_s);
    q.exec();
    while (q.next()) c.insert(qint16(q.integer(u"codcau"_s)), q.text(u"dsccausale"_s));
    return c;
}

QString descrizioneCausale(const Causali& causes, qint16 causale)
{
    return causale == 0 ? QString() : causes.value(causale);
}

QList<Riga> righeRegistrazione(Database& db, const Accounting::Journal::Registration& reg)
{
    Query q(db, u"SELECT "_s + kRowColumns
                    + u" FROM pnota WHERE codutente = :c AND codpnota = :n AND datare = :d AND tipoiva = ' ' "
                      "ORDER BY nriga"_s);
    q.bind(u"c"_s, reg.company).bind(u"n"_s, reg.number).bind(u"d"_s, reg.date).exec();
    return righe(q);
}

QList<Riga> righeSelezione(Database& db, qint16 company, const Accounting::Journal::Selection& sel)
{
    const Accounting::Journal::RowsQuery rq = Accounting::Journal::selectionRows(company, sel);
    Query q(db, rq.sql);
    q.bind(rq.values).exec();
    return righe(q);
}

Cassa righeCassa(Database& db, qint16 company, QDate day, const Accounting::CashClosing::Account& cassa)
{
    Cassa c;
    // Each registration's line is its first row; its amounts are what it
    // moved in the drawer, as the cash closing reads it.
    QHash<qint32, Accounting::CashClosing::Movement> mossi;
    bool chiusa = false;
    for (const Accounting::CashClosing::Movement& m : Accounting::CashClosing::movements(db, company, day, cassa)) {
        mossi.insert(m.codpnota, m);
        chiusa = chiusa || m.chiusura;
    }
    // The closing's float entry moves no cash (the float is in the drawer
    // since the days before): its line shows the float the closing counted.
    std::optional<Currency> fondo;
    if (chiusa)
        if (const auto s = Accounting::CashClosing::stored(db, company, day)) fondo = s->figures.fondoi;
    Query q(db, u"SELECT "_s + kRowColumns
                    + u" FROM pnota WHERE codutente = :c AND datare = :d AND tipoiva = ' ' "
                      "ORDER BY codpnota, nriga"_s);
    q.bind(u"c"_s, company).bind(u"d"_s, day).exec();
    const LettoreRighe read(q);
    while (q.next()) {
        Riga r = read.riga();
        if (!c.righe.isEmpty() && c.righe.last().codpnota == r.codpnota) continue;
        const Accounting::CashClosing::Movement m = mossi.value(r.codpnota);
        r.importod = m.entrate;
        r.importoa = m.uscite;
        if (fondo && m.chiusura && r.causale == Accounting::CashClosing::kCausaleFondo) {
            r.importod = *fondo;
            r.importoa = Currency();
            fondo.reset();
        }
        c.righe.append(r);
    }
    c.registrazioni = int(c.righe.size());
    // The day's instalments, without amounts: their cash is on their
    // collections' lines.
    Query s(db, u"SELECT z.datadocumento, z.codclifor, z.ragsoc, z.numdocumento, z.tipodoc FROM scadenze z "
                "WHERE z.codutente = :c AND z.datadocumento = :d AND z.tipmov = 'C' ORDER BY z.codscadenza"_s);
    s.bind(u"c"_s, company).bind(u"d"_s, day).exec();
    while (s.next()) {
        Riga r;
        r.datare = s.date(u"datadocumento"_s);
        r.codpnota = 1;
        r.nriga = 1;
        r.gruppo = 10;
        r.conto = 10;
        r.sottoco = qint32(s.integer(u"codclifor"_s));
        r.descrizione = s.text(u"ragsoc"_s);
        r.numdocumento = s.text(u"numdocumento"_s).trimmed();
        r.datadocumento = r.datare;
        r.causale = s.text(u"tipodoc"_s).startsWith(u"DDTVEN"_s) ? 51 : 1;
        c.righe.append(r);
    }
    return c;
}

QString contoStampa(qint16 gruppo, qint16 conto, qint32 sottoco)
{
    const auto two = [](qint64 n) { return QString::number(n).rightJustified(2, u'0').left(2); };
    QString s = sottoco <= 99999 ? QString::number(sottoco).rightJustified(6, u'0') : QString::number(sottoco);
    return two(gruppo) + u'.' + two(conto) + u'.' + s.leftJustified(6).left(6);
}

// --- The registration ---------------------------------------------------------------

namespace {

struct Colonna {
    double x1, x2;
    QString titolo;
};

// Column titles: boxes side by side from y to y + 15, each title 2 units
// in and whole inside its box (smaller when long).
void titoli(Page& page, double y, const QList<Colonna>& columns)
{
    for (const Colonna& c : columns) {
        page.box(c.x1, y, c.x2, y + 15);
        page.printWhole(c.x1 + 2, y + 2, c.x2 - 1, c.titolo);
        page.printLine();
    }
}

// A text cut where its column ends; nothing for an empty one.
void cutAt(Page& page, double x, double y, double right, const QString& text)
{
    if (!text.isEmpty()) page.printCut(x, y, right, text);
}

// A number or code whole before its column's end (smaller when long).
void wholeAt(Page& page, double x, double y, double right, const QString& text)
{
    if (!text.isEmpty()) page.printWhole(x, y, right, text);
}

// The title band every page begins with: the date, the title and the
// company in three boxes from y 15 to 35; the title's font stays set.
struct Intestazione {
    double dateX;
    QString data;
    QString fontName;
    QString titolo;
    double mid, right;   // the title's box ends at mid, the company's at right
    QString societa;
};
void intestazione(Page& page, const Intestazione& h)
{
    page.setPenWidth(3);
    page.moveTo(10, 10);
    const int top = wholeUnits(page.currentY()) + 5;
    page.setFontSize(10);
    page.setBold(false);
    page.box(2, top, 100, top + 20);
    page.moveTo(h.dateX, 20);
    page.print(h.data);
    page.setFontName(h.fontName);
    page.setFontSize(14);
    page.setBold(true);
    page.box(100, top, h.mid, top + 20);
    page.moveTo(125, 20);
    page.print(h.titolo);
    page.setFontSize(10);
    page.box(h.mid, top, h.right, top + 20);
    page.moveTo(h.mid + 5, 20);
    page.printLine(h.societa);
}

// The second band, 10 below the first: what is printed, and the page number.
void bandaPagina(Page& page, double mid, double right, const QString& testo, double pageX, int pagina)
{
    const int t2 = wholeUnits(page.currentY()) + 10;
    page.box(2, t2, mid, t2 + 15);
    page.moveTo(17, t2 + 2);
    page.printLine(testo);
    page.box(mid, t2, right, t2 + 15);
    page.moveTo(pageX, t2 + 2);
    page.printLine(u"Pag. "_s + numberItem(pagina));
}

const QList<Colonna> kColonneRegistrazione{
    {2, 30, u"Nr.seq."_s},      {30, 70, u"Nr. Doc."_s},    {70, 120, u"Data doc."_s}, {120, 180, u"Causale"_s},
    {180, 290, u"Descrizione"_s}, {290, 390, u" N o t e "_s}, {390, 445, u" Dare "_s},   {445, 500, u" Avere "_s}};

// The header and the column frame of a page; returns the frame's top.
int testataRegistrazione(Page& page, const TestataRegistrazione& t, int pagina)
{
    intestazione(page, {27, dateItem(t.oggi), kTimes, u"PRIMA NOTA NON IVA"_s, 345, 500, t.societa.left(25)});
    bandaPagina(page, 345, 500,
                u"Registrazione Nr. "_s + u"   "_s + numberItem(t.numero) + u"   "_s + u" Del "_s + dateItem(t.data), 385,
                pagina);
    const int t3 = wholeUnits(page.currentY()) + 10;
    page.setFontSize(8);
    titoli(page, t3, kColonneRegistrazione);
    const int f = t3 + 15;
    for (const Colonna& c : kColonneRegistrazione) page.box(c.x1, f, c.x2, f + 550);
    page.setBold(false);
    page.setPenWidth(1);
    return f;
}

} // namespace

void stampaRegistrazione(Page& page, const TestataRegistrazione& t, const QList<Riga>& rows, const Causali& causes)
{
    page.setScale(520, 680);
    int pagina = 1;
    int y = testataRegistrazione(page, t, pagina);
    int righe = 0;
    Currency dare, avere;
    for (const Riga& r : rows) {
        page.setFontSize(8);
        page.setBold(false);
        y += 7;
        textAt(page, 5, y, numberItem(r.nriga));
        textAt(page, 35, y, r.numdocumento);
        ++righe;
        textAt(page, 75, y, dateItem(r.datadocumento));
        cutAt(page, 125, y, 178, descrizioneCausale(causes, r.causale).left(15));
        cutAt(page, 185, y, 288, r.descrizione.left(27));
        cutAt(page, 295, y, 388, r.note.left(30));
        printAmount(page, 395, y, r.importod);
        printAmount(page, 450, y, r.importoa);
        dare += r.importod;
        avere += r.importoa;
        if (righe == 70) {
            page.newPage();
            y = testataRegistrazione(page, t, ++pagina);
            righe = 0;
        }
    }
    page.setFontSize(10);
    page.setBold(false);
    page.setPenWidth(1);
    page.box(2, 625, 70, 645);
    textAt(page, 4, 627, u" T O T A L I "_s);
    page.box(70, 625, 390, 645);
    page.box(390, 625, 445, 645);
    page.moveTo(392, 627);
    page.printLine(dare.format(kAmountPattern));
    page.box(445, 625, 500, 645);
    page.moveTo(447, 627);
    page.printLine(avere.format(kAmountPattern));
}

// --- The selection ---------------------------------------------------------------------

namespace {

// The lowest top of a row of the selection and of the day's cash.
constexpr int kFondoSelezione = 630;

const QList<Colonna> kColonneSelezione{
    {2, 40, u"Data Reg."_s},    {40, 70, u"Nr. oper."_s},    {70, 85, u"Riga"_s},          {85, 115, u"Nr. Doc."_s},
    {115, 155, u"Data doc."_s}, {155, 195, u"Causale"_s},    {195, 245, u"Gr.Co.Sottoc."_s}, {245, 355, u"Descrizione"_s},
    {355, 400, u" Entrate "_s}, {400, 445, u" Uscite "_s}};

// The header of a page; returns E, where the header ends.
int testataSelezione(Page& page, const TestataSelezione& t, int pagina)
{
    intestazione(page, {27, dateItem(t.oggi), kSans, u"  PRIMA NOTA  "_s, 300, 445, t.societa.left(25)});
    bandaPagina(page, 300, 440, u"Selezione Movimenti dal "_s + dateItem(t.dal) + u" Al "_s + dateItem(t.al), 360,
                pagina);
    const int t3 = wholeUnits(page.currentY()) + 10;
    page.setFontSize(8);
    titoli(page, t3, kColonneSelezione);
    page.setBold(false);
    page.setPenWidth(1);
    return wholeUnits(page.currentY());
}

// The totals band from y + 10 to y + 30; on a new page when it would pass
// the page's foot.
// newHeader draws the next page's header and gives the y after it.
template <class Header>
void totali(Page& page, int y, const Header& newHeader, const QList<Colonna>& cells)
{
    if (y + 30 > 650) {
        page.newPage();
        y = newHeader();
    }
    page.setFontSize(10);
    page.setBold(true);
    page.setPenWidth(1);
    for (const Colonna& c : cells) {
        page.box(c.x1, y + 10, c.x2, y + 30);
        textAt(page, c.x1 + 2, y + 12, c.titolo);
    }
}

} // namespace

void stampaSelezione(Page& page, const TestataSelezione& t, const QList<Riga>& rows, const Causali& causes)
{
    page.setScale(450, 650);
    int pagina = 1;
    int e = testataSelezione(page, t, pagina);
    int y = e + 2;
    int righe = 0;
    Currency dare, avere;
    const auto nuovaPagina = [&] {
        page.newPage();
        e = testataSelezione(page, t, ++pagina);
        righe = 0;
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Riga& r = rows[i];
        page.setFontSize(8);
        page.setBold(false);
        const bool separa = i > 0 && r.datare != rows[i - 1].datare;
        // A row whose top would pass 630 opens the next page, its separator
        // at the top of it.
        if (righe > 0 && y + (separa ? 7 : 0) + 10 > kFondoSelezione) {
            nuovaPagina();
            y = e + 2;
        }
        if (separa) {
            page.line(5, y + 7, 440, y + 7);
            y += 7;
            if (++righe == 60) {
                nuovaPagina();
                y = e;
            }
        }
        const int top = y + 10;
        textAt(page, 6, top, dateItem(r.datare));
        wholeAt(page, 46, top, 69, numberItem(r.codpnota));
        wholeAt(page, 75, top, 84, numberItem(r.nriga));
        wholeAt(page, 90, top, 114, r.numdocumento);
        ++righe;
        textAt(page, 120, top, dateItem(r.datadocumento));
        cutAt(page, 155, top, 194, descrizioneCausale(causes, r.causale).left(12));
        wholeAt(page, 200, top, 244, contoStampa(r.gruppo, r.conto, r.sottoco));
        cutAt(page, 245, top, 354, r.descrizione.left(30));
        printAmount(page, 365, top, r.importod, 399);
        printAmount(page, 410, top, r.importoa, 444);
        dare += r.importod;
        avere += r.importoa;
        y = top;
    }
    totali(page, y, [&] { return testataSelezione(page, t, ++pagina) + 2; },
           {{2, 60, u" T O T A L I "_s},
            {60, 185, u"D A R E = "_s + totale(dare)},
            {185, 310, u"A V E R E  = "_s + totale(avere)},
            {310, 440, u"S B I L A N C I O = "_s + totale(dare - avere)}});
}

// --- The day's cash ----------------------------------------------------------------------

namespace {

const QList<Colonna> kColonneCassa{{2, 20, u"Riga"_s},         {20, 60, u"Nr. Doc."_s},     {60, 100, u"Data doc."_s},
                                   {100, 165, u"Causale"_s},   {165, 335, u"Descrizione"_s}, {335, 390, u" Entrate "_s},
                                   {390, 445, u" Uscite "_s}};

// The header of a page; returns the y the body starts from.
int testataCassa(Page& page, const TestataCassa& t, int pagina)
{
    intestazione(page, {12, dateItem(t.oggi) + u" P. "_s + numberItem(pagina), kSans,
                        u"  PRIMA NOTA  DEL "_s + dateItem(t.giorno), 300, 445, t.societa.leftJustified(25).left(25)});
    const int y = wholeUnits(page.currentY()) + 10;
    page.setFontSize(8);
    titoli(page, y, kColonneCassa);
    page.setBold(false);
    page.setPenWidth(1);
    return wholeUnits(page.currentY()) + 2;
}

} // namespace

void stampaCassa(Page& page, const TestataCassa& t, const QList<Riga>& rows, const Causali& causes)
{
    page.setScale(450, 650);
    int pagina = 1;
    int y = testataCassa(page, t, pagina);
    Currency entrate, uscite;
    bool primaDellaPagina = true;
    for (const Riga& r : rows) {
        page.setFontSize(8);
        page.setBold(false);
        // A row whose top would pass 630 opens the next page.
        if (!primaDellaPagina && y + 10 > kFondoSelezione) {
            page.newPage();
            y = testataCassa(page, t, ++pagina);
        }
        primaDellaPagina = false;
        const int top = y + 10;
        wholeAt(page, 6, top, 19, numberItem(r.codpnota));
        wholeAt(page, 25, top, 59, r.numdocumento);
        textAt(page, 65, top, dateItem(r.datadocumento));
        cutAt(page, 100, top, 164, descrizioneCausale(causes, r.causale).left(20));
        cutAt(page, 165, top, 334, r.descrizione.left(45));
        if (printAmount(page, 335, top, r.importod)) entrate += r.importod;
        if (printAmount(page, 400, top, r.importoa)) uscite += r.importoa;
        y = top;
    }
    totali(page, y, [&] { return testataCassa(page, t, ++pagina); },
           {{2, 60, u" T O T A L I "_s},
            {60, 185, u"ENTRATE = "_s + totale(entrate)},
            {185, 305, u"USCITE  = "_s + totale(uscite)},
            {305, 445, u"Saldo Cassa Finale = "_s + totale(entrate - uscite)}});
}

} // namespace Accounting::JournalPrint
