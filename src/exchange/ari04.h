#pragma once
// "Parametri richiesti per interagire con il circuito Arianna" (ARI_04): the
// catalogue-service settings row, its ten ISBN partitions, the two codes of
// the exchange and the FTP account. The password is never shown: its box
// says "(memorizzata)" when one is stored, and a save keeps it unless a new
// one is typed.

#include "ui/formwindow.h"

#include <QList>

class QLineEdit;
class QPushButton;
class RecordForm;

class Ari04 : public FormWindow {
    Q_OBJECT
public:
    Ari04(Session& session, WindowRegistry& registry);

    // Without a company the window says so and does not stay.
    void prepare(const OpenRequest& request) override;

    QList<QLineEdit*> Text1;   // partitions 1 to 10 (Text1_0 ... Text1_9)
    QList<QLineEdit*> Text2;   // their lengths (Text2_0 ... Text2_9)
    QLineEdit* Text3;          // "Codice Produttore"
    QLineEdit* Text4;          // "Codice Destinatario"
    QLineEdit* Text5;          // "Sito FTP"
    QLineEdit* Text6;          // "Utenza FTP"
    QLineEdit* Text7;          // "Password"
    QLineEdit* Text8;          // "Cartella"
    QLineEdit* Text9;          // "Cartella Locale"
    QPushButton* Command1;     // save
    QPushButton* Command3;     // exit

    void carica();
    void salva();

private:
    RecordForm* form_;
    bool storedPassword_ = false;
    bool passwordTyped_ = false;
};
