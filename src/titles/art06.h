#pragma once
// The title list "Gestione Testi - Vendita" (art06): the titles that match
// the criteria of a title search, in description order, read a page at a
// time. Its heading reads "TOTALE" when only a code (or nothing) was asked
// for, "PARZIALE" otherwise.
//
// Opening. The opener hands the criteria in OpenRequest::values under their
// given names (valoriCriteri) and the route of the chosen title in
// OpenRequest::route. Opening again (a new search while the list is open)
// lists afresh; reload() lists the same criteria again, staying on the
// current row (the title editor after a save or a delete).
//
// Enter on a row chooses the title: when the opener named a receiver
// (route.target), the title's stored row goes to it and the list closes,
// closing the title search too when the search opened it (mode "L"; the
// code change, mode "R", shows itself again). With no receiver the title
// editor opens on the title and the list stays beneath it, for the editor to
// return to; an editor already open only comes to the front, keeping the
// title it shows and what was typed in it. "Visualizza/Modifica" always opens the editor, a double-click
// only in a company without its own ISBN block (nr_editore_fisso empty).
// A row without a code is refused.
//
// Over the titles listed, "Calcola proposte resa" works out the return
// proposal and "Registra Inventario" records a stock-value snapshot.

#include "titles/titlesearch.h"
#include "ui/formwindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

class ListModel;

// Opens a title editor (the full art03b, or the smaller art03a) on the
// request. An editor already open only comes to the front, still on its
// title and with whatever was typed in it, for the clerk to save or leave:
// closing it here would throw unsaved edits away. The title list and the
// title search's "Nuovo" open the editor through this.
FormWindow* apriEditoreTitolo(WindowRegistry& registry, const OpenRequest& request,
                              const QString& editor = QStringLiteral("art03b"));

// Closes the title editor, if open, at once, so that it can open afresh on
// another title (an open editor keeps its title); false when it stays open.
bool chiudiEditore(WindowRegistry& registry);

// What the title lists (this one and the reorder lists) share: the messages
// for a row that holds no title (Enter; the editor's button), the grid's
// current row (-1: none), and Enter pressed on the grid.
inline const QString kSelezionaArticolo = QStringLiteral("ATTENZIONE !!!. Selezionare prima un articolo ...");
inline const QString kSelezionaTesto = QStringLiteral("ATTENZIONE !!!. Selezionare prima un Testo ...");
int rigaCorrente(const QTableView* grid);
bool invioSu(const QObject* watched, const QTableView* grid, const QEvent* event);

// The criteria under their given names, and back.
QVariantMap valoriCriteri(const Titles::CriteriTitoli& criteri);
Titles::CriteriTitoli criteriDa(const QVariantMap& values);

class Art06 : public FormWindow {
    Q_OBJECT
public:
    Art06(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;
    void reload() override;

    QLabel* Label1;          // "TOTALE" / "PARZIALE"
    QTableView* flex1;
    QPushButton* Command1;   // "Visualizza/Modifica"
    QPushButton* Command2;   // "Uscita"
    QPushButton* Command3;   // "Calcola proposte resa"
    QPushButton* Command4;   // "Registra Inventario"
    QPushButton* semplificata;   // "Gestione semplificata": the smaller editor art03a

    const Titles::CriteriTitoli& criteri() const { return criteri_; }
    int rowCount() const;    // every row, read to the end
    QVariant cell(int row, const QString& field) const;
    int riga_griglia_sel() const { return riga_griglia_sel_; }

    // Row `row` (0 the first) becomes the current row, as the title editor
    // moves through the selection; a row beyond the list changes nothing.
    void rendiCorrente(int row);

    // Enter on the current row; the editor on the current row.
    void scegli();
    void visualizza();

    // The return proposal over the titles listed, after the idle period is
    // asked (art06resa); the list is then read again.
    void calcolaResa();
    // A stock-value snapshot of the titles listed, written to `invtot`.
    void registraInventario();

signals:
    // The list has closed (the search enables its buttons again).
    void chiusa();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void elenca();
    int currentRow() const;
    void apriEditor(int row, const QString& editor = QStringLiteral("art03b"));

    ListModel* model_;
    Titles::CriteriTitoli criteri_;
    TitleRoute route_;
    bool handsBack_ = false;
    int riga_griglia_sel_ = -1;
};
