#pragma once
// "Ricerche " (FIL02), the sales document search: customer, document type,
// number range and period select the delivery notes, invoices and credit
// notes of the company into this workstation's rows of `stati02`; the
// invoice list fil03 then opens on them, also when none was found. The
// search stays open behind the list with its boxes, and the type chosen
// stays in force until another is chosen or the window opens anew.
//
// FIL04 "Ricerche acquisti", the purchase document search: supplier, type,
// number range, period (one year) and title range select the lines of the
// supplier orders, delivery notes and loads into this workstation's rows of
// `stati01`, which the list bol06a shows.

#include "ui/formwindow.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RecordForm;

class Fil02 : public FormWindow {
    Q_OBJECT
public:
    Fil02(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    void anagr();
    void elabora();
    QString cod_tipo_doc() const { return cod_tipo_doc_; }

    QLineEdit *codcliw, *descliw, *indirw, *capw, *cittaw, *prw;
    QComboBox* DBCombo1;
    QLineEdit *numdaw, *numaaw, *data1w, *data2w;
    QPushButton *Command1, *Command2;
    QProgressBar* ProgressBar1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chiaro();
    void tipoScelto();
    void scegliCliente(QWidget* from);
    QList<QWidget*> boxes() const;

    RecordForm* form_;
    QString cod_tipo_doc_;
};

class Fil04 : public FormWindow {
    Q_OBJECT
public:
    Fil04(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    // The supplier of `codforw`, then the title `cod_articolo` names.
    void anagr();
    void elabora();
    QString cod_tipo_doc() const { return cod_tipo_doc_; }
    QString des_articolo_da() const { return des_articolo_da_; }

    QLineEdit *codforw, *desforw, *indirw, *capw, *cittaw, *prw;
    QLineEdit *codar1w, *desar1w, *codar2w, *desar2w;
    QLineEdit *numdaw, *numaaw, *data1w, *data2w;
    QComboBox* DBCombo1;
    QPushButton *Command1, *Command2;
    QProgressBar* ProgressBar1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chiaro();
    void tipoScelto();
    void scegliFornitore(bool byCode);
    void dataBreve(QLineEdit* box, QWidget* next);
    QList<QWidget*> boxes() const;

    RecordForm* form_;
    QString cod_tipo_doc_;
    QString cod_articolo_, des_articolo_da_;
    qint32 cod_distributore_ = 0;
    QString des_distributore_;
};

void registerSearchWindows(WindowRegistry& registry);
