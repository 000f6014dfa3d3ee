#pragma once
// "Prima Nota": the journal list of the selection handed by pco04 (the
// company's manual and cash rows, by date, number and row). "Gestione ",
// a double click or Enter open the row's registration in pco06, which
// stays above the list; "Calcola Totali" shows the totals; "Elimina"
// deletes every row listed (taking back what each settled); "Stampa" opens
// the daily cash journal print, "Stampa Selezione" the journal print of the
// rows listed. Closing the list opens the selection again.
//
// A DocumentListWindow over the journal's query model: its selector column,
// the buttons before the totals in the tab order, "Elimina" (Command2) and
// "Stampa Selezione" (Command7) the window's own buttons.
//
// What the opener hands over: OpenRequest::values = Accounting::Journal::Selection::toValues().

#include "accounting/journal.h"
#include "ui/documentlist.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class ListModel;

class Pco05 : public DocumentListWindow {
    Q_OBJECT
public:
    Pco05(Session& session, WindowRegistry& registry);

    QPushButton* const Command7 = ownButton(QStringLiteral("Command7"));   // "Stampa Selezione"

    // Lists the selection handed the first time the window opens.
    void prepare(const OpenRequest& request) override;
    // Lists again (a registration deleted in the entry window).
    void reload() override;

    // "Gestione ": the current row's registration.
    void gestione();
    // "Calcola Totali".
    void caltot();
    // "Elimina".
    void elimina();
    // "Stampa Selezione": the journal print of the selection listed.
    void stampaSelezione();

    int rowCount() const;
    QVariant cell(int row, const QString& field) const;
    const Accounting::Journal::Selection& selection() const { return selection_; }

private:
    void manage() override { gestione(); }
    void totals() override { caltot(); }
    // "Stampa": the daily cash journal print.
    void printDocument() override;
    void vedo();

    ListModel* model_;
    Accounting::Journal::Selection selection_;
    bool loaded_ = false;
};
