#pragma once
// Which customer instalments (`scadenze`, `tipmov` "C") the due-date ledger
// lists: the selection the window `sca06` confirms and hands to the ledger
// whole, in place of the old process-wide variables.

#include "core/outcome.h"

#include <QDate>
#include <QMetaType>
#include <QString>

namespace Accounting::Receivables {

// The paid state chosen.
enum class Stato { NonSaldati, Saldati, Tutti, RicBanca };

struct Selezione {
    Stato stato = Stato::NonSaldati;
    // 'D' by due date (the range applies to the due date), 'F' by document
    // date, 'R' by customer name, 'C' by customer code.
    QChar ordinamento = u'D';
    // A customer's instalments by their billing-group code.
    bool raggruppamento = false;
    qint32 cod_cliente = 0;    // 0: every customer (or the name below, when typed)
    QString des_cliente;
    qint32 cod_agente = 0;     // 0: every agent
    QString des_agente;
    qint32 cod_pagamento = 0;  // 0: every payment term
    QDate dal, al;             // invalid: no bound
    QDate data_registrazione;
    QChar da_agenda = u'0';    // '0' opened from the selection, '1' from an agenda day
    bool stampaTotali = false; // "Stampa Totali per Cliente" clicked

    // The old paid filters: "No" for open ones; "Si" settled, "Re" bank receipts.
    QString filtro_pagato() const;
    QString filtro_pagato2() const;
};

// What the selection starts from: open instalments of every customer, by due
// date, from 1 January 2001; the registration date is today, or the last day
// of the ledger year when today lies in another.
Selezione selezioneIniziale(QDate oggi, qint16 annoContabile);
QString dataIniziale();   // "01/01/2001", as the lower-bound box shows it

// The boxes as typed at confirmation.
struct Digitati {
    QString data1w, data2w, datarew, codcliw, descliw;
};

// Takes the typed boxes into the selection, checking them in the window's
// order. A refusal names the box's column (data1w, data2w, datarew, codcliw).
struct Confirmed : Outcome {
    Selezione selezione;
};
Confirmed conferma(Selezione s, const Digitati& d, QDate oggi);

extern const QString kRaggruppamentoSenzaCliente;
extern const QString kDataErrata;
extern const QString kDataRegistrazioneErrata;
extern const QString kCodiceClienteErrato;

} // namespace Accounting::Receivables

// The ledger receives the selection whole in its opening request ("selezione").
Q_DECLARE_METATYPE(Accounting::Receivables::Selezione)
