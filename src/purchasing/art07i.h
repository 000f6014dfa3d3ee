#pragma once
// "Immissione Inventario" (art07i): the price list's titles of type "M" in a
// grid where only "Colli" is typed; what a row was given is kept by the
// window when the cursor leaves it, after the row check, and searches keep
// it; "Confermi " turns every row given packages into lines of the customer
// order the opener handed over (number, year, identity, price list) and
// closes, asking the order window to read its order again. Opened by the
// order window's "Immissione da listino". Rows are never added here (a new
// row could hold only "Colli"); Delete removes the row with its price-list
// row.

#include "purchasing/pricelistgrid.h"
#include "ui/formwindow.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class QStandardItemModel;

class Art07i : public FormWindow {
    Q_OBJECT
public:
    Art07i(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit *deslisw, *ricw, *codw;
    QTableView* DBGrid1;
    QPushButton *Command1, *Cmdesc;

    void conferma();
    // The row left by the cursor taken after the check; false when refused.
    bool scriviRiga(int row);
    void doppioClic(int row);
    void cancellaRiga(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostra(Purchasing::Listini::Ricerca ricerca, const QString& testo);
    QList<QVariant> celle(int row) const;
    static QString chiave(const Purchasing::Listini::RigaListino& r);

    QStandardItemModel* model_;
    QList<Purchasing::Listini::RigaListino> righe_;
    // The packages typed at this workstation, by row (code and list).
    QHash<QString, qint64> colli_;
    QStringList ordine_;   // the rows given packages, as they were given
    QString tabella_, codlis_;
    Purchasing::Listini::OrdineCliente documento_;
    int modificata_ = -1;   // the row whose "Colli" was typed and not yet written
    bool caricando_ = false;
};
