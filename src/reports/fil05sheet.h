#pragma once
// The workbook of the sales by title and customer search (`exce`): this
// workstation's rows of `stati01` by title code and customer, one row per
// customer of a title, the title's row, and the final totals, written afresh
// into kv/vendite.xlsx.

#include <QString>
#include <functional>
#include <optional>

class Database;

namespace Reports::VenditeTitolo {

inline const QString kFileVendite = QStringLiteral("kv/vendite.xls");
inline constexpr qint64 kRigheFoglio = 1048576;
inline const QString kTroppeRighe =
    QStringLiteral("ATTENZIONE !!! Le righe da scrivere superano le 1.048.576 di un foglio: restringere la selezione");
inline const QString kFileNonScritto = QStringLiteral("ATTENZIONE !!! Impossibile scrivere il file ");

struct EsitoFoglio {
    QString file;                     // the file written (".xlsx")
    std::optional<QString> errore;    // nothing written, or not saved
    qint64 righe = 0;                 // sheet rows written, headings included
};

// The sheet's rows from the heading to the final totals; the file is not
// touched when they would not fit in a sheet. Once saved, the file goes to
// `apri` (the desktop's spreadsheet application), for the user to work on.
// Throws DbError.
using ApriFoglio = std::function<void(const QString& file)>;
EsitoFoglio exce(Database& db, const QString& postazione, const QString& file, const QString& data1,
                 const QString& data2, bool soloEditoria, const ApriFoglio& apri = {});

} // namespace Reports::VenditeTitolo
