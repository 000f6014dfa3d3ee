/*
 * Builds a list window of documents from a Config: toolbar, grid, totals and buttons, arranged as
 * the configuration asks. A table of roles in the constructor links each standard button or tool
 * to one hook method, so a tool and a button of the same role do the same thing. The grid is
 * filled either through fill(), which writes text into the model made here, or through useModel(),
 * which replaces that model. Enter and double click on the grid go to entered() and
 * doubleClicked(); closing the window opens the selection window again if one is configured.
 */
#include "ui/documentlist.h"

#include "print/page.h"
#include "print/printers.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// The base class is built first, so config.name is read before the configuration is moved into
// config_. In the body only config_ may be used, as the parameter has been moved from.
DocumentListWindow::DocumentListWindow(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name), config_(std::move(config))
{
    setWindowTitle(config_.caption);
    struct Role {
        Button role;
        QString name, caption;
        QPushButton* DocumentListWindow::*button;
        void (DocumentListWindow::*hook)();
    };
    const Role roles[] = {
        {Button::Manage, u"Command4"_s, u"Gestione "_s, &DocumentListWindow::Command4, &DocumentListWindow::manage},
        {Button::Print, u"Command1"_s, u"Stampa"_s, &DocumentListWindow::Command1, &DocumentListWindow::printDocument},
        {Button::PrintList, u"Command2"_s, u"Stampa Elenco"_s, &DocumentListWindow::Command2,
         static_cast<void (DocumentListWindow::*)()>(&DocumentListWindow::stampa)},
        {Button::Totals, u"Command5"_s, u"Calcola Totali"_s, &DocumentListWindow::Command5, &DocumentListWindow::totals},
        {Button::Exit, u"Command3"_s, u"Uscita"_s, &DocumentListWindow::Command3, &DocumentListWindow::exit},
    };
    if (!config_.tools.isEmpty()) {
        Toolbar1 = new QToolBar(this);
        Toolbar1->setObjectName(u"Toolbar1"_s);
        // Tools appear in the configuration's order, not the table's. The hook is copied into the
        // lambda because roles is local to the constructor and gone by the time a tool is used.
        for (const Tool& t : config_.tools)
            for (const Role& r : roles)
                if (r.role == t.role)
                    connect(addTool(t.name, t.caption, t.tip), &QAction::triggered, this,
                            [this, hook = r.hook] { (this->*hook)(); });
    }
    // Both branches give the grid a QStandardItemModel, which fill() relies on when it casts the
    // model.
    if (config_.selectorTwips > 0)
        flex1 = makeListGrid(this, u"flex1"_s, config_.selectorTwips, new QStandardItemModel(this), this);
    else {
        flex1 = Form::readOnlyGrid(this, u"flex1"_s);
        flex1->setModel(new QStandardItemModel(this));
    }
    // The tab order follows the order the boxes and buttons are made in.
    QList<QWidget*> cells;
    const auto makeTotals = [&] {
        // The digit in a label's name picks its member: Label3 gives 3 - 1 = 2, the third entry,
        // wherever the total stands in the list.
        QLabel** labels[] = {&Label1, &Label2, &Label3};
        for (int i = 0; i < config_.totals.size(); ++i) {
            const Total& t = config_.totals[i];
            QLineEdit* box = Form::totalBox(this, t.box);
            QLabel* label = Form::label(this, t.label, t.caption);
            // In a frame each label names its box.
            if (!config_.totalsFrame.isEmpty()) label->setBuddy(box);
            (t.box == u"timpw"_s ? timpw : t.box == u"tivaw"_s ? tivaw : totaw) = box;
            // A label without a name takes the place of its position.
            const int at = t.label.startsWith(u"Label"_s) ? t.label.mid(5).toInt() - 1 : i;
            *labels[at] = label;
            cells << label << box;
        }
    };
    QList<QWidget*> buttons;
    const auto makeButtons = [&] {
        for (const RowButton& b : config_.buttons) {
            // A role's button, or the role whose member an own button takes (none: no member).
            const auto r = std::find_if(std::begin(roles), std::end(roles),
                                        [&](const Role& x) { return b.role ? x.role == *b.role : x.name == b.name; });
            QPushButton* button =
                b.role ? Form::button(this, r->name, r->caption) : Form::button(this, b.name, b.caption, b.tip);
            // An own button named like a role, Command2 for instance, is kept in that role's
            // member but does not get its hook: the connection below is for buttons with a role
            // only.
            if (r != std::end(roles)) this->*r->button = button;
            if (b.role) connect(button, &QPushButton::clicked, this, [this, hook = r->hook] { (this->*hook)(); });
            buttons << button;
        }
    };
    if (config_.buttonsFirst) {
        makeButtons();
        makeTotals();
    } else {
        makeTotals();
        makeButtons();
    }

    auto* v = new QVBoxLayout(this);
    if (Toolbar1) v->addWidget(Toolbar1);
    v->addWidget(flex1, 1);
    QLayout* totalsRow = nullptr;
    switch (config_.totalsLayout) {
    case TotalsLayout::Row:
    case TotalsLayout::RowAtLeft: {
        auto* row = new QHBoxLayout;
        for (QWidget* w : cells) row->addWidget(w);
        if (config_.totalsLayout == TotalsLayout::RowAtLeft) row->addStretch(1);
        totalsRow = row;
        break;
    }
    case TotalsLayout::Grid: {
        auto* grid = new QGridLayout;
        for (int i = 0; i < cells.size(); ++i) grid->addWidget(cells[i], 0, i);
        totalsRow = grid;
        break;
    }
    case TotalsLayout::Stacked: {
        auto* grid = new QGridLayout;
        grid->setColumnStretch(0, 1);
        // Cells alternate label and box, so each pair fills one row: cell 3, the second box, goes
        // to row 1, column 2. The empty column 0 takes the spare width and pushes the pairs right.
        for (int i = 0; i < cells.size(); ++i) grid->addWidget(cells[i], i / 2, 1 + i % 2);
        totalsRow = grid;
        break;
    }
    }
    if (config_.totalsFrame.isEmpty()) {
        v->addLayout(totalsRow);
    } else {
        totali = Form::frame(this, config_.totalsFrame);
        totali->setLayout(totalsRow);
        v->addWidget(totali);
    }
    if (!buttons.isEmpty()) v->addLayout(Form::buttonRow(buttons));
    resize(config_.size);
    flex1->installEventFilter(this);
    connect(flex1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { doubleClicked(i); });
}

QAction* DocumentListWindow::addTool(const QString& name, const QString& caption, const QString& tip)
{
    QAction* a = Toolbar1->addAction(caption);
    a->setObjectName(name);
    a->setToolTip(tip);
    return a;
}

void DocumentListWindow::useModel(QAbstractItemModel* model)
{
    // The old model is deleted only after the grid has let go of it. After this call fill() may be
    // used only if the new model is a QStandardItemModel too, since it casts without checking. A
    // further call deletes the model given here.
    QAbstractItemModel* kits = flex1->model();
    flex1->setModel(model);
    fitColumns(flex1);
    delete kits;
}

QPushButton* DocumentListWindow::ownButton(const QString& name) const
{
    return findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly);
}

void DocumentListWindow::fill(const QStringList& headings, const QList<QStringList>& rows, const QList<int>& twips,
                              int column)
{
    auto* model = static_cast<QStandardItemModel*>(flex1->model());
    // Clearing also drops the headings and columns, so the headings are set again first and the
    // widths last, once the columns exist.
    model->clear();
    model->setHorizontalHeaderLabels(headings);
    for (const QStringList& row : rows) {
        QList<QStandardItem*> items;
        for (const QString& t : row) items.append(new QStandardItem(t));
        model->appendRow(items);
    }
    for (int i = 0; i < twips.size(); ++i) setListColumnWidth(flex1, i, twips[i]);
    if (!rows.isEmpty()) flex1->setCurrentIndex(model->index(0, column));
}

int DocumentListWindow::currentRow() const
{
    return flex1->currentIndex().row();
}

QList<DocumentListWindow::Total> DocumentListWindow::amountTotals(const QString& totalCaption)
{
    return {{u"Label1"_s, u" Imponibile"_s, u"timpw"_s}, {u"Label2"_s, u" Iva"_s, u"tivaw"_s},
            {u"Label3"_s, totalCaption, u"totaw"_s}};
}

QString DocumentListWindow::amountCell(const std::optional<Currency>& amount, QStringView pattern)
{
    return amount ? amount->format(pattern) : QString();
}

QList<QWidget*> DocumentListWindow::totalWidgets() const
{
    QList<QWidget*> out;
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, timpw, Label2, tivaw, Label3, totaw})
        if (w) out.append(w);
    return out;
}

void DocumentListWindow::reloadKeeping(int column, const std::function<void()>& load)
{
    // The cursor is kept by position, not by document. If it stood on row 5 and the new list has
    // five rows, 5 < 5 fails and it stays where load left it. The model is asked for afresh after
    // load, which may have replaced it.
    const int row = currentRow();
    load();
    if (row >= 0 && row < flex1->model()->rowCount()) flex1->setCurrentIndex(flex1->model()->index(row, column));
}

void DocumentListWindow::showTotals(bool shown)
{
    if (totali) {
        totali->setVisible(shown);
        return;
    }
    for (QWidget* w : totalWidgets()) w->setVisible(shown);
}

void DocumentListWindow::stampa()
{
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    // When printList fails, attempt gives false and the job is not ended with endDoc, so no report
    // is shown.
    if (!attempt([&] { printList(page); })) return;
    const PrintReport report = page.endDoc();
    if (config_.savedMessage) showPrintReport(report, u"Elenco salvato nel file "_s);
    else if (!report.ok) mostra_msg(report.error, Msg::Critical);
}

void DocumentListWindow::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // Closing the list in any way brings the selection back, afresh.
    if (!registry().closingAll()) selectionBack();
}

void DocumentListWindow::selectionBack()
{
    if (!config_.selection.isEmpty()) registry().open(config_.selection, selectionRequest());
}

bool DocumentListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true keeps the key from the grid. Escape is taken only when the configuration
        // allows it; otherwise it goes on to the base class.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            entered();
            return true;
        }
        if (key == Qt::Key_Escape && config_.escapeCloses) {
            close();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
