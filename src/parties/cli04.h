#pragma once
// The customer pick form "Gestione Clienti" (cli04), through which document,
// sales, due-date, search and print windows choose a customer. The tab
// "Clienti" finds customers by code (each key lists from the typed code up)
// or by name (Enter lists the names containing the text); the tab "Sedi"
// lists the delivery sites of the customer under the cursor. A double-click
// or Enter on a customer, or Enter on one of its sites, hands the customer
// (with the site) back to the window that opened the form, and to it only,
// through OpenRequest::handBack; a suspended customer is refused and nothing
// is handed back. The Choice is customerChoice(): its site and price-list
// keys are always there, so the receiving window clears what it held of the
// previous customer. "Visualizza/Modifica" opens the customer editor on the
// current customer; "Nuovo" opens it on a new customer, whose save goes to
// the window that opened the form.

#include "ui/picklist.h"

class ListModel;
class QPushButton;

class Cli04 : public PickListWindow {
    Q_OBJECT
public:
    Cli04(Session& session, WindowRegistry& registry);

    QLineEdit* codcliw;
    QLineEdit* descliw;
    QTableView* flex1;
    // Tab "Sedi".
    QLineEdit* codcw;
    QLineEdit* descli2w;
    QTableView* flex2;
    QPushButton* Command4;     // "Visualizza/Modifica"
    QPushButton* Command2;     // "Nuovo"
    QPushButton* Cmdesc;       // exit

    // The current customer: the row clicked last, or the code typed last
    // (whether or not a customer has it); 0 for none.
    qint64 cod_cliente() const { return current_; }

    void visualizza();
    void nuovo();
    // A click on a tab: the sites of the customer under the cursor of flex1.
    void listSites();
    // Enter on flex2: the customer whose sites are listed, with the site under the cursor.
    void pickSite();

protected:
    void opened(const OpenRequest& request) override;
    void codeChanged(const QString& text) override;
    // Typing a name lists nothing: Enter searches.
    void nameChanged(const QString& text) override { Q_UNUSED(text); }
    void nameEntered(const QString& text) override;
    std::optional<Choice> choiceFor(int row) override;
    bool accept(const Choice& choice) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeCurrent(int row);
    std::optional<Choice> choiceOf(qint64 code, qint16 site);

    ListModel* sites_;
    qint64 current_ = 0;
    qint64 sitesOf_ = 0;       // the customer whose sites flex2 lists
    bool loaded_ = false;
};
