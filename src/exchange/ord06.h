#pragma once
// The web-shop product file (Ord06a: "Crea File", "Carica Immagini",
// "Allinea immaggini") and the phone-contacts file (Ord06b: the same window
// without "Carica Immagini"). The runs are exchange/webshop.h.

#include "ui/formwindow.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class Ord06 : public FormWindow {
    Q_OBJECT
public:
    enum class Variante { Prodotti, Contatti };
    Ord06(Session& session, WindowRegistry& registry, Variante variante);

    // Without a company the window says so and does not stay.
    void prepare(const OpenRequest& request) override;

    QLineEdit* data1w;
    QLineEdit* data2w;
    QRadioButton* gio;
    QRadioButton* alt;
    QPushButton* Command1;   // "Crea File": hidden once a run reached its end
    QPushButton* Command3;   // "Carica Immagini" (products only)
    QPushButton* Command4;   // "Allinea immaggini"
    QPushButton* Command2;   // "Esci"
    QLabel* Label1;
    QProgressBar* ProgressBar1;

    void creaFile();
    void caricaImmagini();
    void allineaImmagini();

private:
    bool leggiDate(QDate& dal, QDate& al);
    Variante variante_;
};
