#pragma once
// The consignment check: for a selection, what went out on consignment
// delivery notes, what came back on return notes and what has since been
// invoiced, per customer and title. A work table holds the result of one
// build for one workstation; the check window lists it, totals it and prints it.

#include "core/currency.h"

#include <QDate>
#include <QMetaType>
#include <QList>
#include <QString>
#include <optional>

class Database;
class Page;
class Schema;
struct ListHeading;

namespace Sales::Consignment {

// The work table and the rows it holds.
void declareTables(Schema& s);

// What the selection window hands over.
struct Selezione {
    qint16 codutente = 0;
    qint16 anno = 0;            // year of the delivery and return notes
    QString serie;              // the consignment series
    QDate data_dal, data_al;    // invalid: no bound
    qint32 numero_dal = 0, numero_al = 0;
    qint32 cod_cliente = 0;     // 0: every customer
    QString cod_articolo2;      // blank first three characters: every title
    bool dettaglio = false;     // one row per line, rather than per customer and title
    QString postazione;         // the workstation whose rows these are
};

// The series of the return notes.
inline const QString kSerieResi = QStringLiteral("B5");

// One row of the check as listed.
struct Riga {
    qint64 id = 0;
    qint32 bnumer = 0;
    QDate bdator;
    QString tpdoc;              // "DDT", "DDTR", "FATT" or "TOT"
    QString articoli, descrizione, autorev, dsccliente;
    qint32 cliente = 0;
    std::optional<Currency> prezzo;
    std::optional<qint64> quantita;   // delivered; none on invoice rows
    std::optional<qint64> colli;      // invoiced
    std::optional<Currency> totrig;
    std::optional<qint64> saldoq;
    std::optional<Currency> saldov;
    qint16 bannoc = 0;
    QString codtipdoc;
    QString ultimo;             // the kind of line that last wrote the row
    qint32 bns = 0;
};

// Empties the workstation's rows and fills them anew, in one transaction.
void costruisci(Database& db, const Selezione& s);

// The orders the list can take: the first, then the heading sorts; the
// direction applies to the last key only.
enum class Ordine { Iniziale, Descrizione, Autore, Cliente };
QList<Riga> righe(Database& db, const QString& postazione, Ordine ordine = Ordine::Iniziale, bool discendente = false);

// The figures of the totals frame.
struct Totali {
    qint64 consegnate = 0;
    qint64 fatturate = 0;
    Currency importo;
    bool vuoto = true;          // no row: the frame keeps what it showed
};

// The balances of each row, walked in the list's order: down each run of
// one customer and title for the detail rows (`caltot`), per row for the
// totals rows (`caltot2`). They change the rows given and return the frame.
Totali caltot(QList<Riga>& righe);
Totali caltot2(QList<Riga>& righe);
// Writes the balances of the rows back into the work table, in one transaction.
void salvaSaldi(Database& db, const QList<Riga>& righe);

// Removes the workstation's rows: the check is over.
void svuota(Database& db, const QString& postazione);

// The document a row stands for, to open in the delivery-note editor; none
// for an invoice row.
struct Documento {
    qint16 anno = 0;
    qint32 numero = 0;
    QString serie;
    QString tipodoc;   // the note's own type, as stored
};
std::optional<Documento> documentoDellaRiga(Database& db, qint16 codutente, const Riga& r, const QString& serieConto);

// The printed list, on the rows as shown and the frame's texts.
void stampa(Page& page, const ListHeading& heading, const QList<Riga>& righe, const QString& contaw,
            const QString& timpw, const QString& totaw);

inline const QString kSelezionaDocumento = QStringLiteral("Attenzione!    Devi prima selezionere un Documento");

} // namespace Sales::Consignment

Q_DECLARE_METATYPE(Sales::Consignment::Selezione)
