#pragma once
// The listing of the sales by title and customer search (`stampa`, with its
// page header `testap`): this workstation's rows of `stati01` by
// description, code and customer; per title a heading line, one line per
// customer, a rule and the title's totals. 450 x 650.

#include "core/currency.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;
class Page;

namespace Reports::VenditeTitolo {

inline const QString kTitoloListino = QStringLiteral("FATTURATO VENDITE ARTICOLO/CLIENTI");
inline const QString kTotaliArticolo = QStringLiteral("Totali articolo -->");

struct RigaListino {
    QString codart, desart, dsccliente;
    qint64 cliente = 0;
    Currency qua, valven, przven, ricarica;
};

// This workstation's rows by description, code and customer. Throws DbError.
QList<RigaListino> righeListino(Database& db, const QString& postazione);

// The page header; returns the bottom edge of the heading boxes.
int testap(Page& page, QDate oggi, const QString& data1, const QString& data2);

// The whole listing (the document is not ended).
void stampa(Page& page, const QList<RigaListino>& righe, QDate oggi, const QString& data1, const QString& data2);

} // namespace Reports::VenditeTitolo
