/*
 * Creates the editor's widgets, arranges them in titled frames and connects their signals to the
 * Ord02 methods that do the work. righeSpec turns the column names given by colonneRighe into the
 * description from which DocumentLines is made. build then runs in a fixed order: widgets first,
 * then the frames that hold them, then the window's layout, and last the event filters and
 * connections, since each stage uses pointers set by the one before.
 */
#include "purchasing/ord02.h"

#include "ui/documentlines.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

// The supplier-order editor's boxes, frames and grids, and the hooks that tie
// them to the editor's steps in ord02.cpp.

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

const QString kQuantita = u"###,##0.####"_s;

// The line view, read-only: lines are written one at a time by the line windows.
LinesSpec righeSpec()
{
    // Matched by position to the names from colonneRighe: the third column gets 2500, and columns
    // past the fourteenth get 900. A name inserted in the middle shifts the widths of those after
    // it.
    static const QList<int> widths{300, 1000, 2500, 600, 600, 2000, 800, 1800, 900, 600, 1500, 900, 500, 500};
    // The names in these three lists are compared with upper and lower case distinct, so they must
    // be spelled exactly as in colonneRighe, sc1Ord beside sc2ord included. A name that matches
    // nothing keeps the default kind of LineColumn.
    static const QStringList money{u"CostoB"_s, u"sc1Ord"_s, u"sc2ord"_s, u"sc3ord"_s, u"conai"_s, u"costof"_s, u"totrig"_s};
    static const QStringList quantities{u"Q_ord"_s, u"Q_Tre"_s, u"Sco_Ex"_s, u"quanci"_s, u"collic"_s, u"colli"_s};
    static const QStringList whole{u"Ns"_s, u"anno"_s, u"numero"_s, u"codutente"_s, u"commesso"_s};
    LinesSpec spec;
    const QStringList& names = colonneRighe();
    for (int i = 0; i < names.size(); ++i) {
        LineColumn c;
        c.column = c.heading = names[i];
        if (money.contains(names[i])) {
            c.kind = LineColumn::Money;
            c.pattern = u"#,###,##0.00##"_s;
        } else if (quantities.contains(names[i])) {
            // Quantities share the Money kind and differ from amounts only in their pattern.
            c.kind = LineColumn::Money;
            c.pattern = kQuantita;
        } else if (whole.contains(names[i])) {
            c.kind = LineColumn::Whole;
        } else if (names[i] == u"bdator" || names[i] == u"datbol") {
            c.kind = LineColumn::Date;
        }
        c.widthTwips = i < widths.size() ? widths[i] : 900;
        spec.columns.append(c);
    }
    return spec;
}

} // namespace

// Must run before anything touches the widgets or doc_, which is null until then. It belongs to a
// single call, as it creates every widget anew.
void Ord02::build()
{
    // Made first because its grid is needed three times below: in Frame3, for the event filter and
    // for the click connection.
    doc_ = new DocumentLines(this, righeSpec(), this, u"flex1"_s);
    codforw = Form::lineBox(this, u"codforw"_s, 9);
    desforw = Form::lineBox(this, u"desforw"_s, 45);
    numerw = Form::shownBox(this, u"numerw"_s);
    totcow = Form::totalBox(this, u"totcow"_s);
    totalew = Form::totalBox(this, u"totalew"_s);
    flex2 = Form::readOnlyGrid(this, u"flex2"_s);
    // A view does not own its model, so the window is made the parent; the same holds for flex3.
    flex2->setModel(new QStandardItemModel(this));
    flex3 = Form::readOnlyGrid(this, u"flex3"_s);
    flex3->setModel(new QStandardItemModel(this));
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    tut = Form::checkBox(this, u"tut"_s, u"Tutti"_s);
    txtStatus = Form::memoBox(this, u"txtStatus"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Registra "_s);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Uscita"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Command3 = Form::button(this, u"Command3"_s, u"Evaso"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Inserimento "_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina "_s);
    Command7 = Form::button(this, u"Command7"_s, u"Invia e-mail"_s);
    Command8 = Form::button(this, u"Command8"_s, u"EVASO"_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({txtStatus, Command8});
    Command8->setStyleSheet(u"color: red; font-weight: bold;"_s);
    Command9 = Form::button(this, u"Command9"_s, u"Cerca"_s);
    Command10 = Form::button(this, u"Command10"_s, u"Cerca Scelta"_s);
    Command11 = Form::button(this, u"Command11"_s, u"Solo prenotati"_s);
    Command12 = Form::button(this, u"Command12"_s, u"Listino"_s, u"Listino del distributore"_s);
    Command13 = Form::button(this, u"Command13"_s, u"Crea D.D.T."_s, u"Crea la bolla del distributore"_s);

    Frame6 = Form::frame(this, u"Distributore"_s);
    // A layout constructed on a frame makes the frame the parent of the widgets added to it, so
    // the window given as parent above is only provisional for these boxes.
    auto* dg = new QHBoxLayout(Frame6);
    dg->addWidget(codforw, 1);
    dg->addWidget(desforw, 4);
    Frame5 = Form::frame(this, u"Totale Ordine"_s);
    auto* tg = new QGridLayout(Frame5);
    Form::place(tg, 0, 0, u"Ordine Nr."_s, numerw);
    Form::place(tg, 0, 2, u"Nr. copie"_s, totcow);
    Form::place(tg, 0, 4, u"Importo"_s, totalew);
    Frame3 = Form::frame(this, u"Titoli da ordinare"_s);
    auto* lg = new QVBoxLayout(Frame3);
    lg->addWidget(doc_->grid());
    Frame4 = Form::frame(this, u"Selezioni"_s);
    auto* sg = new QGridLayout(Frame4);
    Form::place(sg, 0, 0, u"Data start analisi vendite dal"_s, data1w);
    Form::place(sg, 0, 2, u"Al"_s, data2w);
    // A date shows whole however narrow the side column gets.
    for (QLineEdit* b : {data1w, data2w}) {
        // The sample has eleven characters, one digit more than a full date, to leave some slack.
        // The frame and 2 pixels of inner margin count on both sides, plus 4 spare: with a frame
        // of 1 the box is 2 * (1 + 2) + 4 = 10 pixels wider than the text.
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(u"00/00/00000"_s) + 2 * (frame + 2) + 4);
    }
    sg->addWidget(Command9, 0, 4);
    sg->addWidget(Command10, 1, 0, 1, 2);
    sg->addWidget(Command11, 1, 2, 1, 2);
    sg->addWidget(tut, 1, 4);
    Frame1 = Form::frame(this, u"Vendite periodo selezionato"_s);
    auto* vg = new QVBoxLayout(Frame1);
    vg->addWidget(flex3);

    auto* top = new QHBoxLayout;
    top->addWidget(Frame6, 3);
    top->addWidget(Frame5, 3);
    // Without a stretch factor, so the two frames share the spare width equally.
    top->addWidget(Command8);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Frame3, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(flex2, 1);
    side->addWidget(Frame4);
    middle->addLayout(side, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    // Spare height goes three parts to the lines and side column and one part to the sales grid;
    // the other rows have no stretch.
    v->addLayout(middle, 3);
    v->addWidget(Frame1, 1);
    v->addWidget(txtStatus);
    // Command8 stands in the top row and Command9 to Command11 in Frame4, so they are absent here.
    // The list gives the order on screen, which is not the numeric one.
    v->addLayout(Form::buttonRow({Command1, Command5, Command4, Command7, Command3, Command12, Command13, Command6, Command2}));
    // Keeps the status memo to a few lines, so that the height is left to the grids.
    txtStatus->setMaximumHeight(60);
    resize(1300, 680);

    // The casts give the list a single element type; line boxes and a table view together would
    // not compile in this loop. Events of these three pass through Ord02::eventFilter first.
    for (QWidget* w : {static_cast<QWidget*>(codforw), static_cast<QWidget*>(desforw),
                       static_cast<QWidget*>(doc_->grid())})
        w->installEventFilter(this);
    connect(doc_->grid(), &QTableView::clicked, this, &Ord02::rigaCliccata);
    connect(flex2, &QTableView::clicked, this, &Ord02::segnaEditore);
    connect(flex3, &QTableView::clicked, this, &Ord02::venditaCliccata);
    connect(flex3->horizontalHeader(), &QHeaderView::sectionClicked, this, &Ord02::ordinaVendite);
    // A header emits sectionClicked only while its sections are clickable, so sorting by heading
    // depends on this line.
    flex3->horizontalHeader()->setSectionsClickable(true);
    connect(Command1, &QPushButton::clicked, this, &Ord02::registra);
    connect(Command2, &QPushButton::clicked, this, &Ord02::esci);
    connect(Command3, &QPushButton::clicked, this, &Ord02::evaso);
    connect(Command4, &QPushButton::clicked, this, &Ord02::stampa);
    connect(Command7, &QPushButton::clicked, this, &Ord02::invia);
    connect(Command9, &QPushButton::clicked, this, &Ord02::cerca);
    connect(Command10, &QPushButton::clicked, this, &Ord02::car_sce);
    connect(Command11, &QPushButton::clicked, this, &Ord02::solo_pre);
    // clicked, unlike toggled, is not emitted when code calls setChecked, so setting the box from
    // the program does not run tutti.
    connect(tut, &QAbstractButton::clicked, this, &Ord02::tutti);
    connect(Command5, &QPushButton::clicked, this, &Ord02::inserimento);
    connect(Command6, &QPushButton::clicked, this, &Ord02::elimina);
    connect(Command12, &QPushButton::clicked, this, &Ord02::listino);
    connect(Command13, &QPushButton::clicked, this, &Ord02::creaDdt);
}
