#pragma once
// "Scadenzario Clienti" (sca06): which customer instalments the due-date
// ledger lists. Every opening first posts what has become ready, so the
// ledger also lists the instalments just written.

#include "accounting/receivables.h"
#include "ui/formwindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Sca06 : public FormWindow {
    Q_OBJECT
public:
    Sca06(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    // The selection as the options and combos have set it so far; the
    // confirmation takes the boxes into it.
    const Accounting::Receivables::Selezione& selezione() const { return sel_; }

    QRadioButton *Option1, *Option2, *Option3, *Option7;   // paid state
    QRadioButton *Option6, *Option5, *Option4, *xcli;      // order
    QLineEdit *codcliw, *descliw, *indirw, *capw, *cittaw, *prw;
    QCheckBox *raggrup, *Check1;
    QLineEdit *data1w, *data2w, *datarew;
    QComboBox *DBCombo1, *DBCombo2;
    QPushButton *Command2, *Command6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void anagr();
    void dataDigitata(QLineEdit* box, const QString& text);
    void conferma();

    Accounting::Receivables::Selezione sel_;
};
