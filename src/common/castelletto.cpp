#include "common/castelletto.h"

#include "core/fixedtext.h"
#include "db/query.h"

#include <cmath>

AliquoteIva AliquoteIva::carica(Database& db)
{
    AliquoteIva out;
    Query q = run(db, QStringLiteral("SELECT codali, dscaliquo, perce, dscbreve, natura FROM aliquote"));
    while (q.next()) {
        // A percentage stored with decimals counts as its nearest whole number.
        const double p = q.number(QStringLiteral("perce"));
        out.aggiungi(Aliquota{q.text(QStringLiteral("codali")), q.text(QStringLiteral("dscaliquo")),
                              int(std::nearbyint(p)), q.text(QStringLiteral("dscbreve")),
                              q.text(QStringLiteral("natura")).trimmed().toUpper()});
    }
    return out;
}

void AliquoteIva::aggiungi(const Aliquota& a)
{
    rows_.insert(fixedText(a.codali, 2), a);
}

const AliquoteIva::Aliquota* AliquoteIva::trova(QStringView codali) const
{
    auto it = rows_.constFind(fixedText(codali, 2));
    return it == rows_.cend() ? nullptr : &it.value();
}

CastellettoIva::CastellettoIva(const AliquoteIva& aliquote) : aliquote_(aliquote) {}

void CastellettoIva::azzera()
{
    iva_ = {};
    omaggi_ = {};
    errore_.clear();
}

CastellettoIva::Esito CastellettoIva::aggiungi(QStringView cod_iva, Currency importo_riga, QChar tipo,
                                               Currency importo_agg)
{
    if (tipo != u'V' && tipo != u'O') return NonSommata;
    const QString code = fixedText(cod_iva, 2);
    const AliquoteIva::Aliquota* a = aliquote_.trova(code);
    Esito esito = Sommata;
    if (!a) {
        esito = CodiceSconosciuto;
    } else {
        auto& summary = tipo == u'V' ? iva_ : omaggi_;
        SlotIva* slot = nullptr;
        for (SlotIva& s : summary)
            if (s.codice == code) { slot = &s; break; }
        if (!slot) {
            for (SlotIva& s : summary)
                if (s.libero()) {
                    slot = &s;
                    s.codice = code;
                    s.descrizione = tipo == u'V' ? a->dscaliquo.left(15) : QStringLiteral(" Omaggio ");
                    break;
                }
        }
        if (!slot) {
            esito = TroppeAliquote;
        } else {
            des_iva_ = a->dscaliquo;
            slot->imponibile += importo_riga;
            slot->imposta += importo_riga.percent(a->perce);
            if (tipo == u'V') slot->altri += importo_agg;
        }
    }
    if (esito != Sommata && errore_.isEmpty()) errore_ = messaggio(esito, code);
    return esito;
}

Currency CastellettoIva::alCentesimo(Currency importo)
{
    return importo.rounded(2);
}

Currency CastellettoIva::impostaAlCentesimo(Currency imponibile, qint64 perce)
{
    // ten-thousandths x rate / 100 / 100: cents, rounded once
    const qint64 centesimi = imponibile.mulDiv(perce, 100 * 100).units();
    return Currency::fromUnits(centesimi * (Currency::Scale / 100));
}

QString CastellettoIva::messaggio(Esito esito, QStringView cod_iva)
{
    switch (esito) {
    case CodiceSconosciuto:
        return QStringLiteral("ATTENZIONE !!! Il codice IVA \"%1\" di una riga non esiste in archivio: "
                              "il documento non può essere totalizzato né salvato !!!")
            .arg(cod_iva.trimmed().toString());
    case TroppeAliquote:
        return QStringLiteral("ATTENZIONE !!! Il documento ha più di sette aliquote IVA diverse "
                              "(codice \"%1\"): il documento non può essere totalizzato né salvato !!!")
            .arg(cod_iva.trimmed().toString());
    case Sommata:
    case NonSommata:
        break;
    }
    return QString();
}
