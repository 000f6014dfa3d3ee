#pragma once
// Inventory documents (`invte` heads, `invmo` lines) as the selection inv03,
// the list inv01 and the editor inv02 see them, without widgets: the types
// and counters offered, the list and its totals, the head writer (`creot`),
// the line save (`carica`), the totals with their VAT summary (`caltot`)
// and the cost refresh. A line is written with its head and the totals in
// one transaction; a refusal writes nothing.
//
// Every inventory type numbers from its type's series, and a number already
// held by a head of the company and year, whatever its type, is refused:
// heads and their lines are told apart by company, year and number alone.
//
// What a document does to the stock (confirmation, deletions, zeroing,
// recounts, snapshots) is in purchasing/inventorystock.h.

#include "core/currency.h"
#include "core/outcome.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class Clock;
class Database;

namespace Purchasing::Inventari {

inline const QString kTipoInventario = QStringLiteral("INVENTARIO");
inline const QString kTipoVariazione = QStringLiteral("VARINVE");

inline const QString kNumeroZero = QStringLiteral("ATTENZIONE !!!! Numero Fattura     è zero ...");
inline const QString kAnnoZero = QStringLiteral("ATTENZIONE !!!! Anno contabile è zero ...");
inline const QString kConfermato = QStringLiteral(
    "ATTENZIONE !!!! Inventario/Variazioni inventariali non modificabile perchè confermato ...");
inline const QString kQuantitaZero = QStringLiteral("ATTENZIONE !!!! Quantità immessa è zero ...");
inline const QString kDataErrata = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kIvaInesistente = QStringLiteral("ATTENZIONE !!!! Il Codice Iva inserito non esiste in tabella ...");
inline const QString kDatiNonValidi = QStringLiteral("Dati numerici non validi !!!");
inline const QString kNumeroInUso =
    QStringLiteral("ATTENZIONE !!!! Numero già assegnato a un altro documento di inventario ...");
inline const QString kSelezionaTrasportatore = QStringLiteral("Selezionare Trasportatore ");
inline const QString kGiaConfermato = QStringLiteral("ATTENZIONE !!!! L'Inventario è già stato confermato...");
inline const QString kSelezionaInventario = QStringLiteral("Attenzione!    Devi prima selezionere un Inventario");
inline const QString kInventarioInesistente = QStringLiteral("ATTENZIONE !!!! Invantario non esistente ...");
inline const QString kCancellaDocumento =
    QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questa Fattura ?");
inline const QString kTitoloCancellazione = QStringLiteral("Cancellazione Fattura");
inline const QString kAzzeraDomanda = QStringLiteral("Sei sicuro di voler azzerare tutte le quantità ...");
inline const QString kTerminata = QStringLiteral("Elaborazione terminata con successo ....");
inline const QString kMancaTipo =
    QStringLiteral("Attenzione!   manca il tipo documento -INVENTARIO- Vedi tabella TIPODOC");
inline const QString kAnnoContabileZero = QStringLiteral("Attenzione!   anno contabile non può essere zero");

// A selection box read as a whole number: its leading number (sign, digits,
// point) rounded, halves to even; 0 when it begins with none.
qint64 valoreIntero(const QString& text);

// ---- The selection -----------------------------------------------------------------------

struct TipoDocumento {
    QString coddoc, dscdoc, numeratore;
};
// Every document type, in table order.
QList<TipoDocumento> tipiDocumento(Database& db);
// The last number of a series for the company and year; nullopt without a counter row.
std::optional<qint32> ultimoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno);
// "Nuovo": the number the editor opens on (the counter plus one). No counter
// row is refused with a message naming the series and the year.
struct EsitoNuovo : Outcome {
    qint32 numero = 0;
};
EsitoNuovo nuovoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno);

// ---- The list ----------------------------------------------------------------------------

struct Selezione {
    qint16 codutente = 0, anno = 0;
    QString tipodoc;
    QDate data_dal, data_al;            // invalid: no bound
    qint32 numero_dal = 0, numero_al = 0;   // 0: no bound
};
struct RigaElenco {
    QDate data;
    qint32 numero = 0;
    std::optional<Currency> imponibile, iva, totale;   // nullopt: none stored
    QString tipo, stato;
    qint16 anno = 0;
};
QList<RigaElenco> elenco(Database& db, const Selezione& s);

struct TotaliElenco {
    Currency imponibile, iva, totale;
};
// "Calcola Totali": an amount not stored counts 0.
TotaliElenco totaliElenco(const QList<RigaElenco>& righe);

// ---- The document ------------------------------------------------------------------------

struct Documento {
    qint16 codutente = 0, anno = 0;
    qint32 numero = 0;          // the number the window stands on
    QString tipodoc, serie;
    // The window opened it as stored, or stored it since: a save that finds
    // it gone is refused (another workstation deleted it), not made anew.
    bool memorizzato = false;
    // The identity of the head the window opened or stored (`invte.id`): a
    // head under the number that is not it was made by another workstation
    // once this one was deleted, and is refused (kModificatoAltrove). 0: none
    // known, the head found by number.
    qint64 id = 0;
    // The window opened at "Nuovo" on the number it proposes, no head stored
    // under it then: a head stored under it since is another window's
    // (kNumeroInUso), never this one's, until this one stores its own.
    bool nuovo = false;
};

struct Testata {
    QString tipodoc, regis;
    QDate dataor;
    std::optional<qint32> codtra;
    QString dscagente;          // the name of the agent `codtra` names; empty when none
    qint64 id = 0;              // the head's identity, which the editor keeps
    bool confermato() const { return regis == u"R"; }
};
std::optional<Testata> leggiTestata(Database& db, qint16 codutente, qint16 anno, qint32 numero);
QString nomeAgente(Database& db, qint32 codage);

// What the header boxes hold when the head is written.
struct Intestazione {
    QString numerw, dataw;
    qint32 codtra = 0;          // the carrier box as last confirmed
};

// `creot`: the head of `numerw` written with the window's own values. The
// head stored under the number the window stands on (doc.numero) is its own
// when it is the one the window holds (doc.id), or by number for a caller
// that holds no identity and is not a new document; a number held by any
// other head of the company and year is refused (kNumeroInUso: a new
// window's number another stored first, at the same moment too), and so
// are a number or a year of 0, a date box that holds no date and a series
// without counter row. A new head raises the counter to its number.
// Returns the number written and the head's identity.
struct EsitoTestata : Outcome {
    qint32 numero = 0;
    qint64 id = 0;
};
EsitoTestata creot(Database& db, const Documento& doc, const Intestazione& h, QDate oggi);

// The line boxes and the entry state.
struct RigaBox {
    QString codarw, eanw, descrw, quanw, prezzow, ivaw, umw;
    QString tipo_riga = QStringLiteral("AR");          // "AR" title, "NO" note
    QString tipo_vendita_riga = QStringLiteral("V");   // bflag1 of the line
    qint32 riga_sel = 0;                               // the line picked, 0 a new one
    qint64 id_riga = 0;                                // the picked line's identity; 0 found by number
    QString colore_art, taglia_art;
};

struct EsitoRiga : Outcome {
    qint32 numero = 0;          // the head's number
    qint32 num_riga = 0;        // the line written
    qint64 id = 0;              // the head's identity
    qint64 id_riga = 0;         // the line's identity
};
// `carica`: the checks in order (confirmed document, quantity of a title
// line, date, numbers, VAT code at a cost), then line, head and totals in
// one transaction; the head is held and looked at again first, so a line
// never lands in a document another workstation has just confirmed, nor in
// another head than the window's (creot's rules: nothing written, the line
// included). A line picked (`riga_sel`) that another workstation deleted
// since, or another line under its number (`id_riga`), is refused
// (`kModificatoAltrove`), never written again as a new line.
EsitoRiga carica(Database& db, const Documento& doc, const Intestazione& h, const RigaBox& r, QDate oggi);

// A line as the grid shows it.
struct RigaInventario {
    qint32 bns = 0;
    QString articoli, eanrig, descrizione, iva, unitam, tipmov, bflag1, bflag2, dsccolore, taglia;
    double quantita = 0, colli = 0;
    Currency prezzo, totrig, costof, cosmp;
    qint64 id = 0;              // the line's identity
};
QList<RigaInventario> righe(Database& db, qint16 codutente, qint16 anno, qint32 numero);

// ---- Totals ------------------------------------------------------------------------------

struct SlotInventario {
    QString codice = QStringLiteral("  ");
    Currency imponibile, imposta;
};
struct TotaliInventario {
    double quantita = 0;
    std::array<SlotInventario, 7> slot;
    Currency totimp, totiva, totale;
    bool testata = false;       // the head exists (and took the totals)
};
// One line of the summary: its VAT code as stored, quantity and value.
struct VoceTotali {
    QString iva;
    double quantita = 0;
    Currency totrig;
};
// The rate of a code is the code read as a number, whole; 50 and over is no VAT.
TotaliInventario calcolaTotali(const QList<VoceTotali>& voci, Currency bolli = Currency());
// `caltot`: the totals of the stored lines, written into the head when it exists.
TotaliInventario caltot(Database& db, qint16 codutente, qint16 anno, qint32 numero);

// "Aggiorno costi": every line whose code is a title takes the title's cost
// (`costo`) into `prezzo` and `costof`, its value rounded to cents, `bflag2`
// "A"; confirmed documents included, whose counted copies in stock then
// take the new cost (the stock value moves by the difference). The head and
// the lines are held first. The totals follow. Lines changed.
int aggiornaCosti(Database& db, const Clock& clock, qint16 codutente, qint16 anno, qint32 numero);
// The same on the document a window shows ("Aggiorno costi" of inv02): a
// head under its number that is not the one shown (`doc.id`) changes
// nothing and is refused (kModificatoAltrove).
struct EsitoCosti : Outcome {
    int righe = 0;
};
EsitoCosti aggiornaCosti(Database& db, const Clock& clock, const Documento& doc);

// The title lookup of the code box (`dear`).
struct TitoloInventario {
    QString desart, ivart, umart;
    std::optional<Currency> costo;
    std::optional<double> qgia;
};
std::optional<TitoloInventario> dear(Database& db, const QString& codice);

} // namespace Purchasing::Inventari
