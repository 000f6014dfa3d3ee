/*
 * Lists the returns that match a selection and starts the work on one of them or on the list as a
 * whole. prepare keeps the selection in sel_ and vedo loads the rows into righe_, which the totals
 * and the printed list then use without another query. The two free functions serve the return
 * print: one opens prt13 for a single return, the other first closes the windows involved.
 */
#include "documents/fat06.h"

#include "print/page.h"
#include "session/session.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QSize>
#include <QTableView>


using namespace Qt::StringLiterals;
using namespace Documents::Resi;

namespace {

// The stored value as it stands: decimal comma, no pattern; nothing for none.
QString valore(const std::optional<Currency>& c)
{
    return c ? c->toPlainText().replace(u'.', u',') : QString();
}

} // namespace

Fat06::Fat06(Session& session, WindowRegistry& registry)
    : DocumentListOf(session, registry,
                     {.name = u"fat06"_s,
                      .caption = u"Gestione Resi a Fornitore"_s,
                      .buttons = {Button::Manage, Button::Print, Button::PrintList, Button::Totals, Button::Exit},
                      .totals = {{QString(), u" Imponibile"_s, u"timpw"_s}, {QString(), u" Iva"_s, u"tivaw"_s},
                                 {QString(), u" Totale"_s, u"totaw"_s}},
                      .totalsLayout = TotalsLayout::Grid,
                      .size = QSize(1100, 600),
                      .selection = u"fat05"_s})
{
    etichette = {Label1, Label2, Label3};
}

void Fat06::prepare(const OpenRequest& request)
{
    sel_ = SelezioneResi::from(request.values);
    // The company comes from the session, whatever the values handed over say; stampa later builds
    // the return's key from it.
    sel_.codutente = session().cod_utente;
    vedo();
    // Sums left from an earlier selection would not belong to the rows just loaded.
    for (QLineEdit* b : {timpw, tivaw, totaw}) b->clear();
    showTotals(false);
}

void Fat06::vedo()
{
    // No rows without a year.
    load([this] { return sel_.anno == 0 ? QList<RigaElencoReso>() : elencoResi(*session().dati(), sel_); },
         {u"Data"_s, u"Numero"_s, u"Distributore"_s, u"Sede"_s, u"Imponibile"_s, u"Iva"_s, u"Totale"_s, u"Tipo"_s,
          u"anno"_s, u"codlis"_s, u"codtipdoc"_s},
         [](const RigaElencoReso& r) -> QStringList {
             return {r.data.isValid() ? r.data.toString(u"dd/MM/yyyy"_s) : QString(), QString::number(r.numero),
                     r.distributore, r.sede, valore(r.imponibile), valore(r.iva), valore(r.totale), r.tipo,
                     QString::number(r.anno), r.codlis, r.serie};
         },
         {1000, 800, 2000, 2500});
    // Counted from 0, column 10 is codtipdoc, which is filled with the row's series.
    flex1->setColumnHidden(10, true);
}

void Fat06::gestione()
{
    const std::optional<RigaElencoReso> r = chosen(kSelezionaReso);
    if (!r) return;
    // The row's own number, year, type and series: a return of another
    // series than the selection's opens as it is stored.
    OpenRequest req;
    req.documento = RifDocumento{r->tipo.trimmed(), r->serie.trimmed(), r->anno, r->numero, false};
    registry().open(u"fat07"_s, req);
}

void Fat06::stampa()
{
    if (const std::optional<RigaElencoReso> r = chosen(kSelezionaReso))
        apriStampaReso(*this, RifReso{sel_.codutente, r->anno, r->numero, r->serie.trimmed()});
}

void apriStampaReso(FormWindow& from, const RifReso& rif, bool poiFat05)
{
    // The return print takes the return's number, year and series.
    if (!from.registry().has(u"prt13"_s)) {
        from.notYetAvailable();
        return;
    }
    OpenRequest r;
    r.values = {{u"num_da"_s, rif.numero}, {u"num_a"_s, rif.numero}, {u"anno_documento"_s, rif.anno},
                {u"serie_num_reso"_s, rif.serie}, {u"apri_fat05"_s, poiFat05}};
    from.registry().open(u"prt13"_s, r);
}

void concludiStampaReso(FormWindow& from, const RifReso& rif, bool chiudiResi)
{
    WindowRegistry& windows = from.registry();
    from.close();
    // With chiudiResi true the list and the editor are closed as well, if they are open, before
    // the print window is asked for.
    if (chiudiResi)
        for (const QString& name : {u"fat06"_s, u"fat07"_s})
            if (FormWindow* w = windows.find(name)) w->close();
    apriStampaReso(from, rif, true);
    // Without prt13, apriStampaReso has just shown its message and opened nothing, so the
    // selection is opened from here.
    if (!windows.has(u"prt13"_s)) windows.open(u"fat05"_s);
}

void Fat06::caltot()
{
    showAmounts(!righe_.isEmpty(), [this] { return totaliResi(righe_); });
}

void Fat06::elenco()
{
    // The base class is named because Fat06::stampa hides its stampa; a plain call would print the
    // chosen return instead of the list.
    DocumentListWindow::stampa();
}

void Fat06::printList(Page& page)
{
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    // The totals go out as the text of their boxes, not as a fresh sum, and prepare leaves those
    // boxes empty.
    stampaElencoResi(page, h, righe_, timpw->text(), tivaw->text(), totaw->text());
}
