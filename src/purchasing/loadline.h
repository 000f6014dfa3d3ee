#pragma once
// One line of a distributor load (`ordinif`, under its header `testaof`) as
// the load-line window Ord13 enters it, without widgets: the finished cost
// of a copy (`calcos`), the title's look-up with its ordered quantity, the
// save of the line (numbering the load and writing its header when it has
// none, correcting the stock of a line already posted), its delete, and the
// copies that arrived handed to the customers' reservations (Ord13a, Ord13c).
//
// Every save or delete is one transaction: a line refused leaves no header,
// no raised counter and no stock moved. Each assignment to a reservation is
// written at once, against the free copies counted in its own transaction.

#include "core/currency.h"
#include "core/outcome.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;
class Clock;

namespace Purchasing::Carichi {

inline const QString kCostoBase = QStringLiteral("Il campo Costo Base non contiene dati validi !!!");
inline const QString kSconto1 = QStringLiteral("Il campo sconto 1 non contiene dati validi !!!");
inline const QString kSconto2 = QStringLiteral("Il campo sconto 2 non contiene dati validi !!!");
inline const QString kSconto3 = QStringLiteral("Il campo sconto 3 non contiene dati validi !!!");
inline const QString kQuantitaNonValida = QStringLiteral("Il campo quantità non contiene dati validi !!!");
inline const QString kQuantitaZero = QStringLiteral("ATTENZIONE !!!! La Quantità ordinata è zero ...");
inline const QString kNumeroZero = QStringLiteral("ATTENZIONE !!!! Numero controfattura è zero ...");
inline const QString kIvaErrata = QStringLiteral("ATTENZIONE !!!! Aliquota Iva errata ...");
inline const QString kTestoInesistente = QStringLiteral("ATTENZIONE !!!! Testo inesistente ...");
inline const QString kArticoloInesistente = QStringLiteral("ATTENZIONE !!!! Articolo inesistente ...");
inline const QString kTitoloCaricato = QStringLiteral(
    "ATTENZIONE !!!! La riga è già stata caricata in magazzino: il codice del testo non si può cambiare ...");
inline const QString kCancella = QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questo Articolo ?");
inline const QString kCancellaTitolo = QStringLiteral("Cancellazione Riga Ordine");
inline const QString kSuperata = QStringLiteral("ATTENZIONE !!!! E' stata superata la quantità arrivata ...");
inline const QString kDatiNonValidi = QStringLiteral("Dati numerici non validi !!!");
inline const QString kOrdineEvaso =
    QStringLiteral("ATTENZIONE !!!! L' ordine è stato evaso e non può essere modificato ...");

// ---- The finished cost ----------------------------------------------------------

struct BoxCosto {
    QString costobw, sco1w, sco2w, sco3w, smw, fisw;
};

struct EsitoCosto : Outcome {
    // refusal: the box that holds no number, or a goods discount that cannot apply
    QString costobw;                  // the cover cost as the box then shows it
    QString costofw;                  // the finished cost shown ("0,000" when refused)
    Currency costo;
};

// The cover cost less three discounts in cascade, then the goods discount
// ("n+m": n copies paid for n+m). With a de-taxation code (its leading
// number read as the VAT rate in percent, below 50; 50 or more counts as
// none) the discounts are worked out on the cover price net of that VAT.
// The cover cost and the three discounts must hold numbers (an empty box
// holds none); a goods discount whose numbers add up to 0 or less is refused.
EsitoCosto calcos(const BoxCosto& box);

// ---- The title ------------------------------------------------------------------

struct TitoloCarico {
    QString codart, desart, editore, autore, distrib, ivart, umart, tipart, scomag;
    QVariant prezzo, costo, sco1, sco2, sco3, qgia;   // null: the box stays as it was
    QString codlif;                                    // the publisher's de-taxation code, empty when none
    double ordinata = 0;                               // the copies the load's distributor still owes
};

struct Carico;

// `artico`: the title with that code (whole), its publisher's de-taxation
// code and the copies the load's distributor still owes the load's company
// of it (`Purchasing::Ordini::copieInOrdine`).
std::optional<TitoloCarico> artico(Database& db, const Carico& carico, const QString& code);

// The earlier loads of a title, every company's, the newest first (`vedo_car`).
struct CaricoPrecedente {
    QDate data;
    qint32 numero = 0;
    QString distributore;
    double quantita = 0;
    Currency costob, costof;
    double sco1 = 0;
};
QList<CaricoPrecedente> vedo_car(Database& db, const QString& code, int limit = 200);

// ---- The load and its line ---------------------------------------------------------

struct Carico {
    qint16 codutente = 0;
    qint16 anno = 0;                 // `anno_carico`
    qint32 numero = 0;               // `num_carico`: 0 until its first line is saved
    QString serie_num_doc;           // the counter's series
    QString cod_tipo_doc;
    qint32 cod_distributore = 0;
    QString des_distributore;
    QDate data_carico_nuovo;
    QString rif_carico_nuovo;
    bool flag_magazzino = true;      // the document type moves stock
    // The identity of the load's header (`testaof.id`), kept by the editor
    // from the first save or the opening: a write from the window finds the
    // header by it too, so a load made under the number of one deleted
    // meanwhile is not this one. 0: no identity known, found by number.
    qint64 id = 0;
};

struct BoxRiga {
    QString codarw, desarw, editorew, fisw, costobw, sco1w, sco2w, sco3w, smw, costofw, colliw, quanciw, ivaw, umw;
};

// What started the save: each checks the delivered quantity its own way.
enum class Avvio {
    InvioQuantita,   // Enter in `quanciw`: at most 5 characters, a number, not 0 on a title line
    Bottone,         // the save button: an empty box is 0, a number, not 0
    InvioIva,        // Enter in `ivaw`: a number
};

// The delivered quantity's check for that start; nullopt when it may go on.
std::optional<Refusal> controllaQuantita(Avvio avvio, const QString& quanciw, bool rigaTitolo);

struct RichiestaRiga {
    Carico carico;
    qint32 num_riga = 0;             // 0: a new line
    QString tipo_riga = QStringLiteral("AR");
    BoxRiga box;
    QDate oggi;
    bool esistente = false;          // the window opened the line as stored: gone now, the save is refused
    qint64 id_riga = 0;              // the identity of the line opened (`ordinif.id`); 0: found by number
};

struct EsitoRiga : Outcome {
    // refusal: nothing written
    Carico carico;                   // with the number (and identity) a first line gave it
    qint32 bns = 0;
    qint64 id_riga = 0;              // the line's identity
    qint32 quantita_arrivata = 0;    // the delivered copies, whole
    qint32 movimento = 0;            // copies posted into stock (a posted line changed)
    bool prenotazioni = false;       // reservations of the title wait: Ord13a follows
    BoxRiga box;                     // the boxes as the save read them (empty ones "0")
};

// The save: numbers the load and writes its header when it has none, then
// writes the line; a posted line ("E") posts the change of its delivered
// copies (and may not change title), at the finished cost the line shows
// now, after its copies already in stock took that cost (a cost corrected
// moves the stock value by the difference on them). The stored line is read
// held, so the change is made on what is stored when another workstation's
// confirmation or change is done; a line opened as stored and gone since is
// refused (`kModificatoAltrove`), and a number that finds no line is a new
// line numbered after the last; another line under the number of the one
// opened (`id_riga`) is not it, and refused too. The load's header is held
// before the line: a load another workstation deleted, or another load
// under its number (`carico.id`), takes no line (`kModificatoAltrove`),
// and a line of a load whose type moves no stock (a deferred invoice, whose
// lines are its notes') is not changed (`kDifferitaNonModificabile`). A
// line that brings fewer copies of its title, or another title, gives back
// the reservations of that title the load no longer covers, as a deleted
// line does; it may not bring fewer than the load gave to reservations
// since sold at the counter (`kCopieVendute`). One transaction.
EsitoRiga salvaRiga(Database& db, const Clock& clock, const RichiestaRiga& richiesta);

// The line of the load with that number, as stored (empty map: none; its
// identity under "id"); `tenuta`: held until the caller's transaction ends
// (readHeld); `id`: only the line of that identity.
QVariantMap leggiRiga(Database& db, const Carico& carico, qint32 bns, bool tenuta = false, qint64 id = 0);
// The number a new line of the load would get.
qint32 prossimaRiga(Database& db, const Carico& carico);

// Deletes the line: a posted line's copies leave stock again, and the
// reservations of the title that the load's other lines no longer cover go
// back to ordered ("O") with their copies as reserved; the copies left serve
// the reservations in the order they were made, each kept while they cover it
// whole, after those sold at the counter (a line whose copies they took is
// refused, `kCopieVendute`). A line gone (another workstation deleted it or
// its load, or another line or load took its number: `idRiga`, `carico.id`)
// is refused with `kModificatoAltrove` and nothing moves.
struct EsitoElimina : Outcome {
    bool eliminata = false;
    explicit operator bool() const { return eliminata; }
};
EsitoElimina eliminaRiga(Database& db, const Clock& clock, const Carico& carico, qint32 bns, qint64 idRiga = 0);

// ---- Reservations of the title ---------------------------------------------------------

// The reservations of the company waiting for the title: with a state, and
// neither arrived ("A") nor sold ("V"); the newest first.
QString prenotazioniSql();
QVariantMap prenotazioniValori(qint16 codute, const QString& code);
bool prenotazioniInAttesa(Database& db, qint16 codute, const QString& code);

// The copies of the title this load brings that no reservation holds: those
// its lines bring (`copieArrivate`), less the copies (`colli`) of the
// reservations arrived from it ("A", `numor`/`annor` the load, `idcarico` its
// header's identity: Null on one given copies before reservations named it)
// and of those sold at the counter while arrived from it (a sale line of
// theirs, `idpren` the reservation's identity, that found them "A",
// `statopren`): a copy sold is no longer the load's to give. A reservation or
// a sale line of an earlier load or reservation whose number was given again
// names another identity and counts for none.
qint32 copieLibere(Database& db, const Carico& carico, const QString& code);

// Copies of the title the load gave to reservations since sold at the
// counter: the load may not bring fewer (`controllaVendute`).
inline const QString kCopieVendute = QStringLiteral(
    "ATTENZIONE !!!! Del testo %1 il carico ha già dato %2 copie alle prenotazioni %3, vendute al banco: "
    "non può portarne di meno ...");

// A load that gave copies to reservations since sold at the counter may not
// be deleted: the refusal naming those of its first such title.
std::optional<Refusal> copieVendute(Database& db, const Carico& carico);

struct Prenotata {
    qint16 anno = 0;
    qint32 numero = 0;
    qint32 quantita = 0, colli = 0;
    QString stato;
    qint32 numor = 0;                // the load that gave it copies (0: none)
    qint16 annor = 0;
    QString articoli;                // the title
    qint64 id = 0;                   // its identity
    qint64 idcarico = 0;             // the identity of the load that gave it copies (0: none, or not known)
    // The copies it holds: its `colli` once arrived, else none.
    qint32 assegnate() const { return stato == u"A" ? colli : 0; }
};
// `tenuta`: held until the caller's transaction ends (readHeld); `id`, when
// not 0, the identity it must have (another reservation under that number is
// not read).
std::optional<Prenotata> leggiPrenotata(Database& db, qint16 codute, qint16 anno, qint32 numero, bool tenuta = false,
                                        qint64 id = 0);

// A reservation as the allocation window's grid shows it: its year and
// number, the title the window lists, and the state its row shows ("A" only
// once this window gave it copies of its load).
struct Mostrata {
    qint16 anno = 0;
    qint32 numero = 0;
    QString articoli;
    QString stato;
    qint64 id = 0;                   // the reservation's identity as the grid read it (0: not known)
};

struct EsitoAssegna : Outcome {
    qint32 libere = 0;               // the free copies after it; refused: those free now
};

// "Assegna": `conta` copies to the reservation, which gives back those it
// held from this load and names the load by its number and its header's
// identity (`idcarico`); refused when not a whole number above 0 or more than
// are free. The free copies are counted again inside the transaction, with
// the load's lines of the title held: `libere`, the window's count, only
// comes back with a count refused before that. Two windows, here or on two
// workstations, never hand out the same copies. The reservation is read
// held: one sold, deleted, given another title or state meanwhile (for "A",
// by another load) is refused with `kModificatoAltrove`, nothing written.
EsitoAssegna assegna(Database& db, const Carico& carico, const Mostrata& mostrata, const QString& conta,
                     qint32 libere);

struct EsitoToglie : Outcome {
    qint32 libere = 0;               // the load's free copies of the title after it
    qint32 quantita = 0;             // the copies it expects again (its `colli` now)
};
// "Toglie": the reservation back to ordered with its copies as reserved; the
// copies it held from this load are free again (it keeps the load's number,
// and names its identity no more). Read held and refused as
// "Assegna" refuses when it is not what the window showed.
EsitoToglie toglie(Database& db, const Carico& carico, const Mostrata& mostrata);

} // namespace Purchasing::Carichi
