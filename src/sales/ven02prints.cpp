// The prints of the order window: the order sheet and the quote. Both read
// the order's lines with their own queries, so the grid, its page and its
// selection stay as they were.

#include "sales/ven02.h"

#include "print/page.h"
#include "session/session.h"

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;

void Ven02::collegaStampe()
{
    const auto stampaCon = [this](void (Ven02::*print)(Page&), const QString& saved) {
        auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
        Page page(*device);
        if (!attempt([&] { (this->*print)(page); })) return;
        showPrintReport(page.endDoc(), saved);
    };
    connect(Command4, &QPushButton::clicked, this,
            [stampaCon] { stampaCon(&Ven02::stampa, u"Ordine salvato nel file "_s); });
    connect(Command11, &QPushButton::clicked, this,
            [stampaCon] { stampaCon(&Ven02::stampa_pre, u"Preventivo salvato nel file "_s); });
}

TestaStampa Ven02::testaStampa() const
{
    return {session().clock.now(), numerw->text(), dataw->text(), des_cliente_, session().des_utente.str(),
            desedew->text(), telefonow->text(), indsedw->text(), locsedw->text()};
}

void Ven02::stampa(Page& page)
{
    stampaOrdine(page, *session().dati(), key_, testaStampa());
}

void Ven02::stampa_pre(Page& page)
{
    Sales::OrdiniClienti::stampa_pre(page, *session().dati(), key_, testaStampa(),
                              {totcolw->text(), totimpw->text(), totscw->text(), impnew->text(), totivaw->text(),
                               totalew->text()});
}
