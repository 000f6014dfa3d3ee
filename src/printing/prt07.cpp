/*
 * Prints customer address labels for a range of names. prepare empties the two bounds, stampa
 * reads the matching customers and draws the labels, and its result tells the click handler
 * whether to swap the entry fields for the end notice.
 */
#include "printing/prt07.h"

#include "print/page.h"
#include "print/printers.h"
#include "printing/masterlisting.h"
#include "printing/prt01.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Printing;

Prt07::Prt07(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"prt07"_s)
{
    setWindowTitle(u"Clienti"_s);
    Label1 = titoloStampa(this, u"Stampa Etichette Clienti"_s);
    Label2 = Form::label(this, u"Label2"_s, u"Dal nominativo................"_s);
    Label3 = Form::label(this, u"Label3"_s, u"Al   nominativo................"_s);
    Label6 = Form::label(this, u"Label6"_s, u"(Blanks=Tutti)"_s);
    label5 = Form::label(this, u"label5"_s, u"(Etichette su Formato A4 3  col. x 6 righe)"_s);
    Label4 = Form::label(this, u"Label4"_s, u"Stampa Dati Clienti terminata..."_s);
    clidaw = Form::lineBox(this, u"clidaw"_s, 30);
    cliaaw = Form::lineBox(this, u"cliaaw"_s, 30);
    pulsantiStampa(this, Command2, Command6);

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 3);
    g->addWidget(Label2, 1, 0);
    g->addWidget(clidaw, 1, 1);
    g->addWidget(Label6, 1, 2);
    g->addWidget(Label3, 2, 0);
    g->addWidget(cliaaw, 2, 1);
    g->addWidget(label5, 3, 0, 1, 3);
    g->addLayout(Form::buttonRow({Command2, Command6}), 4, 0, 1, 3);
    g->addWidget(Label4, 5, 0, 1, 3);
    resize(520, 240);

    connect(Command2, &QPushButton::clicked, this, [this] {
        // After a false result the bounds and the button stay in view, so the user can change them
        // and print again.
        if (!stampa()) return;
        for (QWidget* w : QList<QWidget*>{Command2, Label2, Label3, clidaw, cliaaw, Label6}) w->hide();
        Label4->show();
    });
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

void Prt07::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    Label4->hide();
    clidaw->clear();
    cliaaw->clear();
}

bool Prt07::stampa()
{
    Session& s = session();
    Database* db = s.dati();
    if (!db) return false;
    // An empty upper bound becomes "zz", written into the box itself, so the user sees the value
    // used. An empty lower bound is passed as it is.
    if (cliaaw->text().isEmpty()) cliaaw->setText(u"zz"_s);
    QList<QVariantMap> rows;
    if (!attempt([&] { rows = etichetteRows(*db, clidaw->text(), cliaaw->text()); })) return false;
    // The current printer, neither chosen nor restored.
    auto device = s.printers.open(QString(), AfterJob::KeepPrinter);
    // Page works on the opened device and is declared after it, so it is destroyed before it.
    Page page(*device);
    stampaEtichette(page, rows);
    // Kept in a variable because it serves twice: shown to the user, then returned as the outcome.
    const PrintReport report = page.endDoc();
    showPrintReport(report, QString());
    return report.ok;
}
