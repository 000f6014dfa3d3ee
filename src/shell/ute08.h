#pragma once
// "Gestione Utenti": the companies of the data database in use. Choosing a
// row makes that company the current one for the windows opened afterwards;
// the way into the company editor, for an existing company or a new one; and
// the deletion of a company that holds no data.

#include "ui/formwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class QSqlQueryModel;

class Ute08 : public FormWindow {
    Q_OBJECT
public:
    Ute08(Session& session, WindowRegistry& registry);

    QLineEdit* ricw;        // by name
    QLineEdit* pivaw;       // by VAT number
    QLineEdit* indw;        // by address
    QLineEdit* codw;        // by code
    QLineEdit* deslisw;
    QTableView* flex1;
    QPushButton* Command4;  // "Visualizza/Modifica"
    QPushButton* command2;  // "Nuovo" (command2(1))
    QPushButton* Command5;  // "Sedi di consegna"
    QPushButton* Command6;  // "Elimina"
    QPushButton* Cmdesc;    // exit (Cmdesc(0))

    // Lists again with the search in force (a company may have been added).
    void prepare(const OpenRequest& request) override;

    int rowCount() const;
    // A click on a row: that company becomes the current one.
    void scegli(int row);
    void visualizza();
    void nuovo();
    void sedi();
    void elimina();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Listing {
        QString condition;   // on fixed column names, value bound as :v
        QVariant value;
        QString order = QStringLiteral("UPPER(dscutente)");   // alphabetical, whatever the case
    };
    void elenca();
    void ricerca(QLineEdit* box, const QString& column, const QVariant& value);
    void apriEditore(bool nuova);

    QSqlQueryModel* model_;
    Listing listing_;
    qint32 cod_cliente_ = 0;
};
