#pragma once
// "Prima Nota non Iva": the entry window of one manual registration. It
// lists the registration's rows (read-only) with the debit and credit totals
// and the imbalance, and below them one entry line: saving it writes a row
// for each side filled (debit row, then the credit row after it), and a
// credit row with "Nr.Partita" settles the customer's instalment. Choosing a
// row of the list loads it into the entry line to be saved again or
// deleted; the whole registration can be deleted too.
//
// The registration keeps the date and number its opener gave (a new one's
// number is taken again at its first save, after the day's last); opened
// for another registration the window loads that one. It keeps the
// identities of the registration and of the rows it lists: once another
// workstation has deleted them and another registration or row has taken
// their number, what it saves or deletes is refused. What the opener hands
// over: OpenRequest::values = Accounting::Journal::Opening::toValues().

#include "accounting/journal.h"
#include "ui/formwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class ListModel;
class RecordForm;

class Pco06 : public FormWindow {
    Q_OBJECT
public:
    Pco06(Session& session, WindowRegistry& registry);

    QLineEdit *numerw, *dataw, *nrigaw, *nrdocw, *dtdocw, *numpaw, *annopaw, *importaw;
    QLineEdit *causaw, *descauw;
    QLineEdit *grdw, *codw, *sodw, *desdw;
    QLineEdit *graw, *coaw, *soaw, *desaw;
    QLineEdit *datscaw, *notew;
    QLineEdit *totdaw, *totavw, *diffew;
    QTableView* DBGrid1;
    QPushButton* Command5;    // save the entry line
    QPushButton* Command4;    // print the registration
    QPushButton* Command3;    // "Cancella riga"
    QPushButton* Command6;    // delete the registration
    QPushButton* Command10;   // "Piano dei Conti"
    QPushButton* Command2;    // close

    void prepare(const OpenRequest& request) override;

    void cpnota();
    void caltot();
    void anagr();
    // Loads a row of the list into the entry line.
    void chooseRow(int row);
    void cancellaRiga();
    void cancellaPrimaNota();
    void esci();
    void stampa();

    const Accounting::Journal::Registration& registration() const { return reg_; }
    bool isNew() const { return isNew_; }
    QString tipo_mov_pnota() const { return tipo_mov_; }
    int rowCount() const;
    QVariant cell(int row, const QString& field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void load(const Accounting::Journal::Opening& opening);
    void showSide(const Accounting::Journal::Opening::Side& side, QLineEdit* g, QLineEdit* c, QLineEdit* s);
    void clearEntry();
    // The identity of the row the list shows under `nriga`; nullopt when it shows none.
    std::optional<qint64> listedRow(qint16 nriga) const;
    void vedo();
    void ledgerChanged();
    void cerca(bool dare);
    void cercaCausale();
    // Looks a side's sub-account up; its description, or empty when the chart lacks it.
    QString describe(QLineEdit* g, QLineEdit* c, QLineEdit* s, bool dare);

    RecordForm* form_;
    ListModel* model_;
    Accounting::Journal::Registration reg_;
    Accounting::Journal::HandedInstalment handed_;
    bool isNew_ = false;
    bool loaded_ = false;
    QString tipo_mov_ = QStringLiteral(" ");
    qint16 chosenRow_ = 0;
    qint64 chosenId_ = 0;   // the identity the list read of the row chosen
    Currency sbilancio_;
};
