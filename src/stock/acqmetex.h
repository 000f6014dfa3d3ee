#pragma once
// acqmetex: customer orders from the METEOR file kv/eacq.dat. "Primo Libero"
// (the state it opens in) offers "Crea nuovo Ordine", new orders numbered
// after the company's last of the year; "Ultimo ordine" offers "Aggiunge a
// Ordine", the records added to that last order. Works on the login company
// and the current calendar year; the session's working year never changes.
// A run ends by closing the window and opening the counter-sales selection
// (new orders) or the supplier-order editor (addition); a refused run says
// why and leaves the window as it was. Opened by no menu.

#include "stock/handheld/terminalorders.h"
#include "ui/formwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

class Acqmetex : public FormWindow {
    Q_OBJECT
public:
    Acqmetex(Session& session, WindowRegistry& registry);

    QLabel *Label3, *Label1, *Label10;
    QLineEdit *annow, *datorw, *desclw, *numulw, *numerow;
    QLineEdit *Text1, *Text2, *Text3, *desarw, *imbalw, *prezzw, *ivaw;
    QCheckBox* Check1;   // "Ultimo ordine"
    QCheckBox* Check2;   // "Primo Libero"
    QProgressBar* ProgressBar1;
    QPushButton* Command1;   // "Crea nuovo Ordine"
    QPushButton* Command2;   // "Aggiunge a Ordine"
    QPushButton* Command5;   // "Modifica Ordine", never shown
    QPushButton* Annulla;

    void prepare(const OpenRequest& request) override;
    QString percorso() const;
    // The order the next run works on: the first free one or the last one.
    qint32 num_documento() const { return numDocumento_; }

private:
    void ultimoOrdine();
    void primoLibero();
    bool controlli(QDate& data);
    void creaOrdine();
    void aggiungiOrdine();
    // Runs an import: the checks, the bar, the refusal shown or the window
    // handed over to `poi`.
    void esegui(const std::function<Stock::OrdiniTerminale::Esito(Database&, QDate)>& importa, const QString& poi);
    void senzaFile();

    qint32 numDocumento_ = 0;
};
