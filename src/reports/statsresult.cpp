/*
 * Serves the statistics result windows: it sets up their grid columns, title and date boxes, runs
 * their print jobs and brings the selection window back to the front.
 */
#include "reports/statsresult.h"

#include "db/listquery.h"
#include "print/page.h"
#include "print/printers.h"
#include "session/session.h"
#include "ui/formwindow.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace Reports::Statistiche {

void colonneRisultato(ListModel* model, QTableView* grid, std::span<const ColonnaRisultato> colonne)
{
    // An entry's place in the span is its column number, so the order must match the model's
    // columns. An empty formato or a zero width leaves that setting untouched.
    for (int c = 0; c < int(colonne.size()); ++c) {
        const ColonnaRisultato& k = colonne[c];
        model->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(k.titolo));
        if (*k.formato) model->setShownAs(QString::fromLatin1(k.campo), shownAsMoney(QString::fromLatin1(k.formato)));
        if (k.twips) setListColumnWidth(grid, c, k.twips);
    }
}

QString titoloRisultato(const QVariantMap& v, const Session& session)
{
    const int cod_utente = v.contains(u"cod_utente"_s) ? v.value(u"cod_utente"_s).toInt() : session.cod_utente;
    const QString des_utente =
        v.contains(u"des_utente"_s) ? v.value(u"des_utente"_s).toString() : QString(session.des_utente.trimmed());
    // The negative width pads on the right, so the name fills exactly 30 characters; a missing
    // anno_sel shows as 0.
    return u"Quillmar - Statistiche  %1  %2  %3"_s.arg(cod_utente).arg(des_utente.left(30), -30).arg(
        v.value(u"anno_sel"_s).toInt());
}

void mostraDate(QLineEdit* dal, QLineEdit* al, QDate data_dal, QDate data_al)
{
    // An invalid date stands for no bound and leaves the box's text as it was.
    if (data_dal.isValid()) dal->setText(data_dal.toString(u"dd/MM/yyyy"_s));
    if (data_al.isValid()) al->setText(data_al.toString(u"dd/MM/yyyy"_s));
}

void stampaRisultato(FormWindow& window, const std::function<void(Page&)>& stampa)
{
    auto device = window.session().printers.open(QString(), AfterJob::KeepPrinter);
    // The page draws on the device, so it is declared second and destroyed first.
    Page page(*device);
    stampa(page);
    window.showPrintReport(page.endDoc(), u"Statistica salvata nel file "_s);
}

void selezioneAvanti(FormWindow& from, const QString& name)
{
    // While all windows are closing, none is brought back.
    if (from.registry().closingAll()) return;
    if (FormWindow* selezione = from.registry().find(name)) {
        selezione->show();
        selezione->raise();
        selezione->activateWindow();
    }
}

} // namespace Reports::Statistiche
