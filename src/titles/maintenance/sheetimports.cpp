#include "titles/maintenance/sheetimports.h"

#include "db/query.h"
#include "sheet/sheetwriter.h"
#include "sheet/workbook.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Maintenance {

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

} // namespace Maintenance
