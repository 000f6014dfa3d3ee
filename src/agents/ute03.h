#pragma once
// An agent's commission rates: per price list, "Provvigioni Agente" (Ute03),
// and per title under one price list (Ute04). Each keeps the agent (and
// Ute04 the price list) it was opened with.

#include "ui/formwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct Refusal;

class Ute03 : public FormWindow {
    Q_OBJECT
public:
    Ute03(Session& session, WindowRegistry& registry);

    QLabel* Label2;
    QLineEdit* codlisw;
    QLineEdit* deslisw;
    QLineEdit* provviw;
    QTableWidget* DBGrid1;
    QPushButton* Command1;     // "Articoli"
    QPushButton* Command3;     // "Elimina"
    QPushButton* Command2;     // exit

    void prepare(const OpenRequest& request) override;
    void cercaListino();       // Enter in the code box
    void salva();
    void elimina();
    void articoli();
    qint64 agente() const { return codage_; }
    const QString& listino() const { return cod_listino_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica();
    void scegli(int row);
    void apriLis09();
    void listinoScelto(const QString& code, const QString& name);

    qint64 codage_ = 0;
    QString cod_listino_, des_listino_;
};

class Ute04 : public FormWindow {
    Q_OBJECT
public:
    Ute04(Session& session, WindowRegistry& registry);

    QLabel* Label2;
    QLineEdit* codarw;
    QLineEdit* desarw;
    QLineEdit *premiw, *pro1w, *pre1w, *pro2w, *pre2w, *pro3w, *pre3w;
    QTableWidget* DBGrid1;
    QPushButton* Command3;     // "Elimina"
    QPushButton* Command2;     // exit

    void prepare(const OpenRequest& request) override;
    void cercaTitolo();        // Enter in the code box
    void salva();
    void elimina();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica();
    void scegli(int row);
    void apriArt14();
    void cellaCambiata(int row, int column);
    void rifiuta(const Refusal& r);
    QList<QLineEdit*> numeri() const;

    bool loaded_ = false;
    bool filling_ = false;
    qint64 codage_ = 0;
    QString codlis_, deslis_;
    QString cod_articolo_;
};
