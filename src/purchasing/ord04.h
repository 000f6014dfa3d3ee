#pragma once
// "Crea Bolla" of a supplier order (ord04): the distributor's delivery note
// written into the order's header, the delivered copies into stock (see
// purchasing/supplierddt.h). Opened on the order the opener names
// (OpenRequest::documento: year, 0 for this year, and number). Once the
// note is made this window closes, the order editor loads the order again
// and the order list is read again.
//
// The entry boxes are light grey, the one with the cursor light green.

#include "purchasing/supplierddt.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

class Ord04 : public FormWindow {
    Q_OBJECT
public:
    Ord04(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QGroupBox *Frame2, *Frame3;
    QLineEdit *numordw, *annordw, *datordw;
    QLineEdit *numbow, *datbolw, *annobow, *colliw, *pesow, *spesew, *notew;
    QComboBox* DBCombo4;
    QPushButton *Command2, *Command6;

    // "Crea Bolla": the checks, then `elabora`.
    void creaBolla();
    QString des_causale_trasp() const { return des_causale_trasp_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica();
    void chiaro();
    void causaleScelta();
    void dataDigitata(const QString& text);
    void elabora();
    QList<QLineEdit*> boxes() const;

    RifDocumento documento_;
    Purchasing::Ordini::RifOrdine rif_;
    QString des_causale_trasp_;
    QString flag_gestione_causale_;
};
