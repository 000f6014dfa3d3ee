#pragma once
// A distributor load as its editor (ord11) sees it, without widgets: the
// header and the lines of a load, the quantity and amount totals (no VAT:
// the load's VAT is worked out at confirmation), the distributor code typed
// in the editor, the header's distributor rewrite and the lock mark.
// The lines themselves are written by purchasing/loadline.h.

#include "core/currency.h"
#include "core/outcome.h"
#include "purchasing/loadline.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Database;

namespace Purchasing::Carichi {

inline const QString kCodiceDistributore = QStringLiteral("Il codice Distributore non contiene dati validi !!!");
inline const QString kDistributoreNonValido = QStringLiteral("ATTENZIONE !!!! Codice Distributore non valido ...");
inline const QString kSelezionaDistributore = QStringLiteral("ATTENZIONE !!!! Selezionare il distrib  ...");
inline const QString kDifferitaNonModificabile = QStringLiteral(
    "ATTENZIONE !!!! Controfattura Differita non modificabile. Cancellarla e modificare le Bolle  ...");
inline const QString kRiferimentoZero = QStringLiteral("ATTENZIONE !!!! Numero riferimento interno = 0  ...");
inline const QString kBloccaDomanda =
    QStringLiteral("Attenzione  !!  Sei sicuro di voler Bloccare/Sbloccare questa Controfattura ?");
inline const QString kBloccaTitolo = QStringLiteral("Blocca/Sblocca Controfattura");
inline const QString kBloccata = QStringLiteral("* * * LA CONTROFATTURA E' STATA BLOCCATA  * * *");
inline const QString kSbloccata = QStringLiteral("La Controfattura è stata Sbloccata ");

// A load document type (`tipodoc`): its series and whether it moves stock.
struct TipoCarico {
    QString coddoc, serie;
    bool magazzino = true;   // `maga` "SI"; "NO" is a deferred purchase invoice
    // A "CF" series shows the load as a distributor invoice.
    bool fattura() const { return serie.trimmed() == u"CF"; }
};
std::optional<TipoCarico> tipoCarico(Database& db, const QString& coddoc);

// The load's header, as the editor reads it.
struct Testata {
    qint32 codfor = 0;
    QString tipodoc, dscfornitore, fl1ts;
    QVariant numfa;     // null: none yet
    QDate datafa, dataor;
    qint64 id = 0;      // the header's identity, which the editor keeps
    bool bloccata() const { return fl1ts == u"T"; }
};
// The header of the company's load of that year and number.
std::optional<Testata> leggiTestata(Database& db, qint16 codutente, qint16 anno, qint32 numero);

struct RigaCarico {
    QString codice, descrizione, um, tre, stato, iva, codafo, tipmov, eanrig, desgru;
    double quanci = 0, quantita = 0, sco1 = 0, sco2 = 0, sco3 = 0;
    Currency costob, costof, totale;
    qint32 bns = 0, numbol = 0;
    qint16 annobo = 0;
    qint64 id = 0;             // the line's identity
};

// The order of the lines: by line number, or by description (a sort click).
enum class OrdineRighe { Riga, DescrizioneAsc, DescrizioneDesc };
QList<RigaCarico> leggiRighe(Database& db, const Carico& carico, OrdineRighe ordine = OrdineRighe::Riga);

// The editor's totals: only title lines count; the taxable amount is the
// sum of delivered copies times the finished cost.
struct TotaliCarico {
    bool vuoto = true;          // no lines: the boxes stay as they are
    double ordinate = 0, consegnate = 0;
    Currency imponibile;
};
TotaliCarico caltot(const QList<RigaCarico>& righe);

// Enter in the distributor code box. A code of 0 asks for the picker and is
// still refused; a code not in `distributori` is refused too.
struct EsitoCodiceDistributore : Outcome {
    bool apriScelta = false;    // the picker opens
    qint32 codice = 0;
    QString nome;               // the distributor's name when accepted
};
EsitoCodiceDistributore controllaDistributore(Database& db, const QString& testo);

// `creot`: the header of a numbered load takes the distributor (its code
// must exist), the name shown, the company and the type; the reference and
// second date are cleared. False when there is no such header, or the one
// under the number is not the load shown (`carico.id`): nothing written.
bool riscriviTestata(Database& db, const Carico& carico, const QString& nomeMostrato);

// "Blocca/Sblocca": a locked load ("T") becomes "E", any other "T". The new
// mark, or nullopt when the load has no header, or the one under the
// number is not the load shown (`id`, its identity; 0: found by number).
std::optional<QString> bloccaSblocca(Database& db, qint16 codutente, qint16 anno, qint32 numero, qint64 id = 0);

} // namespace Purchasing::Carichi

namespace Purchasing::Carichi {

// ---- The list of loads -----------------------------------------------------------

// The loads of one type, company and year, narrowed by the distributor
// document's date, the load number and the distributor (0 or invalid: no bound).
struct SelezioneCarichi {
    qint16 codutente = 0;
    qint16 anno = 0;
    QString tipodoc;
    QDate data_dal, data_al;
    qint32 numero_dal = 0, numero_al = 0;
    qint32 cod_distributore = 0;
};

// The sort of the list: newest number first, or by a heading in the shared direction.
enum class OrdineElenco { Numero, DataDoc, NumDoc, Distrib, Data };

struct RigaElencoCarichi {
    QDate datadoc;
    QVariant numdoc;                    // null: none
    QString distrib;
    QDate data;
    qint32 numero = 0;
    std::optional<Currency> imponibile, iva, totale;
    QString tipodoc;
    qint16 anno = 0;
};

QList<RigaElencoCarichi> elencoCarichi(Database& db, const SelezioneCarichi& s,
                                       OrdineElenco ordine = OrdineElenco::Numero, bool discendente = true);

struct TotaliElencoCarichi {
    Currency imponibile, iva, totale;
};
// "Calcola Totali": only the rows whose taxable amount is filled count.
TotaliElencoCarichi totaliElenco(const QList<RigaElencoCarichi>& righe);

} // namespace Purchasing::Carichi

namespace Purchasing::Carichi {
// The document types offered for loads (`posi` "D"), by description.
struct TipoOffertoCarico {
    QString coddoc, dscdoc, numeratore, maga;
};
QList<TipoOffertoCarico> tipiCarico(Database& db);
} // namespace Purchasing::Carichi
