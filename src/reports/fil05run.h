#pragma once
// The sales by title and customer search (FIL05) without widgets: the two
// runs that gather sale lines into this workstation's rows of `stati01`
// ("Stampa": closed counter sales and invoices; "Excel": today's counter
// sales, invoices and delivery notes of one year), each emptying and
// refilling the rows in one transaction, a statement a pass. Each copy is
// counted once: a sale made into an invoice and a note line an invoice
// closed are left to the invoice. A row's value is its line's sold value
// (a free copy or a goods discount counts its copies, no value), and a
// voucher's line is no title sold (common/venduto.h).

#include "core/outcome.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Database;

namespace Reports::VenditeTitolo {

inline const QString kDataErrata = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kNessunMovimento = QStringLiteral("ATTENZIONE !!!! Per questa selezione non ci sono movimenti ...");
inline const QString kSocietaMancante = QStringLiteral("ATTENZIONE !!!. Società non selezionata");
inline const QString kClienteErrato = QStringLiteral("ATTENZIONE !!! Il codice cliente deve essere un numero intero");
inline const QString kDueAnni =
    QStringLiteral("ATTENZIONE !!! Il periodo deve cadere in un solo anno: la ricerca per Excel lavora per anno");

enum class Variante { Stampa, Excel };

// The window's boxes as typed.
struct Selezione {
    QString data1, data2;     // data1w, data2w
    QString codcli, descli;   // codcliw, descliw
    QString codart;           // codar1w
    bool soloEditoria = true; // soed (else Tota)
    QString tipodoc;          // a document type restricting the headers; blank for none
};

// A refusal: the message, its style and the box it names; nothing written
// then, but for "no movement", which leaves the workstation's rows emptied.
struct Esito : Outcome {
    qint64 righe = 0;   // rows written
};

// Told the progress counter after each pass, once a row it wrote (100 a
// row, 100..45,100 and again).
using Avanzamento = std::function<void(int)>;

// The run. Throws DbError (the transaction rolled back).
Esito esegui(Database& db, Variante v, const Selezione& s, qint16 cod_utente, const QString& postazione, QDate oggi,
             const Avanzamento& avanza = {});

// Whether a title code passes "Solo editoria": characters 5 to 7 not all
// blanks (a code shorter than five characters passes).
bool editoria(const QString& codice);

} // namespace Reports::VenditeTitolo
