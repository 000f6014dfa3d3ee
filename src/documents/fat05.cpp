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

qint32 whole(const QString& text)
{
    return qint32(std::clamp<qint64>(leadingWhole(text.trimmed()), 0, std::numeric_limits<qint32>::max()));
}

} // namespace

Fat05::Fat05(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"fat05"_s,
                               .caption = u"Gestione Resi a Fornitori"_s,
                               .counter = Counter::BesideType,
                               .yearInChain = true,
                               .party = distributorParty(u"Selezione Fornitore"_s),
                               .newTip = u"Nuova Resa"_s,
                               .exitTip = u"Uscita Programma"_s,
                               .numberRule = whole})
{
    codforw = partyCode();
    desforw = partyName();
    layOut();
}

void Fat05::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    cod_tipo_reso_ = kTipoIniziale;
    serie_.clear();
    Annow->setText(QString::number(session().anno_contabile));
    clearBoxes();
    if (offerTypes([this] { return tipiDocumento(*session().dati()); }, cod_tipo_reso_) && DBCombo1->currentIndex() >= 0)
        tipoScelto();
}

// The last number always comes from the working year's counter; a series
// without one leaves the number shown before.
void Fat05::tipoScelto()
{
    if (DBCombo1->currentIndex() < 0) return;
    cod_tipo_reso_ = DBCombo1->currentData().toString();
    std::optional<qint32> last;
    if (!attempt([&] {
            const TipoReso t = leggiTipo(*session().dati(), cod_tipo_reso_);
            if (t.trovato && !t.numeratore.isEmpty()) serie_ = t.numeratore;
            last = ultimoNumero(*session().dati(), session().cod_utente, serie_, session().anno_contabile);
        }))
        return;
    if (last) ultimow->setText(QString::number(*last));
}

void Fat05::partyEntered()
{
    Purchasing::Ordini::Distributore d;
    if (!attempt([&] { d = Purchasing::Ordini::distributore(*session().dati(), boxNumber(codforw)); }) || !d.trovato) return;
    codforw->setText(QString::number(boxNumber(codforw)));
    showParty(d.dscdistrib, d.indirizzo, d.cap, d.citta);
}

std::optional<SelezioneResi> Fat05::selezione()
{
    SelezioneResi s;
    if (!readBounds(s, u"La data inserita non è corretta !!!"_s, false)) return std::nullopt;
    s.codutente = session().cod_utente;
    s.cod_tipo_reso = cod_tipo_reso_;
    s.serie_num_reso = serie_;
    s.anno = qint16(boxNumber(Annow));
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
    const QString last = ultimow->text().trimmed();
    const qint32 numero = last.isEmpty() ? 1 : boxNumber(ultimow) + 1;
    const qint16 anno = qint16(boxNumber(Annow));
    if (anno == 0) {
        mostra_msg(kAnnoNuovoZero);
        return;
    }
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_reso_, serie_, anno, numero, true};
    handOn(u"fat07"_s, r);
}
