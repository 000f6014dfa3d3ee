#pragma once
// "Prima Nota": the journal list of the selection handed by pco04 (the
// company's manual and cash rows, by date, number and row). "Gestione ",
// a double click or Enter open the row's registration in pco06, which
// stays above the list; "Calcola Totali" shows the totals; "Elimina"
// deletes every row listed (taking back what each settled); "Stampa" opens
// the daily cash journal print, "Stampa Selezione" the journal print of the
// rows listed. Closing the list opens the selection again.
//
// What the opener hands over: OpenRequest::values = Accounting::Journal::Selection::toValues().

#include "accounting/journal.h"
#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class ListModel;

class Pco05 : public FormWindow {
    Q_OBJECT
public:
    Pco05(Session& session, WindowRegistry& registry);

    QTableView* flex1;
    QPushButton* Command4;   // "Gestione "
    QPushButton* Command5;   // "Calcola Totali"
    QPushButton* Command2;   // "Elimina"
    QPushButton* Command1;   // "Stampa"
    QPushButton* Command7;   // "Stampa Selezione": the journal print of the selection listed
    QPushButton* Command3;   // "Uscita"
    QLineEdit *timpw, *tivaw, *totaw;

    // Lists the selection handed the first time the window opens.
    void prepare(const OpenRequest& request) override;
    // Lists again (a registration deleted in the entry window).
    void reload() override;

    void gestione();
    void caltot();
    void elimina();
    void stampa();
    void stampaSelezione();

    int rowCount() const;
    QVariant cell(int row, const QString& field) const;
    const Accounting::Journal::Selection& selection() const { return selection_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void vedo();
    void showTotals(bool shown);

    ListModel* model_;
    Accounting::Journal::Selection selection_;
    bool loaded_ = false;
    QList<QWidget*> totals_;
};
