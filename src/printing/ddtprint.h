#pragma once
// The unvalued print of one delivery note (`stampa2`) with its page heading
// and frame (`testap2`), the totals of a note's lines (`caltot`), the
// note's shipping label and its PDF copy, all driven by one print request:
//
//   RichiestaStampaDdt r{codutente, numero, anno, serie};
//   r.copie = 2; r.stampante = "HP"; r.etichetta = true;
//   stampaDdtNonValorizzato(db, printers, r);   // messages and status go to r's sinks
//
// The renderer (stampaPagineDdt) reads nothing: the note comes as values.

#include "common/castelletto.h"
#include "core/currency.h"
#include "printing/shippinglabel.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Database;
class Page;
class PageDevice;
class Printers;

namespace Printing {

// ---- totals ----

struct RigaTotaliDdt {
    std::optional<Currency> totrig;   // none: empty, counts as 0
    QString iva;                      // empty: no VAT code
    std::optional<QString> bflag1;    // none: summed as a sale
};

struct TotaliDdt {
    Currency totale_calc2;   // taxable total of the sold lines, 2 decimals
    Currency iva_spese;      // VAT of sold lines and free copies, 2 decimals
    Currency totale_calc3;
};

// `caltot`: the summary is cleared and rebuilt from the lines; the totals
// are replaced only when there are lines (no lines: they keep their values).
void caltot(CastellettoIva& castelletto, const QList<RigaTotaliDdt>& righe, TotaliDdt& totali);
// The lines of a note as `caltot` takes them.
QList<RigaTotaliDdt> righeTotaliDdt(Database& db, qint16 codutente, qint32 numero, qint16 anno, const QString& serie);

// ---- the note as the print draws it ----

struct SocietaDdt {
    QString dscutente, indirizzo, cap, localita, pr, tel1, fax, piva, iban;
};

struct IndirizzoDdt {
    QString nome, indirizzo, cap, citta, provincia;
};

struct RigaDdt {
    QString articoli, descrizione, unitam, bflag1;
    double quantita = 0;
};

struct DdtStampa {
    qint32 numero = 0;
    qint32 cliente = 0;
    QDate dataor;
    QString causa;
    QString piva;                        // the customer's
    std::optional<IndirizzoDdt> sede;    // none: "I D E M"
    IndirizzoDdt destinatario;           // empty when the customer is not found
    QString pagamento;                   // empty when the terms are not found
    QString aspetto, porto, acura, note;
    std::optional<qint32> colli;
    std::optional<double> peso;
    QDate dataus;
    QDateTime oraus;
    QList<RigaDdt> righe;
};

inline constexpr int kRigheDdtPagina = 28;

// `testap2`: one page's heading and frame; `pagina` is the number printed.
void testap2(Page& page, const SocietaDdt& societa, const DdtStampa& ddt, int pagina);
// The whole note: heading, lines 28 a page, transport data on the last page.
// Returns the number of pages.
// No company (nullptr): the pages carry no heading.
int stampaPagineDdt(Page& page, const SocietaDdt* societa, const DdtStampa& ddt);

std::optional<SocietaDdt> leggiSocietaDdt(Database& db, qint16 codutente);
std::optional<DdtStampa> leggiDdt(Database& db, qint16 codutente, qint32 numero, qint16 anno, const QString& serie);
// The note's label: its site, else its customer; "Importo:" alone.
std::optional<EtichettaSpedizione> leggiEtichettaDdt(Database& db, qint16 codutente, qint32 numero, qint16 anno,
                                                     const QString& serie);

// The default path of the note's PDF: folder, prefix (4), "D", number, ".pdf".
QString nomeFilePdfDdt(QString cartella, const QString& prefisso_file, qint32 num_da);

} // namespace Printing
