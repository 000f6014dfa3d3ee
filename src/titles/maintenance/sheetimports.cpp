#include "titles/maintenance/sheetimports.h"

#include "db/query.h"
#include "db/schema.h"
#include "parties/customer.h"
#include "sheet/sheetwriter.h"
#include "sheet/workbook.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {

namespace {

// The characters `table`.`column` holds; 0 for a text without a limit.
int columnWidth(const Schema& schema, const QString& table, const QString& column)
{
    const Table* t = schema.table(table);
    const Column* c = t ? t->column(column) : nullptr;
    return c && c->type == ColumnType::Text ? c->size : 0;
}

// A value to write and the most characters it may have: the part the list
// keeps (`kept`, 0 for the whole value) and every column it goes into.
struct Checked {
    QString column;
    QString value;
    int limit = 0;   // 0: no limit
};

Checked checked(const Schema& schema, const QString& column, const QString& value, int kept,
                const QList<std::pair<QString, QString>>& targets)
{
    Checked c{column, value, kept};
    for (const auto& [table, name] : targets) {
        const int w = columnWidth(schema, table, name);
        if (w > 0 && (c.limit == 0 || w < c.limit)) c.limit = w;
    }
    return c;
}

// The first value that does not fit, as the reason its row is passed over.
QString tooLong(const QList<Checked>& values)
{
    for (const Checked& c : values)
        if (c.limit > 0 && c.value.size() > c.limit)
            return u"%1 più lungo di %2 caratteri"_s.arg(c.column).arg(c.limit);
    return QString();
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
    if (!QFileInfo::exists(file) && QFileInfo::exists(SheetWriter::xlsxName(file))) file = SheetWriter::xlsxName(file);
    if (!QFileInfo::exists(file))
        throw RunRefused(u"File %1 non trovato: nessun dato modificato"_s.arg(QFileInfo(file).fileName()));
    Sheet::SheetRead r = Sheet::readSheet(file, u"foglio1"_s);
    if (!r.ok) throw RunRefused(r.error + u": nessun dato modificato"_s);
    return std::move(r.sheet);
}

bool areaSaltata(const QString& cell)
{
    return cell.isEmpty() || cell.startsWith(u"   "_s) || cell.startsWith(u" Area"_s);
}

void importaAree(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    const Sheet::SheetData sheet = foglio1(ctx.paths, u"c:\\kv\\ssd.xls"_s);
    qint64 code = scalar(ctx.db, u"SELECT MAX(codice) FROM aree"_s).toLongLong();
    Query update(ctx.db, u"UPDATE aree SET descrizione = :descrizione WHERE codice = :codice"_s);
    Query insert(ctx.db, u"INSERT INTO aree (codice, descrizione) VALUES (:codice, :descrizione)"_s);
    for (int row = 2; row <= 500; ++row) {
        const QString name = sheet.cell(row, 1);
        if (areaSaltata(name)) continue;
        ++report.read;
        // A name that does not fit would be saved cut: the row is named instead.
        if (name.size() > 50) {
            report.pass(row, name.left(20), u"testo più lungo di 50 caratteri"_s);
            continue;
        }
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
    newCustomer.insert({{u"codfis"_s, u" "_s}, {u"piva"_s, u" "_s}, {u"cap"_s, u"100"_s}, {u"citta"_s, u"ROMA"_s},
                        {u"provincia"_s, u"RM"_s}, {u"telefono2"_s, u" "_s}, {u"note"_s, u" "_s},
                        {u"stato"_s, u"A"_s}, {u"agente"_s, 0}, {u"codpagamento"_s, Parties::defaultPaymentTerms}});
    QStringList placeholders;
    for (const QString& c : newCustomer.keys()) placeholders.append(u':' + c);
    Query addCustomer(ctx.db, u"INSERT INTO clienti (%1) VALUES (%2)"_s.arg(newCustomer.keys().join(u", "_s),
                                                                             placeholders.join(u", "_s)));

    // Each row's values, and where each goes: the teacher, and its customer.
    using Target = QList<std::pair<QString, QString>>;
    const Target descrizione{{docenti, u"descrizione"_s}, {clienti, u"dsccliente"_s}};
    const Target indirizzo{{docenti, u"indirizzo"_s}, {clienti, u"indirizzo"_s}};
    const Target nazione{{docenti, u"nazione"_s}, {clienti, u"nazione"_s}};
    const Target telefono1{{docenti, u"telefono1"_s}, {clienti, u"telefono1"_s}};
    const Target fax{{docenti, u"fax"_s}, {clienti, u"fax"_s}};
    const Target tipo{{docenti, u"tipo"_s}};
    const Target dipartimento{{docenti, u"dipartimento"_s}};

    for (int row = 2; row <= 4722; ++row) {
        QStringList cells;
        bool empty = true;
        for (int column = 1; column <= 10; ++column) {
            cells.append(asText(sheet.cell(row, column)));
            if (!cells.last().trimmed().isEmpty()) empty = false;
        }
        // Past the last filled row, or a blank row between teachers: no teacher.
        if (empty) continue;
        ++report.read;
        const QList<Checked> values{
            checked(ctx.schema, u"descrizione"_s, cells[1] + u' ' + cells[0], 45, descrizione),
            checked(ctx.schema, u"indirizzo"_s, cells[5], 75, indirizzo),
            checked(ctx.schema, u"nazione"_s, cells[7], 0, nazione),
            checked(ctx.schema, u"telefono1"_s, cells[8], 12, telefono1),
            checked(ctx.schema, u"fax"_s, cells[9], 0, fax),
            checked(ctx.schema, u"tipo"_s, cells[3], 50, tipo),
            checked(ctx.schema, u"dipartimento"_s, cells[4], 50, dipartimento),
        };
        const QString reason = tooLong(values);
        if (!reason.isEmpty()) {
            report.pass(row, values[0].value.left(30), reason);
            continue;
        }
        ++code;
        ctx.count(code);
        QVariantMap bound{{u"codice"_s, code}, {u"dtatti"_s, today}};
        for (const Checked& c : values)
            if (c.column != u"tipo"_s && c.column != u"dipartimento"_s) bound.insert(c.column, c.value);
        QVariantMap teacher = bound;
        teacher.insert(u"tipo"_s, values[5].value);
        teacher.insert(u"dipartimento"_s, values[6].value);
        updateTeacher.bind(teacher).exec();
        if (updateTeacher.rowsAffected() > 0) {
            ++report.changed;
        } else {
            addTeacher.bind(teacher).exec();
            ++report.added;
        }
        const qint64 customer = code + Parties::firstMirrorCustomer;
        bound.insert(u"codice"_s, customer);
        updateCustomer.bind(bound).bind(u"terms"_s, Parties::defaultPaymentTerms).exec();
        if (updateCustomer.rowsAffected() > 0) {
            ++report.changed;
            continue;
        }
        QVariantMap added = newCustomer;
        added.insert({{u"codcliente"_s, customer}, {u"dsccliente"_s, bound.value(u"descrizione"_s)},
                      {u"indirizzo"_s, bound.value(u"indirizzo"_s)}, {u"nazione"_s, bound.value(u"nazione"_s)},
                      {u"telefono1"_s, bound.value(u"telefono1"_s)}, {u"fax"_s, bound.value(u"fax"_s)},
                      {u"dtatti"_s, today}});
        addCustomer.bind(added).exec();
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
        const QString name = sheet.cell(row, 1);
        if (name.isEmpty()) continue;
        const QString address = asText(sheet.cell(row, 2));
        ++report.read;
        const QString reason =
            tooLong({checked(ctx.schema, u"nome"_s, name, 50, {{u"email"_s, u"libreria"_s}}),
                     checked(ctx.schema, u"indirizzo e-mail"_s, address, 50, {{u"email"_s, u"email"_s}})});
        if (!reason.isEmpty()) {
            report.pass(row, name.left(20), reason);
            continue;
        }
        ctx.count(++shown);
        add.bind(u"libreria"_s, name).bind(u"email"_s, address).exec();
        ++report.added;
    }
}

} // namespace Titles::Maintenance
