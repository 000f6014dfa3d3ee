/*
 * Reads customers and journal rows from the database and writes each set as a file of fixed-width
 * records. Both exports run the same way: a query row fills a plain struct, the struct becomes a
 * record through a layout declared once, and a RecordFile takes the record. Nothing replaces the
 * earlier file until the commit at the end, which is why the journal export can stop halfway on a
 * row it refuses. The field names in a layout and the keys handed to compose() must agree.
 */
#include "accounting/headoffice.h"

#include "accounting/fixedrecord.h"
#include "accounting/journalexport.h"
#include "accounting/resultcolumns.h"
#include "db/query.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace Accounting::HeadOffice {

namespace {

using F = Accounting::FixedRecord;

const Accounting::FixedRecord& customerLayout()
{
    // Built at the first call, when the constructor also checks that the columns meet. The last
    // blanks start at 805 and take 93, which ends the record at 897. Widening one field means
    // moving every later one or taking the space from a neighbour.
    static const Accounting::FixedRecord r(
        kCustomerLength,
        {F::fixedText(1, u"C"_s), F::fixedText(2, u"N"_s), F::text(3, 20, u"code"_s), F::text(23, 40, u"dsccliente"_s),
         F::blanks(63, 40), F::text(103, 35, u"indirizzo"_s), F::blanks(138, 35), F::text(173, 30, u"citta"_s),
         F::text(203, 5, u"cap"_s), F::text(208, 2, u"provincia"_s), F::text(210, 18, u"telefono1"_s),
         F::text(228, 18, u"telefono2"_s), F::text(246, 18, u"fax"_s), F::fixedText(264, u"NM"_s),
         F::fixedText(266, u"00000000"_s), F::blanks(274, 32), F::text(306, 16, u"codfis"_s), F::blanks(322, 12),
         F::fixedText(334, u"010401"_s + QString(14, u' ')), F::blanks(354, 20), F::blanks(374, 120),
         F::blanks(494, 16), F::fixedText(510, u"NNNNN"_s), F::blanks(515, 35), F::blanks(550, 255),
         F::blanks(805, 93)});
    return r;
}

// The sub-account is written whole when longer than its four digits; the
// blanks at the end then give way, so the record stays 400 characters.
const Accounting::FixedRecord& journalLayout()
{
    // A sub-account such as 123456 takes two characters more than its field, so in that record the
    // amounts start at 33 and 43 instead of 31 and 41.
    static const Accounting::FixedRecord r(kJournalLength,
                               {F::fixedText(1, u"    1"_s), F::text(6, 5, u"codpnota"_s), F::text(11, 10, u"datare"_s),
                                F::text(21, 4, u"sottoco"_s, F::Overflow::Whole), F::blanks(25, 6),
                                F::text(31, 10, u"importod"_s), F::text(41, 10, u"importoa"_s), F::blanks(51, 350)});
    return r;
}

} // namespace

QString customerRecord(const Customer& c)
{
    // A key that matches no field name raises no error: compose() takes the missing value as empty
    // and the column comes out blank. Values longer than their column are cut, so a dsccliente
    // keeps its first 40 characters.
    return customerLayout().compose({{u"code"_s, QString::number(c.code)},
                                     {u"dsccliente"_s, c.dsccliente},
                                     {u"indirizzo"_s, c.indirizzo},
                                     {u"citta"_s, c.citta},
                                     {u"cap"_s, c.cap},
                                     {u"provincia"_s, c.provincia},
                                     {u"telefono1"_s, c.telefono1},
                                     {u"telefono2"_s, c.telefono2},
                                     {u"fax"_s, c.fax},
                                     {u"codfis"_s, c.codfis}});
}

std::optional<QString> journalRecord(const JournalRow& row)
{
    // Both amounts are turned into text before anything is composed, so a row with one amount that
    // does not fit gives no record at all instead of a cut figure.
    const std::optional<QString> debit = Accounting::JournalExport::amountText(row.importod);
    const std::optional<QString> credit = Accounting::JournalExport::amountText(row.importoa);
    if (!debit || !credit) return std::nullopt;
    // Zeros fill the number on the left, so 42 becomes "00042". The field itself is left-aligned
    // and would have put blanks after it.
    const QString number = QString::number(row.codpnota).rightJustified(5, u'0').left(5);
    const QString record = journalLayout().compose(
        {{u"codpnota"_s, number},
         {u"datare"_s, row.datare.isValid() ? row.datare.toString(u"dd/MM/yyyy"_s) : QString()},
         {u"sottoco"_s, QString::number(row.sottoco).rightJustified(4, u'0')},
         {u"importod"_s, *debit},
         {u"importoa"_s, *credit}});
    // With a six-digit sub-account the composed text has 402 characters, and the two dropped here
    // are blanks from the 350 at the end.
    return record.left(kJournalLength);
}

Outcome esportaClienti(Database& db, const QString& folder)
{
    Outcome out;
    Accounting::RecordFile file(QDir(folder).filePath(kCustomersFile));
    // The test for NULL is needed because stato <> 'S' is not true for a NULL stato, and those
    // customers would be left out.
    Query q(db, u"SELECT codcliente, codconta, dsccliente, indirizzo, citta, cap, provincia, telefono1, telefono2, "
                "fax, codfis FROM clienti WHERE stato IS NULL OR stato <> :sospeso ORDER BY codcliente"_s);
    q.bind(u"sospeso"_s, u"S"_s).exec();
    const Accounting::ResultColumns col(q);
    while (q.next()) {
        Customer c;
        const qint64 conta = col.integer(u"codconta"_s);
        // A customer with codconta 0 goes out under its codcliente: codconta 0 and codcliente 57
        // give code 57.
        c.code = conta != 0 ? conta : col.integer(u"codcliente"_s);
        c.dsccliente = col.text(u"dsccliente"_s);
        c.indirizzo = col.text(u"indirizzo"_s);
        c.citta = col.text(u"citta"_s);
        c.cap = col.text(u"cap"_s);
        c.provincia = col.text(u"provincia"_s);
        c.telefono1 = col.text(u"telefono1"_s);
        c.telefono2 = col.text(u"telefono2"_s);
        c.fax = col.text(u"fax"_s);
        c.codfis = col.text(u"codfis"_s);
        file.write(customerRecord(c));
        ++out.written;
    }
    // With no customer to export, the file is still made, without records.
    file.commit(out.errore);
    return out;
}

// The arguments fill %1 to %6 in order, so a change in the wording must keep each number with its
// value: registration, date, row, company, customer, amount.
QString importoFuoriFormato(qint16 company, qint64 codpnota, QDate datare, qint64 nriga, qint64 sottoco, Currency importo)
{
    return u"ATTENZIONE !!! Il movimento n. %1 del %2, riga %3 (società %4, cliente %5) ha un importo fuori formato "
           "(%6): il file non è stato preparato"_s
        .arg(codpnota)
        .arg(datare.toString(u"dd/MM/yyyy"_s))
        .arg(nriga)
        .arg(company)
        .arg(sottoco)
        .arg(importo.format(u"###,###,##0.00"));
}

Outcome trx_cli(Database& db, const QString& folder, const std::function<void(int)>& progress)
{
    Outcome out;
    // A customer's row: its account is a customer's sub-account in the
    // company's chart and its sub-account that customer's code; cash, bank
    // and every other account sharing the number are not the customer's.
    const QString from = u"FROM pnota p JOIN clienti c ON c.codcliente = p.sottoco WHERE EXISTS (SELECT 1 FROM pconti k "
                         "WHERE k.codutente = p.codutente AND k.gruppo = p.gruppo AND k.conto = p.conto "
                         "AND k.sottoco = p.sottoco AND k.clifo = 'C')"_s;
    const qint64 count = scalar(db, u"SELECT COUNT(*) "_s + from).toLongLong();
    Accounting::RecordFile file(QDir(folder).filePath(kJournalFile));
    if (count > 0) {
        // The bar's step in ten-thousandths, so a long journal still moves it.
        const qint64 step = (1100 * Currency::Scale + count / 2) / count;
        qint64 value = 0;
        // The order runs by company, date, registration and row, so the rows of one registration
        // follow one another in the file.
        Query q(db, u"SELECT p.codutente, p.codpnota, p.datare, p.nriga, p.sottoco, p.importod, p.importoa "_s + from
                        + u" ORDER BY p.codutente, p.datare, p.codpnota, p.nriga"_s);
        q.exec();
        const Accounting::ResultColumns col(q);
        while (q.next()) {
            const JournalRow row{col.integer(u"codpnota"_s), col.date(u"datare"_s), col.integer(u"sottoco"_s),
                                 col.currency(u"importod"_s), col.currency(u"importoa"_s)};
            const std::optional<QString> record = journalRecord(row);
            // The message shows the debit amount when that is the one that does not fit, and the
            // credit amount otherwise.
            if (!record) {
                // Nothing is committed: the earlier file stays as it was.
                const Currency importo = Accounting::JournalExport::amountText(row.importod) ? row.importoa : row.importod;
                out.errore = importoFuoriFormato(qint16(col.integer(u"codutente"_s)), row.codpnota, row.datare,
                                                 col.integer(u"nriga"_s), row.sottoco, importo);
                out.written = 0;
                return out;
            }
            file.write(*record);
            ++out.written;
            value += step;
            // Adding half of Scale rounds to the nearest unit instead of cutting down. `progress`
            // may be empty, as it is by default, and calling an empty std::function would throw.
            if (progress) progress(int((value + Currency::Scale / 2) / Currency::Scale));
        }
    }
    // A journal without customer rows is no error: `empty` reports it, and the commit still puts a
    // file without records in place of the earlier one.
    out.empty = count == 0;
    file.commit(out.errore);
    return out;
}

} // namespace Accounting::HeadOffice
