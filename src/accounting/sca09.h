#pragma once
// "Chiusura Cassa" (sca09): the day's cash closing. It posts what has become
// ready, then shows the day's figures with their accounts; the totals follow
// the figures confirmed with Enter. "Registra" writes the day's entries and
// closing, "Conferma" stores the closing alone, "Stampa" opens the daily
// journal print. The window's 12/30 accounts are its own: the company's
// settings are left as they are; the day's money in and out is read, and
// the closing's cash rows written, on the company's cash account of the
// settings, which the balance row shows.

#include "accounting/cashclosing.h"
#include "ui/formwindow.h"

class QLineEdit;
class QPushButton;

class Sca09 : public FormWindow {
    Q_OBJECT
public:
    Sca09(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    // The rows' account boxes, captions and amounts.
    QLineEdit *grfiw, *cofiw, *scfiw, *fondow, *impselw;
    QLineEdit *grcw, *cocw, *socw, *descriw, *fotow;
    QLineEdit *grcaw, *cocaw, *socaw, *descasaw, *editw;
    QLineEdit *grstw, *costw, *sostw, *desstaw, *stampew;
    QLineEdit *graw, *coaw, *soaw, *gtgdw, *GTGW;
    QLineEdit *grbw, *cobw, *sobw, *Fnonpaw, *edituw;
    QLineEdit *grbcw, *cobcw, *sobcbw, *desabw, *bancomatw;
    QLineEdit *grvaw, *covaw, *sovaw, *desvaw, *Inc_varCw, *pagacw;
    QLineEdit *vegrw, *vecow, *vesow, *desvew, *versaw;
    QLineEdit *sagrw, *sacow, *sasow, *dessaw, *importow;
    QLineEdit *datasaldow, *arrotaw, *diffew, *notew, *datarew, *causaw, *descauw;
    QPushButton *Command4, *Command2, *Command1, *Command6;

    void calc_tot();
    void calc_tot2();
    void registra();   // "Registra"
    void conferma();   // "Conferma"
    void stampa();     // "Stampa"
    // The lookup of the unpaid documents' account; false when refused.
    bool anagr();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The figures as typed; a box that is not an amount is named in `bad`.
    std::optional<Accounting::CashClosing::Figures> figures(QString* bad) const;
    Accounting::CashClosing::Accounts accounts() const;
    void convert(QLineEdit* box);
    QString flag_registrato_;
};
