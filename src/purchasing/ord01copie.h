#pragma once
// The one design of the small windows that write the copies of one line of
// the supplier order open in the editor: the quick entry Ord01a and the
// quantity changes Ord01c and Ord01e. A description (Label1), "Copie da
// ordinare" over the box `quanciw`, save (Command2) and close (Command1).
// Enter in the box is the guarded save (a zero is refused), Command2 the
// plain one; both refuse a fulfilled order. The window closes after a save
// unless the refusal keeps it open, and hands the editor the line written.
//
// The opener names the order (OpenRequest::documento), the description
// ("descrizione"), the box's text ("quantita") and the HandBack of the
// editor, which receives {"bns", "colonna", "quantita"} after a save.

#include "purchasing/orderlines.h"
#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class RecordForm;

class FinestraCopie : public FormWindow {
    Q_OBJECT
public:
    FinestraCopie(Session& session, WindowRegistry& registry, const QString& name, const QString& caption);
    void prepare(const OpenRequest& request) override;

    QLabel *Label1, *Label15;
    QLineEdit* quanciw;
    QPushButton *Command2, *Command1;

protected:
    // The write of this window, on the road asked for.
    virtual Purchasing::Ordini::EsitoLinea carica(Purchasing::Ordini::Via via) = 0;
    // The editor's grid column the change shows in (empty: the whole order).
    virtual QString colonna() const { return QString(); }

    Purchasing::Ordini::RifOrdine ordine_;
    QVariantMap valori_;

private:
    void salva(Purchasing::Ordini::Via via);
    RecordForm* form_;
    HandBack editor_;
};
