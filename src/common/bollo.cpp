/*
 * Works out which invoice amounts count toward the stamp duty, whether their sum owes it, and the
 * notices for a duty asked but not owed. importiSoggetti passes each occupied VAT slot and the
 * charge through soggetto, which finds the code's nature and tests it with naturaSoggetta; the sum
 * it returns is what dovuta takes.
 */
#include "common/bollo.h"

#include <QStringList>

bool ImpostaBollo::naturaSoggetta(QStringView natura)
{
    // The match is exact and case-sensitive: AliquoteIva::carica already upper-cases the natures,
    // and a bare "N2" does not count.
    const QStringView n = natura.trimmed();
    return n == u"N1" || n == u"N2.1" || n == u"N2.2" || n == u"N3.5" || n == u"N4";
}

QString ImpostaBollo::nonDovuta(Currency chiesto)
{
    return QStringLiteral("Bollo non dovuto: gli importi senza Iva della fattura non superano %1, il bollo di %2 non è "
                          "stato addebitato.")
        .arg(kSoglia.format(u"##0.00"), chiesto.format(u"##0.00"));
}

QString ImpostaBollo::nonDovutaFatture(const QList<qint32>& numeri)
{
    QStringList n;
    for (const qint32 numero : numeri) n << QString::number(numero);
    const QString quali = numeri.size() == 1 ? QStringLiteral("della fattura n. %1").arg(n.value(0))
                                             : QStringLiteral("delle fatture n. %1").arg(n.join(QStringLiteral(", ")));
    return QStringLiteral("Bollo non dovuto: gli importi senza Iva %1 non superano %2, il bollo del cliente non è stato "
                          "addebitato.")
        .arg(quali, kSoglia.format(u"##0.00"));
}

bool ImpostaBollo::dovuta(Currency importiSoggetti)
{
    // Rounded first, then compared strictly: 77,47 and 77,474 owe nothing, 77,48 and -80,00 do.
    const Currency c = CastellettoIva::alCentesimo(importiSoggetti);
    return (c < Currency() ? -c : c) > kSoglia;
}

Currency ImpostaBollo::soggetto(const AliquoteIva& aliquote, QStringView codice, Currency importo)
{
    const AliquoteIva::Aliquota* a = aliquote.trova(codice);
    // An unknown code adds nothing to the sum.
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
