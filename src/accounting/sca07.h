#pragma once
// "Gestione Saldaconto Clienti" (sca07): the customer instalments of the
// selection handed by sca06 or by a day of the customer agenda, with the
// amounts still to settle and four totals. A click marks or unmarks a row
// (the mark stays in the row); "Elimina" deletes the marked rows on which
// nothing was settled; "Salda" opens the journal entry window on a new
// collection of the clicked instalment. Closing goes back to the opener.
//
// What the opener hands over: OpenRequest::values["selezione"], a
// Accounting::Receivables::Selezione.

#include "accounting/duedateledger.h"
#include "ui/formwindow.h"

#include <functional>

class ListModel;
class PageDevice;
class LedgerColours;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class Sca07 : public FormWindow {
    Q_OBJECT
public:
    Sca07(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    // Reads the selection's rows and totals again, as stored now (after a
    // registration of the journal's entry window).
    void reload() override;

    QTableView* flex1;
    QLineEdit *data1w, *data2w, *codagew, *desagew;
    QLabel* Label2;
    QLineEdit *totsal, *totsca, *totasc, *totaw;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7;

    int rowCount() const;
    QVariant cell(int row, const QString& field) const;     // the stored value
    QVariant shown(int row, const QString& field) const;    // as the grid shows it
    const Accounting::Receivables::Selezione& selezione() const { return sel_; }
    // The instalment the last click left (0: none).
    qint32 cod_scadenza() const { return rata_.codscadenza; }
    qint16 num_rata() const { return rata_.nrata; }

    void clickRow(int row);
    void elimina();
    void salda();
    void vedi();       // Command3
    // "PARTITARIO CLIENTI" of the rows listed, on the current printer, one copy.
    void stampa();

    // The device the print draws on (tests record it); the current printer when unset.
    using DeviceOpener = std::function<PageDevice&()>;
    void setDeviceOpener(DeviceOpener opener) { opener_ = std::move(opener); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void leggi();
    void vedo();
    int column(const QString& field) const;

    ListModel* model_;
    LedgerColours* colours_;
    Accounting::Receivables::Selezione sel_;
    Accounting::Journal::RowsQuery listed_;   // what the grid lists now
    DeviceOpener opener_;
    // The instalment clicked, with the identity the grid read of it.
    Documents::Instalment rata_;
    bool loaded_ = false;
};
