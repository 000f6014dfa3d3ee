#pragma once
// "Prt10-Stampa Fatture e Note di Credito": a range of invoices and credit
// notes of one year and series printed on A4 as one job, each open invoice
// marked printed. Opened by name (OpenRequest: documento.serie_num_doc, the
// series; documento.num_documento, the first number; documento.anno_documento,
// the year, the session's when 0; values "num_a", the last number, and
// "dopo_stampa", where the user goes after printing: "vendita" or "ordine").
// Opened with no series (the menu's "Stampa fatture", values "scegli_serie")
// the user chooses the invoice type, and with it the series, the company's
// invoices proposed. "Percorso/Nome File PDF" shows the file the print
// writes when it goes to a PDF; "Invia E-mail" is disabled (the invoice is
// mailed from the invoice list).

#include "printing/shippinglabel.h"
#include "ui/formwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class Printers;
struct PrintReport;

// After a print asked from the counter orders: the order and delivery-note
// windows close and the order list comes back.
void ritornoAgliOrdini(WindowRegistry& windows);

// The shipping label as a job of its own on `stampante` (the company's
// second printer), which stays the current printer afterwards.
PrintReport stampaEtichettaSu(Printers& printers, const QString& stampante,
                              const Printing::EtichettaSpedizione& etichetta, const QString& contoPostale,
                              const QString& desUtente);

// `logstato` on a print window's status box: one more line, the caret
// after it.
void logstatoIn(QPlainTextEdit* txtStatus, QTime ora, const QString& testo);

class Prt10 : public FormWindow {
    Q_OBJECT
public:
    Prt10(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *Label4;
    QLineEdit *Annow, *ninizw, *nfinew, *nomefile, *nomefileXML;
    QComboBox *copiew, *copie2w, *DBCombo1;
    QComboBox* DBCombo2;   // "Tipo documento": the invoice types, their series as data
    QCheckBox *ssco, *spedi, *scontri;
    QPlainTextEdit* txtStatus;
    QPushButton *Command1, *Command2, *Command3, *Command6;

private:
    void logstato(const QString& testo);
    // "Crea file XML": the electronic invoice of the document shown.
    void creaxml();
    // The copies lists and the PDF file the print writes, shown in `nomefile`.
    void setto_pdf();
    void stampa();
    // The label of the first number of the run, on the second printer.
    void sta_spedi(qint16 anno, qint32 numero);
    // The invoice's total on the serial cash register.
    void sta_sco(qint16 anno, qint32 numero);
    void dopoStampa();
    // The invoice types in DBCombo2, the one of `cod_tipo_doc` (or of the
    // series) chosen; the combo is enabled when the user is to choose.
    void tipi(const QString& cod_tipo_doc, bool scelta);
    void tipoScelto();
    QString serie_;
    QString cod_tipo_doc_;
    QString dopo_;
    QString pdf_;   // the PDF file of the print, when it goes to one
};
