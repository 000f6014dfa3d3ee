/*
 * Runs the accounting posting synchronously behind an application-modal progress bar, then shows
 * the messages of its result on the calling window and returns that result.
 */
#include "accounting/postingrun.h"

#include "core/messages.h"
#include "session/session.h"
#include "ui/formwindow.h"

#include <QProgressDialog>

using namespace Qt::StringLiterals;

std::optional<Accounting::Posting::Esito> aggiornaMovimenti(FormWindow& window)
{
    Session& s = window.session();
    QProgressDialog bar(u"Aggiorna Scadenzario e Movimenti Iva"_s, QString(), 0, 1);
    bar.setObjectName(u"ProgressBar1"_s);
    bar.setWindowTitle(u"Aggiorna Movimenti"_s);
    bar.setWindowModality(Qt::ApplicationModal);
    bar.setMinimumDuration(0);
    bar.setCancelButton(nullptr);
    Accounting::Posting::Parametri p = Accounting::Posting::parametri(s);
    p.avanzamento = [&bar](int, int done, int count) {
        // With no documents qMax keeps the maximum at 1: a QProgressDialog range of 0 to 0 would
        // show a busy bar instead.
        if (bar.maximum() != count) bar.setMaximum(qMax(1, count));
        bar.setValue(done);
    };
    // Stays empty when attempt() stops on a database error, so the messages below are skipped and
    // the caller gets nothing.
    std::optional<Accounting::Posting::Esito> esito;
    window.attempt([&] { esito = Accounting::Posting::registra(*s.dati(), p); }, Msg::Critical);
    bar.reset();
    bar.hide();
    if (esito) {
        for (const QString& m : esito->messaggi) window.mostra_msg(m, Msg::Critical);
        // Documents another workstation posted while this one ran: not lost, posted there.
        if (esito->altrove > 0) window.mostra_msg(Accounting::Posting::registratiAltrove(esito->altrove), Msg::Information);
    }
    return esito;
}
