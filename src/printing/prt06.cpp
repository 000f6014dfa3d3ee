/*
 * Prints the customer listing in the order and with the status filter picked by radio buttons. The
 * constructor wires the controls, prepare reloads the agents and hides the parts not needed yet,
 * and stampa turns the buttons into two enums, reads the rows and draws them. agente_ links these
 * steps: the combo handler sets it, prepare zeroes it, and stampa passes it to both the row
 * reading and the heading.
 */
#include "printing/prt06.h"
#include "printing/prt01.h"

#include "db/query.h"
#include "print/page.h"
#include "print/printers.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Printing;

Prt06::Prt06(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"prt06"_s)
{
    setWindowTitle(u"Clienti"_s);
    Label1 = titoloStampa(this, u"Stampa Dati Clienti"_s);
    Label4 = Form::label(this, u"Label4"_s, u"Stampa Dati Clienti terminata..."_s);
    const auto option = [this](const QString& name, const QString& caption) {
        auto* o = new QRadioButton(caption, this);
        o->setObjectName(name);
        return o;
    };
    Option1 = option(u"Option1"_s, u"In ordine alfabetico"_s);
    Option2 = option(u"Option2"_s, u"In ordine di codice"_s);
    Option3 = option(u"Option3"_s, u"Per Agente"_s);
    Option6 = option(u"Option6"_s, u"Tutti"_s);
    Option5 = option(u"Option5"_s, u"Solo Sospesi"_s);
    Option4 = option(u"Option4"_s, u"Solo Attivi"_s);
    Frame1 = Form::frame(this, u"Tipo Selezione"_s, {Option1, Option2, Option3}, Qt::Vertical);
    Frame1->setObjectName(u"Frame1"_s);
    Frame2 = Form::frame(this, u"Stampa Sospesi"_s, {Option6, Option5, Option4}, Qt::Vertical);
    Frame2->setObjectName(u"Frame2"_s);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Label4, Frame2, DBCombo1});
    pulsantiStampa(this, Command2, Command6);

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(Frame1, 1, 0);
    g->addWidget(DBCombo1, 1, 1);
    g->addWidget(Frame2, 2, 1);
    g->addLayout(Form::buttonRow({Command2, Command6}), 3, 0, 1, 2);
    g->addWidget(Label4, 4, 0, 1, 2);
    resize(460, 300);

    // The agent list and the status choice come into view with this option; prepare hides them
    // again.
    connect(Option3, &QRadioButton::clicked, this, [this] {
        DBCombo1->show();
        Frame2->show();
    });
    // activated comes from a user's pick and not from clear or setCurrentIndex, so refilling the
    // list in prepare leaves agente_ alone.
    connect(DBCombo1, &QComboBox::activated, this, [this](int index) {
        agente_ = qint32(DBCombo1->itemData(index).toLongLong());
        DBCombo1->setStyleSheet(u"QComboBox { background-color: yellow; }"_s);
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        stampa();
        Command2->hide();
        Label4->show();
    });
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

void Prt06::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    agente_ = 0;
    DBCombo1->clear();
    if (Database* db = session().dati())
        attempt([&] {
            Query q = run(*db, u"SELECT codage, dscagente FROM agenti ORDER BY dscagente"_s);
            while (q.next()) DBCombo1->addItem(q.text(u"dscagente"_s), q.integer(u"codage"_s));
        });
    // Adding the first item to an empty combo makes it current. Without this reset an agent's name
    // would show, and reach the heading through currentText, while agente_ is still 0.
    DBCombo1->setCurrentIndex(-1);
    DBCombo1->hide();
    Label4->hide();
    Frame2->hide();
    Option6->setChecked(true);
}

void Prt06::stampa()
{
    Session& s = session();
    Database* db = s.dati();
    if (!db) return;
    // With none of the three order buttons checked the order is Nessuno, not the alphabetical one.
    const OrdineClienti ordine = Option1->isChecked()   ? OrdineClienti::Alfabetico
                                 : Option2->isChecked() ? OrdineClienti::Codice
                                 : Option3->isChecked() ? OrdineClienti::Agente
                                                        : OrdineClienti::Nessuno;
    // Option6 needs no test, since Tutti is what remains. The filter is read whatever the order,
    // not just for Option3.
    const StatoClienti stato = Option5->isChecked()   ? StatoClienti::Sospesi
                               : Option4->isChecked() ? StatoClienti::Attivi
                                                      : StatoClienti::Tutti;
    QList<QVariantMap> rows;
    if (!attempt([&] { rows = clientiRows(*db, ordine, agente_, stato); })) return;
    // Only a filtered agent listing stops here when empty: an agent with no suspended customers
    // gives the notice, and no print job is opened. An empty result of another choice goes on to
    // the page.
    if (rows.isEmpty() && ordine == OrdineClienti::Agente && stato != StatoClienti::Tutti) {
        mostra_msg(stato == StatoClienti::Sospesi ? u"Non ci sono clienti Sospesi"_s : u"Non ci sono clienti Attivi"_s,
                   Msg::Information);
        return;
    }
    TestataClienti t{s.clock.today(), s.des_utente.str(), agente_, DBCombo1->currentText()};
    // The current printer, neither chosen nor restored.
    auto device = s.printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    stampaClienti(page, rows, t);
    showPrintReport(page.endDoc(), QString());
}
