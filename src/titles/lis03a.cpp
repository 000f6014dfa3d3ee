/*
 * Arranges a larger set of maintenance buttons in two titled groups and a free column. The base
 * class receives the table of runs, and frameOrder() gives the names and their sequence for each
 * area, so moving a button within the window means changing that order and not this layout.
 */
#include "titles/lis03a.h"

#include "titles/maintenance/maintenanceruns.h"
#include "ui/formkit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

QFont boldFont(int points, bool italic = false)
{
    QFont f;
    f.setPointSize(points);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

} // namespace

Lis03a::Lis03a(Session& session, WindowRegistry& registry)
    : MaintenancePanel(session, registry, u"lis03a"_s, lis03aRuns(), int(kBarMaximum))
{
    setWindowTitle(u"Codici Ean"_s);
    Label2 = Form::label(this, u"Label2"_s, u"Controllo  e correzione Archivi"_s);
    Label2->setFont(boldFont(18, true));
    Label2->setStyleSheet(u"color: red;"_s);
    Label3->setFont(boldFont(12));
    Label3->setStyleSheet(u"color: red;"_s);
    reserveMessageRoom();
    cntw = Form::lineBox(this, u"cntw"_s);
    cntw->setReadOnly(true);
    cntw->setMaximumWidth(110);
    numerow = Form::lineBox(this, u"numerow"_s);
    numerow->hide();

    // Only the first frame is told apart by name; a third group built with this helper would also
    // be called Frame2. Adding a button to the group's layout makes the group its parent.
    auto column = [this](const QString& caption, Frame frame) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(frame == Frame::TuttiITesti ? u"Frame1"_s : u"Frame2"_s);
        auto* v = new QVBoxLayout(box);
        v->setSpacing(2);
        for (const QString& name : frameOrder(frame)) v->addWidget(command(name));
        v->addStretch();
        return box;
    };
    auto* outside = new QVBoxLayout;
    outside->setSpacing(2);
    for (const QString& name : frameOrder(Frame::Outside)) {
        // The stretch goes in just before this button, pushing it and those after it to the bottom
        // of the column.
        if (name == u"Command33"_s) outside->addStretch();
        outside->addWidget(command(name));
    }

    auto* top = new QHBoxLayout;
    top->addWidget(Label2, 1);
    top->addWidget(cntw);
    top->addWidget(numerow);
    auto* g = new QGridLayout(this);
    g->addLayout(top, 0, 0, 1, 3);
    g->addWidget(Label3, 1, 0, 1, 3);
    g->addWidget(ProgressBar1, 2, 0, 1, 3);
    g->addWidget(resoconto, 3, 0, 1, 3);
    g->addWidget(column(u"Tutti i Testi"_s, Frame::TuttiITesti), 4, 0);
    g->addWidget(column(u"Trasferimento tutti i dati"_s, Frame::Trasferimento), 4, 1);
    g->addLayout(outside, 4, 2);
    // Extra height goes to the row of buttons, leaving title, message, bar and report at their own
    // size.
    g->setRowStretch(4, 1);
    setBackground(QColor(0xC0, 0xC0, 0xC0));

    resize(980, 660);
}
