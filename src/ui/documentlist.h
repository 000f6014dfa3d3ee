#pragma once
// The list a document selection opens: the matching documents in a
// read-only grid, a totals row hidden until "Calcola Totali", the printed
// list, the way into a document's editor and into its print, and "Uscita".
// Enter on the grid opens the current document, Esc closes the list; closing
// it brings its selection back, where the list has one.
//
// A window of the family is a configuration (its buttons in their order,
// its totals boxes and their captions, its size, its selection) plus its
// hooks: what the grid shows, what each button does with the current row,
// and what the printed list prints. The buttons keep their given names by
// role: Command4 "Gestione ", Command1 "Stampa", Command2 "Stampa Elenco",
// Command5 "Calcola Totali", Command3 "Uscita".
//
// A list may have a toolbar (Toolbar1, above the grid) in place of the
// buttons: its tools, each a role with the action's given name, caption and
// tip, run the same hooks; the window adds its own actions after them
// (`addTool`). Its totals may stand in a frame of their own, shown and
// hidden whole (`totali`). A button of the window's own stands in the row
// among the roles' (`ownButton`).
//
// The rows: a list that reads them into memory derives from
// `DocumentListOf<Row, Selection>`, which holds them with the selection they
// were read with, reads and shows them (`load`) and picks the row a button
// works on (`chosen`, `held`). A list over a query model of its own gives
// the grid a selector column (`selectorTwips`) and its model (`useModel`).

#include "core/currency.h"
#include "ui/formwindow.h"

#include <QLineEdit>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Page;
class QAbstractItemModel;
class QModelIndex;
class QLabel;
class QAction;
class QGroupBox;
class QPushButton;
class QTableView;
class QToolBar;

class DocumentListWindow : public FormWindow {
    Q_OBJECT
public:
    enum class Button { Manage, Print, PrintList, Totals, Exit };
    // A total: its label's given name and caption, and its box's given name
    // (Label1..Label3 or none, timpw, tivaw, totaw).
    struct Total {
        QString label, caption, box;
    };
    // The totals in one row, in one row at the left, on a grid row of their
    // own, or one under the other at the right.
    enum class TotalsLayout { Row, RowAtLeft, Grid, Stacked };
    // The three amounts of a list: taxable, VAT and total (its caption given).
    static QList<Total> amountTotals(const QString& totalCaption);
    // An amount in a grid cell, in `pattern`; nothing for none.
    static QString amountCell(const std::optional<Currency>& amount, QStringView pattern = u"#,###,##0.00");
    // A toolbar action: the role whose hook it runs, its given name, caption and tip.
    struct Tool {
        Button role;
        QString name, caption, tip;
    };
    // A button of the row: a role's, or one of the window's own (its given
    // name, caption and tip), which the window connects. An own button takes
    // the member of its given name where the kit has one (Command1..Command5).
    struct RowButton {
        RowButton(Button role) : role(role) {}
        RowButton(QString name, QString caption, QString tip = QString())
            : name(std::move(name)), caption(std::move(caption)), tip(std::move(tip))
        {
        }
        std::optional<Button> role;
        QString name, caption, tip;
    };
    struct Config {
        QString name, caption;
        QList<RowButton> buttons;
        QList<Tool> tools;             // not empty: a toolbar above the grid
        QList<Total> totals;
        TotalsLayout totalsLayout = TotalsLayout::Row;
        QString totalsFrame;           // not empty: the totals in a frame of this caption
        QSize size;
        QString selection;             // opened again when the list closes; empty: none
        bool escapeCloses = true;      // Esc on the grid closes the list
        bool savedMessage = true;      // the printed list saved to a file says so
        int selectorTwips = 0;         // not 0: the grid's selector column, this wide
        bool buttonsFirst = false;     // the buttons before the totals boxes in the tab order
    };

    DocumentListWindow(Session& session, WindowRegistry& registry, Config config);

    QToolBar* Toolbar1 = nullptr;
    QTableView* flex1;
    QGroupBox* totali = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QLineEdit *timpw = nullptr, *tivaw = nullptr, *totaw = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command5 = nullptr;

    // "Stampa Elenco": the printed list on the current printer, or on `page`.
    void stampa();
    void stampa(Page& page) { printList(page); }

protected:
    // The grid shows `model`, a query model of the window's, in place of the kit's rows.
    void useModel(QAbstractItemModel* model);
    // The window's own button of that given name.
    QPushButton* ownButton(const QString& name) const;
    // The grid shows `rows` under `headings`, the first columns `twips`
    // wide; the first row becomes current at `column`.
    void fill(const QStringList& headings, const QList<QStringList>& rows, const QList<int>& twips, int column = 0);
    // The grid's current row, -1 for none.
    int currentRow() const;
    // One more toolbar action, after those of the configuration.
    QAction* addTool(const QString& name, const QString& caption, const QString& tip = QString());
    // The totals boxes and their labels (their frame, where they have one) shown or hidden.
    void showTotals(bool shown);
    // "Calcola Totali" of a list of amounts: the sums `sums()` gives (its
    // imponibile, iva and totale) in their patterns when the list holds
    // rows, then the totals row shown.
    template <class Sums>
    void showAmounts(bool rows, Sums sums)
    {
        if (rows) {
            const auto t = sums();
            timpw->setText(t.imponibile.format(u"#,###,###0.00"));
            tivaw->setText(t.iva.format(u"#,###,###0.00"));
            totaw->setText(t.totale.format(u"###,##0.00"));
        }
        showTotals(true);
    }
    // Runs `load`, then makes the row that was current current again (at
    // `column`) when the grid still holds it.
    void reloadKeeping(int column, const std::function<void()>& load);

    // --- Hooks ---
    virtual void manage() {}               // "Gestione "
    virtual void printDocument() {}        // "Stampa"
    virtual void printList(Page& page) { Q_UNUSED(page); }   // "Stampa Elenco"
    virtual void totals() {}               // "Calcola Totali"
    virtual void exit() { close(); }       // "Uscita"
    virtual void doubleClicked(const QModelIndex& index) { Q_UNUSED(index); manage(); }
    virtual void entered() { manage(); }   // Enter on the grid
    // How the selection opens again when the list closes.
    virtual OpenRequest selectionRequest() const { return {}; }
    // The selection brought back when the list closes (not while every
    // window closes): by default `selection` opened with `selectionRequest()`.
    virtual void selectionBack();

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> totalWidgets() const;
    Config config_;
};

// A list whose rows the window reads into memory: `righe_`, read with the
// selection `sel_`. `Row` has `numero` and `anno` (a row holds a document
// when neither is 0).
template <class Row, class Selection>
class DocumentListOf : public DocumentListWindow {
public:
    using DocumentListWindow::DocumentListWindow;

    const QList<Row>& righe() const { return righe_; }
    const Selection& selezione() const { return sel_; }

protected:
    // The rows `read()` gives, none when it fails (its error shown), in the
    // grid (`showRows`).
    template <class Read, class Cells>
    void load(Read read, const QStringList& headings, Cells cells, const QList<int>& twips, int column = 0)
    {
        if (!attempt([&] { righe_ = read(); })) righe_.clear();
        showRows(headings, cells, twips, column);
    }
    // The rows held in the grid: each row's texts `cells(row)` under
    // `headings`, as `fill` shows them.
    template <class Cells>
    void showRows(const QStringList& headings, Cells cells, const QList<int>& twips, int column = 0)
    {
        QList<QStringList> rows;
        rows.reserve(righe_.size());
        for (const Row& r : righe_) rows.append(cells(r));
        fill(headings, rows, twips, column);
    }
    // The current row when it holds a document: its `numero` not 0 and its
    // year not 0 (`year` when given, the row's own `anno` otherwise);
    // otherwise `message` (no icon) and nothing.
    std::optional<Row> chosen(const QString& message, std::optional<qint16> year = std::nullopt)
    {
        const int row = currentRow();
        if (row >= 0 && row < righe_.size() && righe_[row].numero != 0 && year.value_or(righe_[row].anno) != 0)
            return righe_[row];
        mostra_msg(message, Msg::Ok);
        return std::nullopt;
    }
    // Row `row` when it holds a document; nothing, silently when the list
    // has no such row, after `message` when the row holds none.
    std::optional<Row> held(int row, const QString& message)
    {
        if (row < 0 || row >= righe_.size()) return std::nullopt;
        const Row& r = righe_[row];
        if (r.numero != 0 && r.anno != 0) return r;
        mostra_msg(message, Msg::Ok);
        return std::nullopt;
    }

    Selection sel_;
    QList<Row> righe_;
};
