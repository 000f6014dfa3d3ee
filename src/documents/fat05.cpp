/*
 * Collects the bounds for choosing returns to distributors and hands them to another window.
 * Opening it resets the series, year and bounds and then offers the document types; readSeries
 * supplies the series and last number of the type in use. From there gestione passes the bounds on
 * to fat06, while nuovo passes a proposed number on to fat07.
 */
#include "documents/fat05.h"

#include "core/boxvalues.h"
#include "purchasing/orders.h"
#include "session/session.h"
#include "ui/registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using namespace Documents::Resi;

namespace {

// Clamps before narrowing: a leading -5 gives 0, and 3000000000 gives 2147483647 instead of
// wrapping to another number.
qint32 whole(const QString& text)
{
    return qint32(std::clamp<qint64>(leadingWhole(text.trimmed()), 0, std::numeric_limits<qint32>::max()));
}

} // namespace

Fat05::Fat05(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"fat05"_s,
                               .caption = u"Gestione Resi a Fornitori"_s,
                               .counter = {.place = Counter::BesideType},
                               .year = {.inChain = true},
                               .party = distributorParty(u"Selezione Fornitore"_s, Purchasing::Ordini::distributore),
                               .partyUse = {.rewritten = true},
                               .buttons = {.newTip = u"Nuova Resa"_s, .exitTip = u"Uscita Programma"_s},
                               .numberRule = whole})
{
    layOut();
}

void Fat05::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    // readSeries leaves the series as it is when the type has no counter, so one left from an
    // earlier opening would otherwise still be in use.
    setSeries(QString());
    Annow->setText(QString::number(session().anno_contabile));
    clearBoxes();
    if (offerTypes([this] { return tipiDocumento(*session().dati()); }, kTipoIniziale)) takeType();
}

// The last number always comes from the working year's counter; a series
// without one leaves the number shown before.
std::optional<qint32> Fat05::readSeries()
{
    const TipoReso t = leggiTipo(*session().dati(), cod_tipo_doc());
    if (t.trovato && !t.numeratore.isEmpty()) setSeries(t.numeratore);
    return ultimoNumero(*session().dati(), session().cod_utente, serie_num_doc(), session().anno_contabile);
}

std::optional<SelezioneResi> Fat05::selezione()
{
    SelezioneResi s;
    // A bound that cannot be read ends here with nullopt, and gestione then opens nothing and
    // leaves the boxes for correction.
    if (!readBounds(s, u"La data inserita non è corretta !!!"_s, false)) return std::nullopt;
    s.codutente = session().cod_utente;
    s.cod_tipo_reso = cod_tipo_doc();
    s.serie_num_reso = serie_num_doc();
    s.anno = yearChosen();
    // The box is read as it stands, confirmed or not.
    s.cod_distributore = boxNumber(codforw);
    return s;
}

void Fat05::gestione()
{
    const std::optional<SelezioneResi> s = selezione();
    if (!s) return;
    if (!registry().has(u"fat06"_s)) {
        notYetAvailable();
        return;
    }
    OpenRequest r;
    r.values = s->values();
    handOn(u"fat06"_s, r);
}

void Fat05::nuovo()
{
    if (const std::optional<qint16> anno = newYear(kAnnoNuovoZero, Msg::Ok))
        handOn(u"fat07"_s, newRequest(*anno, nextNumber()));
}
