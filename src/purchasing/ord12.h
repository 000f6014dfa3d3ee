#pragma once
// "Listino  Fornitore" (ord12): a distributor's price list in an editable
// grid. Opened on a list (OpenRequest::values "cod_listino"; two blanks or
// none: every list). Each edited cell is stored at once; Enter in the grid
// works out the current row's net cost (`calcola`); "Elimina" takes the
// selected title out of the list. Rows are added on the grid's last, empty
// row only while a list is chosen.

#include "purchasing/supplierpricelist.h"
#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class QStandardItem;
class QStandardItemModel;

class Ord12 : public FormWindow {
    Q_OBJECT
public:
    Ord12(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *deslisw, *Label6;
    QLineEdit *codw, *ricw, *forw, *gruw;
    QTableView* DBGrid1;
    QPushButton *Command6, *Cmdesc;

    // The current row's net cost, stored.
    void calcola();
    // "Elimina".
    void elimina();
    // The title of the row selected last (code, description, unit).
    QString cod_articolo() const { return cod_articolo_; }
    QString des_articolo_cerca() const { return des_articolo_cerca_; }
    QString unita_misura() const { return unita_misura_; }
    // The stored rows shown (the empty row for a new one not included).
    int righe() const { return int(righe_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica();
    void rileggi();
    void mostra(const QList<QVariantMap>& rows);
    void mostraRiga(int row);
    void vedo();
    void chiaro();
    void cerca(QLineEdit* box);
    void selezione();
    void cellaCambiata(QStandardItem* item);
    bool salva(int row);

    QStandardItemModel* model_;
    QString cod_listino_ = QStringLiteral("  ");
    QDate datval_;
    QList<QVariantMap> righe_;    // the rows shown, as the grid holds them
    QList<QVariantMap> chiavi_;   // each row's code and list as stored (empty: not stored yet)
    QLineEdit* ricerca_ = nullptr; // the search last typed, for reading again
    bool aggiorna_ = false;       // the grid is being filled: no cell change stored
    QString cod_articolo_ = QStringLiteral(" ");
    QString des_articolo_cerca_, unita_misura_;
};
