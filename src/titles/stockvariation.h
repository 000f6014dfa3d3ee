#pragma once
// A stock or used-copy variation typed in the title editor ("Giac." and
// "Usato " of "Variaz. Inventariali"): a one-line inventory document of type
// "VARINVE", already confirmed, and the title's counters moved by the same
// amount. No widgets here: the editor hands the texts of its boxes and shows
// what comes back.
//
// Everything is written in one transaction: the number taken from the
// counter of the type's series, the head with its totals, the line and the
// title's counters. A failure leaves nothing written and the counter as it
// was. Prices and totals are at the cover price, not at cost. The stock
// value follows the copies at the title's average cost (valoreGiacenza),
// which stays: a variation moves copies, not costs.

#include "core/outcome.h"
#include "titles/titlerecord.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

namespace Titles::Variazioni {

inline const QString kTipoVariazione = QStringLiteral("VARINVE");
inline const QString kNumeroZero = QStringLiteral("ATTENZIONE !!!! Numero Inventario  è zero ...");
inline const QString kAnnoZero = QStringLiteral("ATTENZIONE !!!! Anno contabile è zero ...");
inline const QString kDatiNonValidi = QStringLiteral("Dati numerici non validi !!!");
inline const QString kArticoloInesistente = QStringLiteral("ATTENZIONE !!!! Articolo inesistente ...");

// Which counter moves besides the stock `qgia`.
enum class Tipo {
    Giacenza,   // `qinv`, box "variaw"
    Usato,      // `usato`, box "variauw"
};

// The amount typed in a variation box: the whole number its text begins
// with (blanks skipped, a sign allowed); 0 for an empty box or a text that
// does not begin with a number. Counters are whole copies, so a number with
// a decimal part ("2,5", "1.5") is no amount: nullopt.
std::optional<qint64> importoVariazione(const QString& text);

// What the editor shows and holds for the title.
struct Variazione {
    Tipo tipo = Tipo::Giacenza;
    QString importo;        // the variation box as typed
    TitleCode code;         // the title shown
    bool memorizzato = false;   // the title is stored (not a new one)
    QString przcow;         // the cover price as the box shows it
    QString desarw, distribw, editorew;
    QString cod_iva;
    qint16 codutente = 0;
    qint16 anno = 0;        // the working year
    QDate oggi;
};

// Refused: nothing written; the refusal's `column` is the box to go back to.
struct Esito : Outcome {
    // Nothing to record (the amount reads 0): nothing written, nothing said.
    bool nulla = false;
    qint64 importo = 0;
    qint32 numero = 0;      // the document written
};

// Records the variation. Refuses an amount with a decimal part, a title not
// stored, a cover price that is not a number, a missing "VARINVE" type,
// series or counter (kNumeroZero) and a working year of 0 (kAnnoZero).
// A number that a stored head of the company and year already holds (the
// counter behind its documents) is passed over for the next. Throws DbError.
Esito registra(Database& db, const Variazione& v);

// A counter box after a variation: its number (an empty box stands for 0)
// plus the amount.
QString boxDopoVariazione(const QString& box, qint64 importo);

} // namespace Titles::Variazioni
