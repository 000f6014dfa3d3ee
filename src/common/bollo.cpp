#include "common/bollo.h"

bool ImpostaBollo::naturaSoggetta(QStringView natura)
{
    const QStringView n = natura.trimmed();
    return n == u"N1" || n == u"N2.1" || n == u"N2.2" || n == u"N3.5" || n == u"N4";
}

bool ImpostaBollo::dovuta(Currency importiSoggetti)
{
    const Currency c = CastellettoIva::alCentesimo(importiSoggetti);
    return (c < Currency() ? -c : c) > kSoglia;
}

Currency ImpostaBollo::soggetto(const AliquoteIva& aliquote, QStringView codice, Currency importo)
{
    const AliquoteIva::Aliquota* a = aliquote.trova(codice);
    return a && naturaSoggetta(a->natura) ? importo : Currency();
}

Currency ImpostaBollo::importiSoggetti(const AliquoteIva& aliquote, const Slots& vendite, const Slots& omaggi,
                                       Currency spese, QStringView ivaspe)
{
    Currency somma;
    for (const Slots* riepilogo : {&vendite, &omaggi})
        for (const SlotIva& s : *riepilogo)
            if (!s.libero()) somma += soggetto(aliquote, s.codice, s.imponibile);
    if (!spese.isZero() && !ivaspe.trimmed().isEmpty()) somma += soggetto(aliquote, ivaspe, spese);
    return somma;
}
