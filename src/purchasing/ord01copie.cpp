/*
 * Lays out and runs the small window that writes the copies of one order line. prepare() stores
 * what the opener sent, then Enter or the save button leads to salva() with a different Via, and
 * salva() calls the subclass's carica() for the write itself. The result decides in turn on a
 * message, on closing and on what the editor receives.
 */
#include "purchasing/ord01copie.h"

#include "session/session.h"
#include "ui/formkit.h"
#include "ui/recordform.h"

#include <QGridLayout>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

FinestraCopie::FinestraCopie(Session& session, WindowRegistry& registry, const QString& name, const QString& caption)
    : FormWindow(session, registry, name)
{
    setWindowTitle(caption);
    form_ = new RecordForm(this);
    Label1 = Form::label(this, u"Label1"_s, QString());
    Label1->setWordWrap(true);
    Label15 = Form::label(this, u"Label15"_s, u"Copie da ordinare"_s);
    quanciw = Form::lineBox(this, u"quanciw"_s, 15);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Salva"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command1 = Form::button(this, u"Command1"_s, QString(), u"Uscita"_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(Label15, 1, 0);
    g->addWidget(quanciw, 1, 1);
    g->addLayout(Form::buttonRow({Command2, Command1}), 2, 0, 1, 2);
    form_->addBox(quanciw->objectName(), quanciw);
    form_->watch(quanciw);
    form_->onEnter(quanciw, [this] { salva(Via::Invio); });
    connect(Command2, &QPushButton::clicked, this, [this] { salva(Via::Pulsante); });
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command1);
}

void FinestraCopie::prepare(const OpenRequest& request)
{
    ordine_ = RifOrdine{session().cod_utente, request.documento.anno_documento, request.documento.num_documento,
                        request.values.value(u"id"_s).toLongLong()};
    editor_ = request.handBack;
    valori_ = request.values;
    Label1->setText(request.values.value(u"descrizione"_s).toString());
    quanciw->setText(request.values.value(u"quantita"_s).toString());
    // Comes after the box is filled, so that the opener's text counts as saved and not as an edit.
    form_->markSaved();
    quanciw->setFocus();
}

void FinestraCopie::salva(Via via)
{
    EsitoLinea e;
    if (!attempt([&] { e = carica(via); })) return;
    // Refusal and closing are separate answers: a message may be shown and the window still close.
    if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
    if (!e.chiudi) {
        quanciw->setFocus();
        return;
    }
    // Hand back and text are taken before close(), so the editor gets the values of this save.
    // colonna() is still called on this window afterwards, so closing must not destroy it at once.
    const HandBack editor = editor_;
    const QString testo = quanciw->text();
    changesSaved();
    close();
    if (e.bns != 0)
        editor.deliver(Choice({{u"bns"_s, e.bns}, {u"colonna"_s, colonna()}, {u"quantita"_s, testo}}));
}
