#pragma once
// The confirmation of a distributor load (ord04c, ord04b), without widgets:
// the load's totals and VAT breakdown worked out from its lines (`caltot`,
// with the transport charge added by `civas`), and the posting (`elabora`,
// with `aggcos`), which writes the header, moves the stock of every line not
// yet received, receives its copies on the open supplier-order lines of the
// load's distributor (`Purchasing::Ordini::ricevi`) and spreads the
// transport charge over the titles' finished cost, all in one transaction.

#include "common/castelletto.h"
#include "core/currency.h"
#include "core/outcome.h"
#include "purchasing/loadline.h"
#include "purchasing/orderreceipts.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class Clock;
class Database;

namespace Purchasing::Carichi {

inline const QString kDataBollaErrata = QStringLiteral("La data Bolla inserita non è corretta !!!");
inline const QString kNumeroDocumento =
    QStringLiteral("ATTENZIONE !!! Il numero documento non è stato inserito ...");
inline const QString kDataDocumento = QStringLiteral("ATTENZIONE !!! La data documento non è stata inserita ...");
inline const QString kGiaConfermato = QStringLiteral("ATTENZIONE !!!  Documento già confermato ");
inline const QString kOrdineGiaCreato =
    QStringLiteral("ATTENZIONE !!!! Il numero Ordine inserito è già stato creato. Riprovare ...");
inline const QString kRegistrato = QStringLiteral("  Documento registrato con successo ");
inline const QString kNumeroNonIntero =
    QStringLiteral("ATTENZIONE !!! Il numero documento deve essere un numero intero (solo cifre) ...");
// %1 the line's number, %2 its VAT code.
inline const QString kIvaSconosciuta = QStringLiteral(
    "ATTENZIONE !!! La riga %1 ha il codice Iva \"%2\" che non è nella tabella delle aliquote: correggere la riga ...");

// ---- Totals -------------------------------------------------------------------------

// The code a load line is summed under: two characters, and "4" or "40"-"49" as "04".
QString codiceIvaCarico(const QString& iva);
// The VAT percentage a slot's code stands for: its leading digits; 50 and over none.
int aliquotaDaCodice(const QString& codice);

// The inputs of the totals besides the lines: the boxes as numbers.
struct ParametriTotali {
    Currency spese;           // transport charge
    double sco1 = 0, sco2 = 0;
    Currency arro;            // rounding
    QString iva_trasporto = QStringLiteral("  ");
};

struct RigaIva {
    QString codice = QStringLiteral("  ");
    Currency imponibile, imposta;
    bool vuota() const { return imponibile.isZero(); }   // its row shows nothing
};

// A load line as the totals read it (amount, quantity, VAT code, kind mark).
struct RigaTotale {
    Currency totrig;
    double quanci = 0;
    QString iva, bflag2;
    qint32 bns = 0;            // the line's number, to name it
};

struct TotaliConferma {
    bool righe = false;       // the load has lines
    bool testata = false;     // the load has a header: without one the money totals stay 0
    Currency merce;           // goods amount, without the charge
    Currency merceSpese;      // goods plus charge
    Currency imponibile, iva, totale, omaggi, sconto;
    double quantita = 0;
    std::array<RigaIva, CastellettoIva::Slots> slot;
    // The first line with an amount left out because the VAT table lacks its code.
    std::optional<RigaTotale> ivaSconosciuta;
};

// `civas`: the charge into the transport code's slot, else the first free
// one (which takes the code), else nowhere.
void civas(std::array<RigaIva, CastellettoIva::Slots>& slot, const QString& iva_trasporto, Currency spese);

// `caltot` of the confirmation over the load's lines, read from the database.
TotaliConferma caltot(Database& db, const Carico& carico, const ParametriTotali& p);

// The same over lines already in hand.
TotaliConferma caltot(const AliquoteIva& aliquote, const QList<RigaTotale>& righe, bool testata,
                      const ParametriTotali& p);

// ---- The boxes ------------------------------------------------------------------------

struct BoxConferma {
    QString datordw, numbow, annobow, datbolw, colliw, pesow, notew, spesew, scotw, sco1w, sco2w, arrow;
};

// The boxes read as numbers; a refusal naming the box that holds no number
// (an empty one reads 0).
struct ValoriConferma {
    ParametriTotali totali;
    qint32 numfa = 0;         // the distributor's document number, whole
    qint32 colli = 0;
    double peso = 0;
};
std::optional<Refusal> leggiValori(const BoxConferma& box, const QString& iva_trasporto, ValoriConferma& out);

// Enter in `scotw`: the charge that percentage of the goods amount gives,
// rounded to cents; nullopt when the percentage is 0 (or no number).
std::optional<Currency> speseDaPercentuale(const QString& scotw, Currency merce);

// "Registra e Stampa"'s checks on the distributor document, in order: a date
// that is no date, no number, no date. The date typed is left in `data`.
std::optional<Refusal> controllaDocumento(const BoxConferma& box, QDate today, QDate* data = nullptr);

// ---- The window's opening ---------------------------------------------------------------

struct Causale {
    qint32 codcau = 0;
    QString dsccausale, gestio;
};
// The transport reasons, by code.
QList<Causale> causali(Database& db);

// What the confirmation window shows when it opens on a load: the boxes,
// from the header when there is one, and the load's type and distributor.
struct AperturaConferma {
    BoxConferma box;
    bool testata = false;
    QString tipodoc, serie;     // the header's type and its series ("BF": a delivery note)
    bool magazzino = false;     // the type moves stock
    qint32 codfor = 0;
    QString dscfornitore;
};
AperturaConferma apriConferma(Database& db, qint16 codutente, qint16 anno, qint32 numero, QDate oggi);

// ---- The posting ------------------------------------------------------------------------

struct RichiestaConferma {
    Carico carico;                 // company, year, number, type, distributor, stock switch
    QString des_causale_trasp;
    QString iva_trasporto = QStringLiteral("  ");
    BoxConferma box;
    // Called after each line is posted (tests stop a posting halfway with it).
    std::function<void(int)> dopoRiga;
};

// A refusal (a box that holds no number, a distributor's number that is not
// whole, a line whose VAT code the table lacks): nothing happened, the window stays.
struct EsitoConferma : Outcome {
    QString messaggio;             // the closing message, one of the three, `kPresoAltrove` or `kModificatoAltrove`
    int stile = 0;                 // Msg style
    bool registrato = false;
    TotaliConferma totali;         // the computation the header took
    int righePostate = 0;
    // Copies no open order line of the distributor waited for (said in the message).
    QList<Purchasing::Ordini::FuoriOrdine> fuoriOrdine;
};

// `elabora` with `aggcos`: the header held and checked (missing, another
// load under its number than the one shown (`carico.id`,
// `kModificatoAltrove`), or locked on the stored header: nothing written), the lines still open claimed
// (fewer than were read open: another workstation has just posted them,
// `kPresoAltrove`; a line added or deleted meanwhile: `kModificatoAltrove`;
// nothing written), the lines read again as stored once claimed, every line
// with an amount checked for a VAT code the table holds (refused, naming the
// first that has none), then header, lines, supplier-order lines and titles
// in one transaction.
EsitoConferma elabora(Database& db, const Clock& clock, const RichiestaConferma& r);

// The transport charge per copy: charge / quantity to three decimals, 0 without copies.
Currency speseUnitarie(Currency spese, double quantita);

} // namespace Purchasing::Carichi
