#pragma once
// What the title editor makes of the title it shows for the outside world:
// the bar-code label (toolbar "bar"), the title card PDF ("Crea Scheda "),
// and the card's mails ("Invia Mail"; the shops' mailing from ali05's
// "Invia" when the editor opened it).
//
// The card goes to kv/scheda_<code>.pdf, named in the box `nomefile`; no
// printer becomes current for it. It starts when "Crea Scheda " is
// activated (click, Space, Enter), not when the button gets the focus, so
// tabbing through the window makes no card.

#include "titles/titlecard.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class FormWindow;
class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SmtpClient;

// The outside services the card uses; tests put stand-ins in their place.
struct TitleCardServices {
    // The mail client of a mailing.
    std::function<std::shared_ptr<SmtpClient>()> mail;
    // Shows a PDF file with the desktop's PDF handler.
    std::function<bool(const QString& file)> showPdf;

    static TitleCardServices system();
};

class Art03bCard : public QObject {
    Q_OBJECT
public:
    // What the card takes from the editor: its window, the buttons and the
    // toolbar action it answers, the status lines, the boxes it reads, and
    // what the card shows of the title as the boxes hold it.
    struct Editor {
        FormWindow* window = nullptr;
        QPushButton* crea = nullptr;         // Command2 "Crea Scheda "
        QPushButton* invia = nullptr;        // Command4 "Invia Mail"
        QAction* bar = nullptr;              // the toolbar's "bar"
        QPlainTextEdit* txtStatus = nullptr;
        QLineEdit* codarw = nullptr;
        QLineEdit* desarw = nullptr;
        QLineEdit* datacrew = nullptr;       // dated today when empty
        std::function<QString()> cod_articolo;     // the title opened
        std::function<Titles::SchedaTitolo()> scheda;   // title, author, code, ... cover
    };
    explicit Art03bCard(Editor editor);

    void setServices(TitleCardServices services) { services_ = std::move(services); }

    QLineEdit* nomefile;   // the card's file

    // The label of the title shown, on the current printer.
    void stampa();
    // Makes the card; with `ask`, then offers to show it. False when the
    // file could not be made (the user was told).
    bool stampa_pdf(bool ask = true);
    // "Invia Mail": two questions, then sendmail2.
    void inviaMail();
    void sendmail2();
    void sendmail3();
    // A time-stamped line at the end of txtStatus.
    void logstato(const QString& text);

private:
    Editor e_;
    FormWindow& w_;
    TitleCardServices services_;
};
