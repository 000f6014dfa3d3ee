#pragma once
// The movement lists over this workstation's rows of `stati01` (bol06,
// bol06a, bol09, bol09a): one family, each member a configuration of the
// same steps. A member names its columns (field, alias, heading, width, how
// a value shows), its order, the field it totals and how, and which editor
// each document type of a chosen row opens. No widgets here: the list
// window (reports/bol06.h) shows what these functions return.

#include "core/outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Database;

namespace Reports::Movimenti {

// How a column's stored value shows in the grid: as the database gives it.
enum class Valore { Testo, Numero, Importo, Data };

struct Colonna {
    QString campo;     // the field of `stati01`
    QString alias;     // the name the query gives it (lower case), the one the row is read by
    QString testa;     // the grid's heading
    int twips = 0;     // 0: the grid's default width
    Valore valore = Valore::Testo;
};

// The editor a document type opens.
enum class Editore { Nessuno, Bol04, Fat02, Ord02b, Ord11 };

// The header boxes above the grid.
enum class Testata {
    SchedaTesto,   // frame "Scheda Testo": desartw, codartw, data1w, data2w
    Selezioni,     // frame "Selezioni": data1w, data2w, codforw, desforw
    Nessuna,
    Societa,       // desutew ("Società ")
};

struct Membro {
    QString nome;              // "bol06a"
    Testata testata = Testata::Nessuna;
    QString caption;           // a fixed caption; empty: "Selezione Movimenti" with the company
    QList<Colonna> colonne;
    QString ordine;            // the columns of the ORDER BY
    QString ordineBolle;       // bol09a: the order when the opener's type begins with "D"
    int selettoreTwips = 100;  // the narrow fixed column
    QString campoTotale;       // `qua` or `totale`
    bool soloMagazzino = false;// only the rows whose type moves stock count
    QString formato;           // the total's pattern
    QString boxTotale;         // "quanw"
    QString etichettaTotale;   // "Totali Quantità Movimentate"
    // The hand-over of a chosen row, by the query's aliases.
    QString colNumero, colAnno, colData, colTipo;
    QString colNumeroFornitore; // the supplier's document number handed to ord02b
    QString messaggio;         // number or year 0
    QList<std::pair<QString, Editore>> editori;   // type code (padded to 13) -> editor
    bool apreRicerca = false;  // closing shows the purchase search
    bool testaIgnorata = false;// no row chosen (the head row): nothing, no message
};

// The SELECT list of the columns: each field under its alias.
QString campi(const QList<Colonna>& columns);

// The four members, by their given names.
const Membro& membro(const QString& nome);
QStringList membri();

inline const QString kRicercaAcquisti = QStringLiteral("FIL04");
inline const QString kCaptionSelezione = QStringLiteral("Selezione Movimenti");
inline const QString kTutti = QStringLiteral(" T U T T I ");
inline const QString kFineRange = QStringLiteral("31/12/2050");

// The list's SELECT over the rows of workstation `:p`, in the member's order
// (bol09a's delivery-note order when `cod_tipo_doc` begins with "D"); every
// row keeps one place, so that the list can read it a page at a time.
QString query(const Membro& m, const QString& cod_tipo_doc);

// The member's total over the workstation's rows, formatted through its
// pattern; "0" when it lists no row. The types are read once.
QString totale(Database& db, const Membro& m, const QString& postazione);

// The caption at load: the member's own, or "Selezione Movimenti", the
// company code, name (30 characters) and working year, two blanks apart.
QString caption(const Membro& m, qint16 cod_utente, const QString& des_utente, qint16 anno_contabile);

// A bound handed by the opener (a date, or a serial day number; 0 or none:
// no bound), and the boxes that show it.
QDate limite(const QVariant& v);
QString dataDal(QDate d);          // empty for no bound
QString dataAl(QDate d);           // "31/12/2050" for no bound

// What opening a chosen row does.
// A refusal: shown, and nothing opens.
struct Apertura : Outcome {
    Editore editore = Editore::Nessuno;
    QString cod_tipo_doc;          // 13 characters
    QString serie;                 // the type's numbering series (bol04, fat02)
    qint16 anno = 0;
    qint32 numero = 0;
    QDate data;
    QString num_bolla_forn_sel;    // 10 characters (ord02b)
};

// Why a row opens nothing: its message, style Ok.
inline Refusal refusedOpening(const QString& message)
{
    return Refusal{QString(), message, Msg::Ok};
}

// The row's hand-over and the editor its type opens (by the query's
// aliases, lower case). A number or year of 0 gives the member's message; a
// type with no editor opens nothing and says nothing.
Apertura apertura(const Membro& m, const QVariantMap& riga);

// Checks that the document chosen is still there, in the company in use,
// and takes the numbering series of its type; a document gone gives a
// message naming it and opens nothing. Throws DbError.
void verifica(Database& db, qint16 cod_utente, Apertura& a);

// A document no longer in the archive, by its type, number and year or date.
QString documentoAssente(const QString& tipo, qint32 numero, const QString& quando);

// The serial day of a date as the hand-over reads it (a SQLite text, a date).
QDate dataDi(const QVariant& v);

} // namespace Reports::Movimenti
