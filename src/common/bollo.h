#pragma once
// The stamp duty of an invoice (imposta di bollo, DPR 642/72, tariff art. 13
// and table B art. 6). An invoice owes 2,00 when the sum of its amounts
// without VAT exceeds 77,47: exempt (N4, art. 10), not subject (N2.1, N2.2:
// art. 7 and following, art. 74 for publishers among them), excluded (N1,
// art. 15; the stamp duty charged is not counted) and not taxable after a
// declaration of intent (N3.5). Exports (N3.1), intra-EU supplies (N3.2) and
// the other non-taxable, margin and reverse-charge natures bear none, nor do
// the amounts with VAT. The nature of a VAT code is `aliquote.natura`.
//
// Whether the customer is charged the 2,00 is the customer's setting
// (`clienti.bolli`, `impbol`), and only an invoice that owes the duty
// charges it; the electronic invoice declares the duty (DatiBollo) on every
// invoice that owes it, charged or not.

#include "common/castelletto.h"
#include "core/currency.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>

class ImpostaBollo {
public:
    static constexpr Currency kSoglia = Currency::fromUnits(774700);   // 77,47
    static constexpr Currency kImporto = Currency::fromWhole(2);       // 2,00

    // Amounts under this nature count toward the threshold.
    static bool naturaSoggetta(QStringView natura);
    // The duty is due on these amounts without VAT (to the cent, their size:
    // a credit note's are negative).
    static bool dovuta(Currency importiSoggetti);

    // The amounts of a VAT summary that count: the sold and free-copy slots,
    // and a charge under its VAT code, whose code's nature bears the duty.
    using Slots = std::array<SlotIva, CastellettoIva::Slots>;
    static Currency importiSoggetti(const AliquoteIva& aliquote, const Slots& vendite, const Slots& omaggi,
                                    Currency spese = Currency(), QStringView ivaspe = {});
    // The amount of one VAT code that counts: `importo` when its nature bears the duty.
    static Currency soggetto(const AliquoteIva& aliquote, QStringView codice, Currency importo);

    // What the invoice charges: the customer's amount where the duty is due, else nothing.
    static Currency addebito(bool dovuta, Currency delCliente) { return dovuta ? delCliente : Currency(); }

    // What the clerk is told of a stamp duty asked and not charged, the
    // invoice owing none: of one invoice (the amount asked), of the invoices
    // of a run (their numbers), each beginning "Bollo non dovuto:".
    static QString nonDovuta(Currency chiesto);
    static QString nonDovutaFatture(const QList<qint32>& numeri);
};
