/*
 * Choosing a row here opens nothing: its year, number and date are kept for whoever asks the
 * window. The base class loads the rows and calls caricato and scelta. Before the first choice
 * year and number are 0 and the date is invalid.
 */
#include "documents/bol08.h"

#include "db/listquery.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"

#include <QGridLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Bol08::Bol08(Session& session, WindowRegistry& registry) : CheckGridWindow(session, registry, u"bol08"_s, false)
{
    setWindowTitle(u"Controllo fatture per esportazione dati su file testo"_s);
    desutew = Form::shownBox(this, u"desutew"_s);
    auto* bottom = new QGridLayout;
    Form::place(bottom, 0, 0, u"Società"_s, desutew);
    bottom->setColumnStretch(2, 1);
    bottom->addWidget(Command2, 0, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flex1, 1);
    layout->addLayout(bottom);
    resize(twipsToPixels(13000), twipsToPixels(7000));
}

void Bol08::caricato(const OpenRequest& request)
{
    Q_UNUSED(request);
    desutew->setText(session().des_utente.str());
}

void Bol08::scelta(int row)
{
    // Cells 0 to 2 follow the SELECT in CheckGridWindow::prepare.
    anno_ = qint16(cell(row, 0).toInt());
    numero_ = cell(row, 1).toInt();
    data_ = dateFromVariant(cell(row, 2));
}
