/*
 * Lists a whole master table on paper from a window whose name, caption and texts come from a
 * ListingFrame. prepare reads the rows into rows_, and the print button draws those stored rows
 * with the date of the moment, then closes the window. The two free functions build the title and
 * the buttons that the customer print windows use as well.
 */
#include "printing/prt01.h"

#include "print/page.h"
#include "print/printers.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Printing;

QLabel* titoloStampa(QWidget* parent, const QString& text)
{
    QLabel* l = Form::label(parent, u"Label1"_s, text);
    QFont f = l->font();
    f.setPointSize(18);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(u"color: red;"_s);
    return l;
}

// The buttons come back through the two reference parameters, so a constructor must call this
// before it lays out or connects Command2 and Command6.
void pulsantiStampa(FormWindow* window, QPushButton*& stampa, QPushButton*& esci)
{
    stampa = Form::button(window, u"Command2"_s, QString(), u"Stampa"_s);
    stampa->setIcon(window->style()->standardIcon(QStyle::SP_FileIcon));
    esci = Form::button(window, u"Command6"_s, QString(), u"Esci"_s);
    esci->setIcon(window->style()->standardIcon(QStyle::SP_DialogCloseButton));
    window->setCancelButton(esci);
}

// frame is kept as a reference, not copied: it has to outlive the window, since prepare and stampa
// both read it later.
Prt01::Prt01(Session& session, WindowRegistry& registry, const ListingFrame& frame)
    : FormWindow(session, registry, frame.name), frame_(frame)
{
    setWindowTitle(frame.caption);
    Label1 = titoloStampa(this, frame.label1);
    Label5 = Form::label(this, u"Label5"_s, frame.label5);
    Label2 = Form::label(this, u"Label2"_s, frame.label2);
    Label3 = Form::label(this, u"Label3"_s, u"Ritorna al  Menù principale"_s);
    pulsantiStampa(this, Command2, Command6);

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(Command2, 1, 0, 2, 1);
    g->addWidget(Label5, 1, 1);
    g->addWidget(Label2, 2, 1);
    g->addWidget(Command6, 3, 0);
    g->addWidget(Label3, 3, 1);
    resize(420, 200);

    connect(Command2, &QPushButton::clicked, this, [this] {
        stampa();
        close();
    });
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

void Prt01::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    // Emptied first, so that with no database or a failed read nothing is left of an earlier
    // opening to print.
    rows_.clear();
    if (Database* db = session().dati()) attempt([&] { rows_ = listingRows(*db, frame_); });
}

void Prt01::stampa()
{
    Session& s = session();
    // The current printer, neither chosen nor restored.
    auto device = s.printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    stampaListing(page, frame_, rows_, s.clock.today());
    showPrintReport(page.endDoc(), QString());
}
