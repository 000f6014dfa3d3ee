/*
 * Turns a period's sales documents into a fixed-width journal and a matching customers file, as
 * one all-or-nothing run. The run clears the customer marks, then reads invoices and credit notes
 * and, if asked, delivery notes, building for each row a Document with its Line list. Writer
 * rejects a document that does not fit the layout, or appends its records and advances the shared
 * line count that numbers the next one. The customers of written documents are gathered in a set,
 * marked in the database and read back through those marks to make the second file. Marks must
 * therefore be set before the customers are read, and the transaction commits only after both
 * files are in place.
 */
#include "accounting/journalexport.h"

#include "accounting/fixedrecord.h"
#include "accounting/resultcolumns.h"
#include "core/boxvalues.h"
#include "core/textconv.h"
#include "db/query.h"
#include "db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace Accounting::JournalExport {

namespace {

using F = Accounting::FixedRecord;

// Positions 1-182, the same on every line of a document.
QList<F::Field> documentPart()
{
    // Fields are given by start position, counted from 1, and width, and they must follow on
    // without gap or overlap: the series at 15 is 2 wide, so the code starts at 17. The same value
    // may fill several places, as the date does at 37, 52, 60, 165 and 173.
    return {F::right(1, 6, u"recno"_s, u'0'), F::text(7, 4, u"year"_s), F::text(11, 4, u"year"_s),
            F::text(15, 2, u"series"_s), F::right(17, 15, u"code"_s), F::fixedText(32, u"1"_s),
            F::text(33, 4, u"year"_s), F::text(37, 8, u"date"_s), F::fixedText(45, u"EUR"_s),
            F::text(48, 4, u"year"_s), F::text(52, 8, u"date"_s), F::text(60, 8, u"date"_s),
            F::text(68, 50, u"desc"_s), F::fixedText(118, u"N"_s), F::right(119, 6, u"number"_s, u'0'),
            F::text(125, 2, u"mark"_s), F::text(127, 1, u"class"_s), F::fixedText(128, u"NN"_s),
            F::text(130, 2, u"ac"_s), F::fixedText(132, u"C"_s), F::fixedText(133, u"000000"_s),
            F::text(139, 2, u"fa"_s), F::fixedText(141, u"V"_s), F::fixedText(142, QString(18, u'0')),
            F::fixedText(160, u"EUR"_s), F::fixedText(163, u"1"_s), F::fixedText(164, u"1"_s),
            F::text(165, 8, u"date"_s), F::text(173, 8, u"date"_s), F::text(181, 2, u"series"_s)};
}

// Positions 183-217, then the tail of the kind of line.
Accounting::FixedRecord lineLayout(LineKind kind)
{
    QList<F::Field> f = documentPart();
    f += {F::right(183, 4, u"lineno"_s, u'0'), F::text(187, 2, u"pay"_s), F::text(189, 7, u"account"_s),
          F::text(196, 1, u"akind"_s), F::text(197, 10, u"a1"_s), F::text(207, 10, u"a2"_s),
          F::text(217, 1, u"side"_s)};
    switch (kind) {
    case LineKind::Customer:
        f += {F::blanks(218, 1), F::blanks(219, 26), F::text(245, 50, u"desc"_s)};
        return Accounting::FixedRecord(kCustomerLineLength, f);
    case LineKind::Vat:
        f += {F::blanks(218, 1), F::text(219, 5, u"vat"_s), F::blanks(224, 1), F::text(225, 10, u"taxable"_s),
              F::fixedText(235, u"00000,0000"_s)};
        return Accounting::FixedRecord(kVatLineLength, f);
    case LineKind::Revenue:
        f += {F::blanks(218, 26)};
        return Accounting::FixedRecord(kRevenueLineLength, f);
    case LineKind::DeliveryRevenue:
    case LineKind::DeliveryCounter:
        f += {F::blanks(218, 1), F::blanks(219, 26)};
        return Accounting::FixedRecord(kDeliveryLineLength, f);
    }
    return Accounting::FixedRecord(kRevenueLineLength, f);
}

// Returns a reference into a static table, so each layout is built once, on the first call, and
// the reference stays valid afterwards.
const Accounting::FixedRecord& layout(LineKind kind)
{
    // Indexed by the numeric value of LineKind, so the entries must stand in the order of the
    // enum. A new kind needs its entry here at the same position.
    static const Accounting::FixedRecord layouts[] = {lineLayout(LineKind::Customer), lineLayout(LineKind::Vat),
                                          lineLayout(LineKind::Revenue), lineLayout(LineKind::DeliveryRevenue),
                                          lineLayout(LineKind::DeliveryCounter)};
    return layouts[int(kind)];
}

// Both zeros fill the ten positions of an amount field. The plain one, without a comma, goes on
// customer and delivery revenue lines; the one with a comma goes on VAT, revenue and delivery
// counter lines.
const QString kZeroPlain = u"0000000000"_s;
const QString kZeroAmount = u"00000,0000"_s;

// An amount that does not fit becomes an empty string, which unfit() looks for to refuse the
// document before record() is called.
QString amountOrBlank(Currency v)
{
    return amountText(v).value_or(QString());
}

// The two amounts of a line by its kind and the document's kind.
std::pair<QString, QString> amounts(const Document& d, const Line& l)
{
    // A credit note has its amounts in the opposite columns from an invoice and with the sign
    // turned: a total of -100 goes out as "00100,0000" in the first column of the customer line,
    // where an invoice has its total in the second.
    const bool credit = d.kind == Kind::CreditNote;
    switch (l.kind) {
    case LineKind::Customer:
        return credit ? std::pair{amountOrBlank(-d.total), kZeroPlain} : std::pair{kZeroPlain, amountOrBlank(d.total)};
    case LineKind::Vat:
    case LineKind::Revenue:
        return credit ? std::pair{kZeroAmount, amountOrBlank(-l.amount)} : std::pair{amountOrBlank(l.amount), kZeroAmount};
    case LineKind::DeliveryRevenue: return {amountOrBlank(d.total), kZeroPlain};
    case LineKind::DeliveryCounter: return {kZeroAmount, amountOrBlank(d.total)};
    }
    return {};
}

// Fills the seven-character account field. On a customer line that is the customer's own code,
// which is why unfit() holds invoices and credit notes to seven characters.
QString accountOf(const Document& d, const Line& l)
{
    switch (l.kind) {
    case LineKind::Customer: return d.code;
    case LineKind::Vat: return kVatAccount;
    case LineKind::Revenue:
    case LineKind::DeliveryRevenue: return kRevenueAccount;
    case LineKind::DeliveryCounter: return l.account;
    }
    return {};
}

} // namespace

std::optional<QString> amountText(Currency value)
{
    const qint64 u = value.units();
    // The text has room for five whole digits, but a minus sign takes one of them, so the limits
    // differ: 99999.9999 still fits, while -10000 does not and -9999.9999 does.
    if (u >= 100000 * Currency::Scale || u <= -10000 * Currency::Scale) return std::nullopt;
    const qint64 a = u < 0 ? -u : u;
    // Works on the absolute value so that the sign appears once, in front. For -123.45 the whole
    // part is padded to "0123" and the decimals are "4500", giving "-0123,4500".
    const QString whole = QString::number(a / Currency::Scale).rightJustified(u < 0 ? 4 : 5, u'0');
    const QString decimals = QString::number(a % Currency::Scale).rightJustified(4, u'0');
    return (u < 0 ? u"-"_s : QString()) + whole + u',' + decimals;
}

// Pads but does not cut, so 5 gives "05" and a code over 99 would come out too wide; unfit()
// refuses those first.
QString paymentText(qint64 code)
{
    return QString::number(code == 32 ? 31 : code).rightJustified(2, u'0');
}

// Only the leading number of the code counts, and each result is padded to the five positions of
// the field. A code not listed gives five blanks.
QString packageVatCode(const QString& code)
{
    switch (int(leadingNumber(code))) {
    case 20: return u"20   "_s;
    case 21: return u"21   "_s;
    case 22: return u"22   "_s;
    case 4: return u"4    "_s;
    case 10: return u"10   "_s;
    case 51: return u"ASS74"_s;
    default: return u"     "_s;
    }
}

// The listed codes are their own percentage: "22" gives 22. Any other code gives 0, including 51,
// which packageVatCode() does know, so its VAT line carries the taxable amount with no tax.
int vatPercentage(const QString& code)
{
    const int n = int(leadingNumber(code));
    return n == 20 || n == 21 || n == 22 || n == 4 || n == 10 ? n : 0;
}

// A missing code and a stored 0 are different cases: nullopt gives 0104023, while 0 is in the set
// and gives 0106027.
QString counterAccount(std::optional<qint64> code)
{
    static const QSet<qint64> counter{0, 1, 12, 23, 26, 31, 32};
    return code && counter.contains(*code) ? u"0106027"_s : u"0104023"_s;
}

// Tests the whole document before a line of it is written, so a document goes out complete or not
// at all. The first reason found is the one returned.
QString unfit(const Document& d, const QList<Line>& lines)
{
    if (d.recordNumber > 999999) return u"numero record oltre 999999"_s;
    if (d.number < 0 || d.number > 999999) return u"numero documento oltre 999999"_s;
    if (d.payment < 0 || d.payment > 99) return u"codice pagamento "_s + QString::number(d.payment) + u" oltre 99"_s;
    // A delivery note has no customer line, so its code only goes into the fifteen-character field
    // at 17. The other documents also write it in the seven-character account field.
    if (d.code.size() > (d.kind == Kind::DeliveryNote ? 15 : 7))
        return u"codice cliente "_s + d.code + u" troppo lungo"_s;
    for (const Line& l : lines) {
        const auto [a1, a2] = amounts(d, l);
        // The taxable amount is not among the two that amounts() returns, so VAT lines need this
        // further test, with the same turn of sign that record() applies.
        if (a1.isEmpty() || a2.isEmpty() || (l.kind == LineKind::Vat && !amountText(d.kind == Kind::CreditNote ? -l.taxable : l.taxable)))
            return u"importo fuori formato"_s;
    }
    return {};
}

QString record(const Document& d, const Line& l)
{
    const bool credit = d.kind == Kind::CreditNote;
    const bool ddt = d.kind == Kind::DeliveryNote;
    const QString date = d.date.isValid() ? d.date.toString(u"yyyyMMdd"_s) : QString(8, u' ');
    const QString year = d.date.isValid() ? d.date.toString(u"yyyy"_s) : QString(4, u' ');
    const auto [a1, a2] = amounts(d, l);
    // One set of values serves every kind of line; the layout chosen at the end decides which of
    // them appear. A key added to a layout needs its value here under the same name.
    QHash<QString, QString> v{
        {u"recno"_s, QString::number(d.recordNumber)},
        {u"year"_s, year},
        {u"series"_s, credit ? u"04"_s : u"03"_s},
        {u"code"_s, d.code},
        {u"date"_s, date},
        {u"desc"_s, d.description},
        {u"number"_s, QString::number(d.number)},
        {u"mark"_s, ddt ? u"CS"_s : credit ? u"  "_s : u"D "_s},
        {u"class"_s, ddt ? u"5"_s : u"2"_s},
        {u"ac"_s, credit ? u"NN"_s : u"AC"_s},
        {u"fa"_s, ddt ? u"NO"_s : u"FA"_s},
        {u"lineno"_s, QString::number(l.lineNumber)},
        {u"pay"_s, paymentText(d.payment)},
        {u"account"_s, accountOf(d, l)},
        {u"akind"_s, l.kind == LineKind::Customer ? u"C"_s : u"G"_s},
        {u"a1"_s, a1},
        {u"a2"_s, a2},
        {u"side"_s, l.kind == LineKind::Customer || l.kind == LineKind::DeliveryRevenue ? u"C"_s : u"N"_s},
        {u"vat"_s, l.vatCode},
        {u"taxable"_s, amountOrBlank(credit ? -l.taxable : l.taxable)},
    };
    return layout(l.kind).compose(v);
}

// --- Customers file --------------------------------------------------------------

namespace {

// Built once, on first use. The fields run without gaps from 1 to 200, the last four being the
// fixed text at 197.
const Accounting::FixedRecord& customersLayout()
{
    static const Accounting::FixedRecord r(kCustomersRecordLength,
                               {F::fixedText(1, u"C"_s), F::right(2, 15, u"code"_s), F::text(17, 40, u"name"_s),
                                F::text(57, 35, u"address"_s), F::fixedText(92, u"ITA"_s),
                                F::text(95, 16, u"codfis"_s, F::Overflow::Whole),
                                F::text(111, 16, u"piva"_s, F::Overflow::Whole),
                                F::text(127, 20, u"phone"_s, F::Overflow::Whole), F::fixedText(147, u"010401"_s),
                                F::fixedText(153, u"ITAITIT"_s), F::text(160, 2, u"pay"_s, F::Overflow::Whole),
                                F::text(162, 5, u"cap"_s, F::Overflow::Whole),
                                F::text(167, 30, u"town"_s, F::Overflow::Whole), F::fixedText(197, u"EURS"_s)});
    return r;
}

} // namespace

QString postcode(const QString& cap)
{
    const QString t = cap.trimmed();
    bool ok = false;
    // Going through a number restores leading zeros that were lost: "187" comes out as "00187",
    // and "00187" stays as it is. Text with letters, such as "I-187", fails the conversion and a
    // negative number is refused, both giving "00000".
    const qint64 n = t.toLongLong(&ok);
    if (t.isEmpty() || !ok || n < 0) return u"00000"_s;
    return QString::number(n).rightJustified(5, u'0');
}

QString customerRecord(const Customer& c)
{
    return customersLayout().compose({
        {u"code"_s, QString::number(c.code)},
        {u"name"_s, c.dsccliente},
        {u"address"_s, c.indirizzo},
        {u"codfis"_s, c.codfis},
        {u"piva"_s, c.piva},
        {u"phone"_s, c.telefono1},
        {u"pay"_s, QString::number(c.codpagamento.value_or(0)).rightJustified(2, u'0')},
        {u"cap"_s, postcode(c.cap)},
        {u"town"_s, c.citta},
    });
}

// Collects the records of the other overload into one buffer, adding the encoding and the line
// ends that the callback version leaves to its caller.
CustomersFile esporta_clienti(Database& db)
{
    CustomersFile out;
    out.count = esporta_clienti(db, [&](const QString& record) { out.bytes += toWindows1252(record) + "\r\n"; });
    return out;
}

// Reads whatever is marked "X" at the time of the call and sets no marks itself. Inside esporta()
// it runs after the marking, on the same database, so that it sees the customers of that run.
qint64 esporta_clienti(Database& db, const std::function<void(const QString&)>& write)
{
    qint64 count = 0;
    Query q(db, u"SELECT codcliente, codconta, dsccliente, indirizzo, codfis, piva, telefono1, codpagamento, cap, citta "
                "FROM clienti WHERE sel = :x ORDER BY codcliente"_s);
    q.bind(u"x"_s, u"X"_s).exec();
    const Accounting::ResultColumns col(q);
    while (q.next()) {
        Customer c;
        const qint64 conta = col.integer(u"codconta"_s);
        c.code = conta != 0 ? conta : col.integer(u"codcliente"_s);
        // Names and addresses keep their own blanks; the stored width's padding goes.
        c.dsccliente = col.text(u"dsccliente"_s);
        c.indirizzo = col.text(u"indirizzo"_s);
        c.codfis = col.text(u"codfis"_s).trimmed();
        c.piva = col.text(u"piva"_s).trimmed();
        c.telefono1 = col.text(u"telefono1"_s).trimmed();
        c.citta = col.text(u"citta"_s).trimmed();
        // A null payment code is left unset, and customerRecord() then writes it as "00".
        if (!col.isNull(u"codpagamento"_s)) c.codpagamento = col.integer(u"codpagamento"_s);
        c.cap = col.text(u"cap"_s);
        write(customerRecord(c));
        ++count;
    }
    return count;
}

// --- The run -----------------------------------------------------------------------

namespace {

QString trimmedCode(const Accounting::ResultColumns& col, const QString& column)
{
    return col.text(column).trimmed();
}

// The outside code of a customer found by the joined read: codconta when above
// 0, else codcliente; "0" when the customer is missing.
QString outsideCode(const Accounting::ResultColumns& col)
{
    // The column is the customer's own key as seen through a LEFT JOIN, so it is null exactly when
    // no customer row matched.
    if (col.isNull(u"trovato"_s)) return u"0"_s;
    const qint64 conta = col.integer(u"codconta"_s);
    return QString::number(conta > 0 ? conta : col.integer(u"trovato"_s));
}

// Holds the journal while it grows. Invoices and delivery notes go through the same Writer, so
// record numbers carry on from one group to the next.
struct Writer {
    QStringList lines;
    qint64 righe = 0;

    // Writes a document's lines when they fit; otherwise names it in the anomalies.
    bool write(Document& d, QList<Line> l, const QString& name, QString& anomalie)
    {
        // Every line of a document bears the number of its first journal line: if the first
        // document has four lines, they all carry 1 and the next document carries 5. A refused
        // document leaves righe alone, so the following one takes its number.
        d.recordNumber = righe + 1;
        const QString reason = unfit(d, l);
        if (!reason.isEmpty()) {
            anomalie += name + u" non esportato: "_s + reason + u"\r\n"_s;
            return false;
        }
        for (const Line& line : l) lines.append(record(d, line));
        righe += l.size();
        return true;
    }
};

// Adds 0.001 before rounding to two decimals, which lifts amounts just under the half cent:
// 10.0045 becomes 10.0055 and then 10.01, where plain rounding gives 10.00. On negative amounts
// the shift goes towards zero.
Currency plusThousandth(Currency v)
{
    return (v + Currency::fromUnits(Currency::Scale / 1000)).rounded(2);
}

// Each row becomes a customer line, one or two VAT lines and up to two revenue lines. The ORDER BY
// settles the sequence of the journal and with it the record numbers.
void exportInvoices(Database& db, const Request& r, Writer& w, Outcome& out, QSet<qint64>& marks)
{
    Query q(db, u"SELECT f.tipodoc, f.dataor, f.cliente, f.dsccliente, f.numfa, f.codpagamento, f.totale, "
                "f.imp01, f.imp02, f.imp03, f.imp04, f.imp05, f.imp06, f.imp07, f.iva01, f.iva02, f.spese, f.ivaspe, "
                "c.codcliente AS trovato, c.codconta, s.desede "
                "FROM fatte f LEFT JOIN clienti c ON c.codcliente = f.cliente "
                "LEFT JOIN sedi s ON s.codcliente = f.cliente AND s.codsed = f.codsede "
                "WHERE f.codutente = :ute AND f.anno = :anno AND f.dataor >= :dal AND f.dataor <= :al "
                "AND TRIM(f.tipodoc) IN (:fattura, :nota) "
                "ORDER BY f.dataor, f.numero, f.codtipdoc"_s);
    q.bind(u"ute"_s, r.codutente).bind(u"anno"_s, r.anno).bind(u"dal"_s, r.dal).bind(u"al"_s, r.al)
        .bind(u"fattura"_s, u"FATTIMM"_s).bind(u"nota"_s, u"NCREDCLI"_s).exec();
    const Accounting::ResultColumns col(q);
    while (q.next()) {
        const QString tipodoc = col.text(u"tipodoc"_s).trimmed();
        Document d;
        d.kind = tipodoc == u"NCREDCLI" ? Kind::CreditNote : Kind::Invoice;
        const qint64 cliente = col.integer(u"cliente"_s);
        QString code = outsideCode(col);
        // An invoice or credit note without a known customer is left out here, unlike a delivery
        // note, which is written with a blank code. This test needs the code before it is padded
        // to two digits.
        if (code == u"0") {
            out.anomalie += u" IL CODICE CLIENTE "_s + QString::number(cliente) + u" NON PRESENTE IN ARCHIVIO "_s
                            + u"\r\n"_s;
            continue;
        }
        const QString name = tipodoc + u" NR. "_s + QString::number(col.integer(u"numfa"_s));
        bool slotsBeyond = false;
        // The code below makes lines for the first two rates only, so an amount in a later slot
        // would be missing from the journal. Such a document is reported and left out instead.
        for (const QString& slot : {u"imp03"_s, u"imp04"_s, u"imp05"_s, u"imp06"_s, u"imp07"_s})
            slotsBeyond = slotsBeyond || !col.currency(slot).isZero();
        if (slotsBeyond) {
            out.anomalie += name + u" non esportato: più di due aliquote IVA"_s + u"\r\n"_s;
            continue;
        }

        // For code 5 the description takes the name of the branch, if it has one, in place of the
        // customer's. This must come before the zero is put in front, as "05" would no longer
        // match.
        const QString nameForCode = [&] {
            const QString desede = col.text(u"desede"_s).trimmed();
            return code == u"5" && !desede.isEmpty() ? col.text(u"desede"_s) : col.text(u"dsccliente"_s);
        }();
        if (code.size() == 1) code.prepend(u'0');
        d.code = code;
        d.date = col.date(u"dataor"_s);
        d.number = col.integer(u"numfa"_s);
        d.payment = col.integer(u"codpagamento"_s);   // none: "00"
        d.total = col.currency(u"totale"_s);
        d.description = (d.kind == Kind::Invoice ? u"ft. "_s : u"nc. "_s) + QString::number(d.number) + u" - "_s
                        + nameForCode;

        const Currency imp01 = col.currency(u"imp01"_s), imp02 = col.currency(u"imp02"_s), spese = col.currency(u"spese"_s);
        const QString iva01 = trimmedCode(col, u"iva01"_s), iva02 = trimmedCode(col, u"iva02"_s);
        const QString ivaspe = trimmedCode(col, u"ivaspe"_s);
        // The test for an empty charges code matters: without it, a blank rate code would equal a
        // blank charges code and draw the charges in.
        const auto chargesOn = [&](const QString& code) { return !ivaspe.isEmpty() && code == ivaspe; };

        QList<Line> lines;
        // Lines are numbered in tens. With one rate they are 10 customer, 20 VAT, 30 revenue; with
        // two rates 20 and 30 are VAT, 40 and 50 revenue.
        int lineNumber = 10;
        lines.append(Line{LineKind::Customer, lineNumber, d.total, {}, {}, {}});
        const auto vatLine = [&](Currency taxable, const QString& code) {
            // Positive charges join the taxable amount before the tax is worked out. With 100 at
            // rate 22 and charges of 10 under the same code, the line carries 110 taxable and
            // 24.20 VAT.
            if (spese > Currency() && chargesOn(code)) taxable += spese;
            const Currency vat = plusThousandth(taxable.percent(vatPercentage(code)));
            lineNumber += 10;
            lines.append(Line{LineKind::Vat, lineNumber, vat, taxable, packageVatCode(code), {}});
        };
        // The first VAT line is written even when its amount is zero; the second only when imp02
        // is not zero.
        vatLine(plusThousandth(imp01), iva01);
        if (!imp02.isZero()) vatLine(imp02, iva02);
        const auto revenueLine = [&](Currency amount) {
            lineNumber += 10;
            lines.append(Line{LineKind::Revenue, lineNumber, amount, {}, {}, {}});
        };
        // With a single rate the charges go into the one revenue line whatever their code: 100
        // plus 10 gives 110. When neither the goods nor the charges have a VAT code, there is no
        // revenue line.
        if (imp02.isZero()) {
            if (!(iva01.isEmpty() && ivaspe.isEmpty())) revenueLine(plusThousandth(imp01 + spese));
        } else {
            // Charges whose code matches neither rate are reported, but the document is still
            // exported. With codes 22 and 10, charges of 5 under 4 and a second amount of 50, the
            // second revenue line is 55 while its VAT line stays at 50.
            const bool wrongCharges = !ivaspe.isEmpty() && ivaspe != iva01 && ivaspe != iva02;
            if (wrongCharges)
                out.anomalie += col.text(u"tipodoc"_s) + u" NR. "_s + QString::number(d.number)
                                + u" con IVA spese di trasporto errata "_s + col.text(u"ivaspe"_s) + u"\r\n"_s;
            revenueLine(imp01 + (chargesOn(iva01) ? spese : Currency()));
            revenueLine(imp02 + (chargesOn(iva02) ? spese : Currency()) + (wrongCharges ? spese : Currency()));
        }
        // Counted once written: a document left out is only among the anomalies.
        if (w.write(d, lines, name, out.anomalie)) {
            // The set keeps the customer's key, not the outside code, because the marking looks
            // customers up by codcliente. Several documents of one customer leave a single entry.
            marks.insert(col.integer(u"trovato"_s));
            (d.kind == Kind::Invoice ? out.fatture : out.noteCredito) += 1;
        }
        if (r.avanzamento) r.avanzamento(w.righe);
    }
}

// Each row makes exactly two lines for the same total, one for revenue and one for the counter
// account. The query already drops notes whose total is zero.
qint64 esporta_ddt(Database& db, const Request& r, Writer& w, Outcome& out, QSet<qint64>& marks)
{
    qint64 count = 0;
    Query q(db, u"SELECT b.tipodoc, b.numero, b.dataor, b.totale, b.cliente, b.dsccliente, b.codpagamento, "
                "c.codcliente AS trovato, c.codconta "
                "FROM bolte b LEFT JOIN clienti c ON c.codcliente = b.cliente "
                "WHERE b.codutente = :ute AND b.anno = :anno AND b.dataor >= :dal AND b.dataor <= :al "
                "AND TRIM(b.tipodoc) = :tipo AND b.totale <> 0 "
                "ORDER BY b.numero, b.codtipdoc"_s);
    q.bind(u"ute"_s, r.codutente).bind(u"anno"_s, r.anno).bind(u"dal"_s, r.dal).bind(u"al"_s, r.al)
        .bind(u"tipo"_s, u"DDTVEN"_s).exec();
    const Accounting::ResultColumns col(q);
    while (q.next()) {
        Document d;
        d.kind = Kind::DeliveryNote;
        const QString code = outsideCode(col);
        // A note without a known customer is still exported, with an empty code that the layout
        // fills with blanks.
        d.code = code == u"0" ? QString() : code;
        d.date = col.date(u"dataor"_s);
        d.number = col.integer(u"numero"_s);
        d.total = col.currency(u"totale"_s);
        d.description = u"DDT. "_s + QString::number(d.number) + u" - "_s + col.text(u"dsccliente"_s);
        // Null and 0 are kept apart for counterAccount(), though both are written as payment 12. A
        // null code therefore shows "12" with account 0104023, a stored 12 shows "12" with
        // 0106027.
        const std::optional<qint64> stored =
            col.isNull(u"codpagamento"_s) ? std::nullopt : std::optional<qint64>(col.integer(u"codpagamento"_s));
        d.payment = stored && *stored != 0 ? *stored : 12;
        const QList<Line> lines{Line{LineKind::DeliveryRevenue, 10, d.total, {}, {}, {}},
                                Line{LineKind::DeliveryCounter, 20, d.total, {}, {}, counterAccount(stored)}};
        if (!w.write(d, lines, col.text(u"tipodoc"_s).trimmed() + u" NR. "_s + QString::number(d.number), out.anomalie))
            continue;
        ++count;
        // A note with no matching customer has nothing to mark and so adds no record to the
        // customers file.
        if (!col.isNull(u"trovato"_s)) marks.insert(col.integer(u"trovato"_s));
    }
    return count;
}

// The two files of a run are written aside, under temporary names in their
// folder, and then put in place one after the other by renaming, which
// replaces a file whole. When the second cannot take its place the first
// goes back to what it was, so the package never finds this run's journal
// beside another run's customers.
class FilePair {
public:
    explicit FilePair(const QString& folder) : folder_(folder) {}

    // False, with the message naming the file, when a file cannot be written aside.
    bool add(const QString& name, const QByteArray& bytes, QString& error)
    {
        // The temporary file lies in the target's own folder, so the later rename stays within one
        // folder. Nothing is created on disk until open().
        Aside a{QDir(folder_).filePath(name), std::make_unique<QTemporaryFile>(QDir(folder_).filePath(name + u".XXXXXX"_s))};
        // The order counts: the folder must exist before the file is opened in it. The flush
        // brings out write errors that buffering would otherwise hide until later. On failure the
        // Aside is destroyed and its temporary file goes with it.
        if (!QDir().mkpath(folder_) || !a.file->open() || a.file->write(bytes) != bytes.size() || !a.file->flush()) {
            error = cannotWrite(a.target);
            return false;
        }
        // The file in place reads as the one it replaces did (the package
        // may read it under another account); a new one is its owner's
        // alone, as every file the program makes.
        const QFile::Permissions permissions = QFileInfo(a.target).isFile()
            ? QFile::permissions(a.target)
            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        a.file->close();
        if (!a.file->setPermissions(permissions)) {
            error = cannotWrite(a.target);
            return false;
        }
        files_.push_back(std::move(a));
        return true;
    }

    // Takes the files in the order they were added. A failure at one index undoes the earlier ones
    // only, since the target at that index has not yet been replaced.
    bool putInPlace(QString& error)
    {
        for (std::size_t i = 0; i < files_.size(); ++i) {
            Aside& a = files_[i];
            // What the target held, to put back should a later file fail.
            if (QFileInfo(a.target).isFile()) {
                QFile earlier(a.target);
                a.earlier = std::make_unique<QTemporaryFile>(a.target + u".XXXXXX"_s);
                // The old content is copied to a temporary file of its own beside the target, so
                // that putting it back is again a rename and not a rewrite.
                if (!earlier.open(QIODevice::ReadOnly) || !a.earlier->open()
                    || a.earlier->write(earlier.readAll()) != earlier.size() || !a.earlier->flush()) {
                    error = cannotWrite(a.target);
                    putBack(i);
                    return false;
                }
                a.earlier->close();
            }
            if (!rename(a.file->fileName(), a.target)) {
                error = cannotWrite(a.target);
                putBack(i);
                return false;
            }
            // After the rename the temporary name no longer exists, so the object has nothing left
            // to remove when it is destroyed.
            a.file->setAutoRemove(false);
        }
        return true;
    }

private:
    // Owns its temporary files through pointers because QTemporaryFile cannot be copied or moved,
    // while the vector has to move its elements.
    struct Aside {
        QString target;
        std::unique_ptr<QTemporaryFile> file;
        std::unique_ptr<QTemporaryFile> earlier;   // the target's content before, when it had one
    };

    static QString cannotWrite(const QString& path)
    {
        return u"Impossibile scrivere il file "_s + QDir::toNativeSeparators(path);
    }

    // Replaces `to` whole (QFile::rename refuses an existing target).
    static bool rename(const QString& from, const QString& to)
    {
        // The form with an error code reports a failed rename as a result and not as an exception,
        // so putInPlace() can go on to restore the earlier files.
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
        return !ec;
    }

    // The files before `failed` already in place go back to what they were.
    void putBack(std::size_t failed)
    {
        for (std::size_t i = 0; i < failed; ++i) {
            Aside& a = files_[i];
            // With a saved copy, the copy takes the target's place again. Without one, the target
            // did not exist before this run and is deleted.
            if (a.earlier && rename(a.earlier->fileName(), a.target))
                a.earlier->setAutoRemove(false);
            else if (!a.earlier)
                QFile::remove(a.target);
        }
    }

    QString folder_;
    std::vector<Aside> files_;
};

} // namespace

// The caller must look at errore first: on a file failure the document counts are already filled
// in, although no file was kept, and only clienti is still 0.
Outcome esporta(Database& db, const Request& r)
{
    Outcome out;
    Transaction tx(db);
    // The marks live in the customer table, which every company and
    // workstation shares: one run at a time clears, sets and reads them, or a
    // run's customers file would list another's customers committed meanwhile.
    lockNumbering(db, u"clienti.sel", 0);
    // Only the rows that hold something else are written.
    run(db, u"UPDATE clienti SET sel = :blank WHERE sel IS NULL OR sel <> :other"_s,
        {{u"blank"_s, u" "_s}, {u"other"_s, u" "_s}});
    Writer w;
    QSet<qint64> marks;
    exportInvoices(db, r, w, out, marks);
    // Gets the same Writer and marks as the invoices, so its lines follow theirs and a customer
    // found in both groups is exported once.
    if (r.ddt) out.ddt = esporta_ddt(db, r, w, out, marks);
    out.righe = w.righe;
    Query mark(db, u"UPDATE clienti SET sel = :x WHERE codcliente = :codice"_s);
    // A QSet has no defined order; sorting makes the updates run by ascending customer code on
    // every run.
    QList<qint64> sorted(marks.begin(), marks.end());
    std::sort(sorted.begin(), sorted.end());
    for (qint64 code : sorted) mark.bind(u"x"_s, u"X"_s).bind(u"codice"_s, code).exec();

    QByteArray journal;
    for (const QString& line : std::as_const(w.lines)) journal += toWindows1252(line) + "\r\n";
    QByteArray customers;
    qint64 written = 0;
    // The same transaction sees its own marks before they are committed. Progress starts again
    // from 1 here, counting customers and no longer journal lines.
    const qint64 count = esporta_clienti(db, [&](const QString& record) {
        customers += toWindows1252(record) + "\r\n";
        if (r.avanzamento) r.avanzamento(++written);
    });
    FilePair files(r.folder);
    // Both files are complete on disk before either target is touched. The chain stops at the
    // first failure, so errore names the file that caused it, and the rollback restores the marks
    // of the previous run.
    if (!files.add(kJournalFile, journal, out.errore) || !files.add(kCustomersFile, customers, out.errore)
        || !files.putInPlace(out.errore)) {
        tx.rollback();
        return out;
    }
    out.clienti = count;
    tx.commit();
    return out;
}

} // namespace Accounting::JournalExport
