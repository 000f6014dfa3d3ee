/*
 * Brings three workbooks into the tables of areas, teachers and e-mail addresses. Each import
 * first gets its sheet from foglio1, which refuses the run while nothing is written yet, then
 * walks a fixed range of rows and reports those with a value its field's rule refuses. Areas and
 * teachers take codes counted on from the highest one stored, and each teacher imported also gets
 * a customer at a fixed distance from its code. Rows are not matched by name with what the tables
 * hold, so importing the same sheet again takes new codes or adds the addresses once more.
 */
#include "titles/maintenance/sheetimports.h"

#include "db/query.h"
#include "core/outsidefields.h"
#include "db/schema.h"
#include "parties/customer.h"
#include "sheet/sheetwriter.h"
#include "sheet/workbook.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {

namespace {

// A cell's value by its field's rule (outsidefields.h): control characters
// out; `reason` takes the first value longer than its column, which passes
// its row over.
QString cellText(const QString& file, const QString& field, const QString& value, QString& reason)
{
    const FieldText t = readText(value, outsideField(file, field));
    // The calls for one row share `reason`, so it can be tested once after the last: with the name
    // and the fax both too long, the report speaks of the name.
    if (t.refused() && reason.isEmpty()) reason = field + u' ' + t.why;
    return t.text;
}

// An empty cell written as the empty text, not as a missing value.
QString asText(const QString& s)
{
    return s.isNull() ? u""_s : s;
}

} // namespace

Sheet::SheetData foglio1(const Paths& paths, const QString& windowsPath)
{
    QString file = paths.map(windowsPath);
    // The second name is tried only when the mapped file is missing; if both exist the mapped one
    // is read, and if neither does the message gives the mapped name.
    if (!QFileInfo::exists(file) && QFileInfo::exists(SheetWriter::xlsxName(file))) file = SheetWriter::xlsxName(file);
    if (!QFileInfo::exists(file))
        throw RunRefused(u"File %1 non trovato: nessun dato modificato"_s.arg(QFileInfo(file).fileName()));
    Sheet::SheetRead r = Sheet::readSheet(file, u"foglio1"_s);
    if (!r.ok) throw RunRefused(r.error + u": nessun dato modificato"_s);
    // A plain return of a member would copy the whole sheet.
    return std::move(r.sheet);
}

bool areaSaltata(const QString& cell)
{
    // The match is exact: " Area 1" is skipped, while "Area 1" without the leading blank and a
    // name after only two blanks are taken.
    return cell.isEmpty() || cell.startsWith(u"   "_s) || cell.startsWith(u" Area"_s);
}

void importaAree(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    const Sheet::SheetData sheet = foglio1(ctx.paths, u"c:\\kv\\ssd.xls"_s);
    const OutsideField& area = outsideField(u"ssd.xls", u"area");
    // MAX over an empty table is NULL, which reads as 0: the first code is then 1.
    qint64 code = scalar(ctx.db, u"SELECT MAX(codice) FROM aree"_s).toLongLong();
    Query update(ctx.db, u"UPDATE aree SET descrizione = :descrizione WHERE codice = :codice"_s);
    Query insert(ctx.db, u"INSERT INTO aree (codice, descrizione) VALUES (:codice, :descrizione)"_s);
    // Row 1 is not read, and a skipped cell does not end the walk; rows after 500 are not looked
    // at.
    for (int row = 2; row <= 500; ++row) {
        const QString cell = sheet.cell(row, 1);
        if (areaSaltata(cell)) continue;
        ++report.read;
        // A name that does not fit would be saved cut: the row is named instead.
        const FieldText read = readText(cell, area);
        if (read.refused()) {
            report.pass(row, cell.left(20), u"testo "_s + read.why);
            continue;
        }
        const QString name = read.text;
        // Raised only once the row is accepted, so a refused row uses up no code: from a highest
        // code of 40, with row 3 refused, rows 2 and 4 get 41 and 42.
        ++code;
        ctx.count(code);
        update.bind(u"codice"_s, code).bind(u"descrizione"_s, name).exec();
        if (update.rowsAffected() > 0) {
            ++report.changed;
            continue;
        }
        insert.bind(u"codice"_s, code).bind(u"descrizione"_s, name).exec();
        ++report.added;
    }
}

void importaDocenti(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    const Sheet::SheetData sheet = foglio1(ctx.paths, u"c:\\kv\\docenti.xls"_s);
    qint64 code = scalar(ctx.db, u"SELECT MAX(codice) FROM docenti"_s).toLongLong();
    const QString docenti = u"docenti"_s, clienti = u"clienti"_s;
    const QDate today = ctx.today;

    // This statement and addTeacher write the same columns with the same fixed values and take the
    // same bound map: a column or placeholder changed in one has to change in the other.
    Query updateTeacher(ctx.db, u"UPDATE docenti SET descrizione = :descrizione, codfis = ' ', piva = '0', "
                                "indirizzo = :indirizzo, cap = '0', citta = 'ROMA', provincia = 'RM', "
                                "nazione = :nazione, telefono1 = :telefono1, telefono2 = ' ', fax = :fax, "
                                "note = ' ', dtatti = :dtatti, stato = 'A', agente = 0, tipo = :tipo, "
                                "facolta = ' ', corsodl = ' ', dipartimento = :dipartimento, universita = ' ', "
                                "insegna = ' ', codins = 0, codcor = 0 WHERE codice = :codice"_s);
    Query addTeacher(ctx.db, u"INSERT INTO docenti (codice, descrizione, codfis, piva, indirizzo, cap, citta, "
                             "provincia, nazione, telefono1, telefono2, fax, note, dtatti, stato, agente, tipo, "
                             "facolta, corsodl, dipartimento, universita, insegna, codins, codcor) VALUES "
                             "(:codice, :descrizione, ' ', '0', :indirizzo, '0', 'ROMA', 'RM', :nazione, "
                             ":telefono1, ' ', :fax, ' ', :dtatti, 'A', 0, :tipo, ' ', ' ', :dipartimento, ' ', "
                             "' ', 0, 0)"_s);
    Query updateCustomer(ctx.db, u"UPDATE clienti SET dsccliente = :descrizione, codfis = ' ', piva = ' ', "
                                 "indirizzo = :indirizzo, cap = '100', citta = 'ROMA', provincia = 'RM', "
                                 "nazione = :nazione, telefono1 = :telefono1, telefono2 = ' ', fax = :fax, "
                                 "note = ' ', dtatti = :dtatti, stato = 'A', agente = 0, codpagamento = :terms "
                                 "WHERE codcliente = :codice"_s);
    // A new mirror customer starts as every new customer does; the import's
    // own values go over that.
    QVariantMap newCustomer = Parties::customerFields(Parties::Cliente());
    // Inserting a map replaces the keys already there, which is how the import's values win; it
    // has to happen before the column list is built from the keys.
    newCustomer.insert({{u"codfis"_s, u" "_s}, {u"piva"_s, u" "_s}, {u"cap"_s, u"100"_s}, {u"citta"_s, u"ROMA"_s},
                        {u"provincia"_s, u"RM"_s}, {u"telefono2"_s, u" "_s}, {u"note"_s, u" "_s},
                        {u"stato"_s, u"A"_s}, {u"agente"_s, 0}, {u"codpagamento"_s, Parties::defaultPaymentTerms}});
    QStringList placeholders;
    // Each column's name is also its placeholder's, and a QMap gives its keys in sorted order, so
    // both lists run alike.
    for (const QString& c : newCustomer.keys()) placeholders.append(u':' + c);
    Query addCustomer(ctx.db, u"INSERT INTO clienti (%1) VALUES (%2)"_s.arg(newCustomer.keys().join(u", "_s),
                                                                             placeholders.join(u", "_s)));

    const QString file = u"docenti.xls"_s;
    // Places count from 1 and `cells` from 0, hence the - 1 at each use.
    const auto column = [&](const QString& field) { return outsideField(file, field).at; };
    const QStringList fields{u"indirizzo"_s, u"nazione"_s, u"telefono1"_s, u"fax"_s, u"tipo"_s, u"dipartimento"_s};

    for (int row = 2; row <= 4722; ++row) {
        QStringList cells;
        bool empty = true;
        // Only ten columns are kept, so the place of each field used below must lie between 1 and
        // 10.
        for (int c = 1; c <= 10; ++c) {
            cells.append(asText(sheet.cell(row, c)));
            if (!cells.last().trimmed().isEmpty()) empty = false;
        }
        // Past the last filled row, or a blank row between teachers: no teacher.
        if (empty) continue;
        ++report.read;
        QString reason;
        const QString nome = cellText(file, u"nome"_s, cells[column(u"nome"_s) - 1], reason);
        const QString cognome = cellText(file, u"cognome"_s, cells[column(u"cognome"_s) - 1], reason);
        // The joined name is checked by a rule of its own: surname and name may each fit and still
        // be refused together.
        QVariantMap values{{u"descrizione"_s, asText(cellText(file, u"descrizione"_s, cognome + u' ' + nome, reason))}};
        for (const QString& f : fields) values.insert(f, asText(cellText(file, f, cells[column(f) - 1], reason)));
        // Tested before a code is taken and before either table is written, so a refused row
        // leaves neither a teacher nor a customer.
        if (!reason.isEmpty()) {
            report.pass(row, (cognome + u' ' + nome).left(30), reason);
            continue;
        }
        ++code;
        ctx.count(code);
        QVariantMap bound{{u"codice"_s, code}, {u"dtatti"_s, today}};
        // The customer statements have no placeholder for these two fields; they are added to the
        // teacher's copy only.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.key() != u"tipo"_s && it.key() != u"dipartimento"_s) bound.insert(it.key(), it.value());
        QVariantMap teacher = bound;
        teacher.insert(u"tipo"_s, values.value(u"tipo"_s));
        teacher.insert(u"dipartimento"_s, values.value(u"dipartimento"_s));
        updateTeacher.bind(teacher).exec();
        if (updateTeacher.rowsAffected() > 0) {
            ++report.changed;
        } else {
            addTeacher.bind(teacher).exec();
            ++report.added;
        }
        const qint64 customer = code + Parties::firstMirrorCustomer;
        // Replaces the teacher's code in the shared values; `teacher` is a separate copy and has
        // already been written.
        bound.insert(u"codice"_s, customer);
        // The codes were counted from `docenti` alone, so a customer may already stand at this
        // one: it is then overwritten, not added. `:terms` is bound apart because `bound` does not
        // hold it.
        updateCustomer.bind(bound).bind(u"terms"_s, Parties::defaultPaymentTerms).exec();
        if (updateCustomer.rowsAffected() > 0) {
            ++report.changed;
            continue;
        }
        QVariantMap added = newCustomer;
        // addCustomer was built from the keys of `newCustomer`: a key set here that was not among
        // them would have no placeholder.
        added.insert({{u"codcliente"_s, customer}, {u"dsccliente"_s, bound.value(u"descrizione"_s)},
                      {u"indirizzo"_s, bound.value(u"indirizzo"_s)}, {u"nazione"_s, bound.value(u"nazione"_s)},
                      {u"telefono1"_s, bound.value(u"telefono1"_s)}, {u"fax"_s, bound.value(u"fax"_s)},
                      {u"dtatti"_s, today}});
        addCustomer.bind(added).exec();
        // Teacher and customer are counted apart: ten new teachers with new customers give 10 read
        // and 20 added.
        ++report.added;
    }
}

void importaEmail(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    const Sheet::SheetData sheet = foglio1(ctx.paths, u"c:\\kv\\lista.xls"_s);
    Query add(ctx.db, u"INSERT INTO email (libreria, email) VALUES (:libreria, :email)"_s);
    qint64 shown = 0;
    for (int row = 2; row <= 150; ++row) {
        const QString cell = sheet.cell(row, 1);
        // The name alone decides: a row with an address but no name is skipped without being
        // counted or reported.
        if (cell.isEmpty()) continue;
        ++report.read;
        QString reason;
        const QString name = asText(cellText(u"lista.xls"_s, u"nome"_s, cell, reason));
        // An address that does not fit passes the whole row over, while an empty one is stored as
        // empty text.
        const QString address = asText(cellText(u"lista.xls"_s, u"indirizzo e-mail"_s, sheet.cell(row, 2), reason));
        if (!reason.isEmpty()) {
            report.pass(row, cell.left(20), reason);
            continue;
        }
        ctx.count(++shown);
        add.bind(u"libreria"_s, name).bind(u"email"_s, address).exec();
        ++report.added;
    }
}

} // namespace Titles::Maintenance
