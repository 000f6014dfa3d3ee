/*
 * Builds the starting selection of the due-date ledger and turns the text typed in the boxes into
 * a checked one. conferma() works on a copy of the caller's selection and fills it box by box; the
 * first box that fails ends the work with a refusal naming that box, and only a full pass hands
 * the filled selection back. Nothing here touches the database or a window.
 */
#include "accounting/receivables.h"

#include "accounting/posting.h"
#include "core/boxvalues.h"
#include "core/fixedtext.h"

using namespace Qt::StringLiterals;

namespace Accounting::Receivables {

const QString kRaggruppamentoSenzaCliente =
    u"ATTENZIONE...Selezionando raggruppamento occorre selezionare anche il Cliente !!!"_s;
const QString kDataErrata = u"La data inserita non è corretta !!!"_s;
const QString kDataRegistrazioneErrata = u"La data di registrazione inserita non è corretta !!!"_s;
const QString kCodiceClienteErrato = u"ATTENZIONE !!! Il codice cliente deve essere un numero intero."_s;

// NonSaldati gives "No" here and an empty filtro_pagato2(); Tutti leaves both filters empty.
QString Selezione::filtro_pagato() const
{
    return stato == Stato::NonSaldati ? u"No"_s : QString();
}

QString Selezione::filtro_pagato2() const
{
    if (stato == Stato::Saldati) return u"Si"_s;
    if (stato == Stato::RicBanca) return u"Re"_s;
    return QString();
}

QString dataIniziale()
{
    return u"01/01/2001"_s;
}

Selezione selezioneIniziale(QDate oggi, qint16 annoContabile)
{
    Selezione s;
    s.data_registrazione = Accounting::Posting::dataRegistrazione(oggi, annoContabile);
    return s;
}

Confirmed conferma(Selezione s, const Digitati& d, QDate oggi)
{
    Confirmed out;
    // On a refusal out.selezione is still a default one, so the caller must keep its own.
    const auto refused = [&out](const Refusal& r) {
        out.refusal = r;
        return out;
    };
    const auto date = [&](const QString& text, const QString& column, const QString& message,
                          QDate& into) -> std::optional<Refusal> {
        if (text.trimmed().isEmpty()) return std::nullopt;   // the bound stays as it was
        const auto read = typedDate(text, oggi);
        if (!read) return Refusal{column, message, Msg::Information};
        into = *read;
        return std::nullopt;
    };
    if (auto r = date(d.data1w, u"data1w"_s, kDataErrata, s.dal)) return refused(*r);
    if (auto r = date(d.data2w, u"data2w"_s, kDataErrata, s.al)) return refused(*r);
    if (auto r = date(d.datarew, u"datarew"_s, kDataRegistrazioneErrata, s.data_registrazione)) return refused(*r);
    s.da_agenda = u'0';
    const QString code = d.codcliw.trimmed();
    // An empty code box counts as 0, every customer; text that typedCode() can't read is refused.
    const std::optional<qint64> n = code.isEmpty() ? std::optional<qint64>(0) : typedCode(code);
    if (!n) return refused({u"codcliw"_s, kCodiceClienteErrato, Msg::Information});
    s.cod_cliente = qint32(*n);
    s.des_cliente = fixedText(d.descliw, 45);
    // Checked last, as it needs the code just read: grouping with an empty or 0 code box is
    // refused.
    if (s.raggruppamento && s.cod_cliente == 0)
        return refused({u"codcliw"_s, kRaggruppamentoSenzaCliente, Msg::Information});
    out.selezione = s;
    return out;
}

} // namespace Accounting::Receivables
