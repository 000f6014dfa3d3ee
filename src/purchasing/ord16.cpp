/*
 * Asks for a year and two order numbers and passes them as typed to cancellaOrdini(), which does
 * the deleting and reports a refusal or the number of orders it kept. The window has two faces:
 * prepare() shows the boxes and hides the closing message, and a completed esegui() does the
 * reverse.
 */
#include "purchasing/ord16.h"

#include "purchasing/orders.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/recordform.h"

#include <QGridLayout>
#include <QStyle>

using namespace Qt::StringLiterals;

Ord16::Ord16(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ord16"_s)
{
    setWindowTitle(u"Cancella Ordini"_s);
    form_ = new RecordForm(this);
    Label1 = Form::label(this, u"Label1"_s, u"Canncellazione Ordini"_s);
    annow = Form::lineBox(this, u"annow"_s, 4);
    num1w = Form::lineBox(this, u"num1w"_s, 9);
    num2w = Form::lineBox(this, u"num2w"_s, 9);
    Label5 = Form::label(this, u"Label5"_s, u"Anno "_s);
    label2 = Form::label(this, u"label2"_s, u"Dal Numero Ordine"_s);
    Label3 = Form::label(this, u"Label3"_s, u"Al Numero Ordine"_s);
    Label4 = Form::label(this, u"Label4"_s, Purchasing::Ordini::kEseguita);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Conferma Cancellazione Ordini"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Uscita programma"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(Label5, 1, 0);
    g->addWidget(annow, 1, 1);
    g->addWidget(label2, 2, 0);
    g->addWidget(num1w, 2, 1);
    g->addWidget(Label3, 3, 0);
    g->addWidget(num2w, 3, 1);
    g->addWidget(Label4, 4, 0, 1, 2);
    g->addLayout(Form::buttonRow({Command2, Command6}), 5, 0, 1, 2);
    form_->setEntryChain({annow, num1w, num2w, Command2});
    connect(Command2, &QPushButton::clicked, this, &Ord16::esegui);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command6);
}

// Sets the visibility as well as the values, because an earlier run may have left the boxes
// hidden. The year starts from the clock's current date and both numbers from 0.
void Ord16::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    annow->setText(QString::number(session().clock.today().year()));
    num1w->setText(u"0"_s);
    num2w->setText(u"0"_s);
    for (QWidget* w : QList<QWidget*>{annow, num1w, num2w, Label5, label2, Label3, Command2}) w->show();
    Label4->hide();
}

// An error or a refusal returns early with the boxes still visible, so the entries can be
// corrected and run again.
void Ord16::esegui()
{
    Purchasing::Ordini::EsitoCancellazione e;
    if (!attempt([&] {
            e = Purchasing::Ordini::cancellaOrdini(*session().dati(), session().cod_utente, annow->text(), num1w->text(),
                                       num2w->text());
        }))
        return;
    if (e.refusal) {
        // The refusal names the box to correct.
        showRefusal(*e.refusal);
        return;
    }
    // Kept orders do not count as a failure: the user is told how many, then the window still
    // passes to its final state.
    if (e.tenuti > 0) mostra_msg(Purchasing::Ordini::kBolleTenute.arg(e.tenuti), Msg::Information);
    // Hiding the confirm button with the boxes prevents a second run until prepare() shows them
    // again.
    for (QWidget* w : QList<QWidget*>{annow, num1w, num2w, Label5, label2, Label3, Command2}) w->hide();
    Label4->show();
}
