/*
 * Asks for a yes before one order line is deleted. prepare() keeps the order, the line and the
 * hand back, and cancella() does the deletion, closes the window and then reloads the editor.
 */
#include "purchasing/ord01d.h"

#include "purchasing/orders.h"
#include "session/session.h"
#include "ui/formkit.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Ord01d::Ord01d(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"Ord01d"_s)
{
    setWindowTitle(u"Confermi cancellazione Articolo"_s);
    Label1 = Form::label(this, u"Label1"_s, QString());
    Command2 = Form::button(this, u"Command2"_s, u"SI"_s);
    Command1 = Form::button(this, u"Command1"_s, u"NO"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addLayout(Form::buttonRow({Command2, Command1}));
    connect(Command2, &QPushButton::clicked, this, &Ord01d::cancella);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command1);
}

void Ord01d::prepare(const OpenRequest& request)
{
    ordine_ = request.documento;
    riga_sel_ = request.values.value(u"riga_sel"_s).toInt();
    id_ = request.values.value(u"id"_s).toLongLong();
    id_riga_ = request.values.value(u"id_riga"_s).toLongLong();
    Label1->setText(request.values.value(u"descrizione"_s).toString());
    editor_ = request.handBack;
}

void Ord01d::cancella()
{
    std::optional<Refusal> r;
    const Purchasing::Ordini::RifOrdine rif{session().cod_utente, ordine_.anno_documento, ordine_.num_documento, id_};
    // If the call fails the window stays open for another try. A refusal is different: its message
    // is shown and the window closes, but the editor is not told to reload, since nothing was
    // deleted.
    if (!attempt([&] { r = Purchasing::Ordini::cancellaRiga(*session().dati(), rif, riga_sel_, id_riga_); })) return;
    if (r) mostra_msg(r->message, r->style);
    // Copied before close(), so that the delivery does not rest on a member of the closed window.
    const HandBack editor = editor_;
    close();
    // The editor loads the order again, without the line.
    if (!r) editor.deliver(Choice());
}
