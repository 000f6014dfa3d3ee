#pragma once
// Payment terms (`tabsca`): the list "Gestione Pagamenti" (pag01) and the
// entry window "Inserimento  Pagamenti" (pag01a). Payment methods
// (`pagamenti`): the list "Gestione Modalità Pagamenti" (pag02) and the entry
// window "Inserimento  Modalità Pagamenti" (pag02a). Each pair shares its boxes.

#include "ui/masterpair.h"

class QComboBox;

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// The boxes of a set of terms, bound to the columns of `tabsca`.
struct TermsBoxes {
    QLineEdit* nratew = nullptr;       // instalments
    QList<QLineEdit*> giorni;          // priw, secw, terw, quaw, quiw, sesw: days of instalments 1 to 6
    QLineEdit* finmew = nullptr;       // end of month, "Si" or "No"
    QRadioButton* osi = nullptr;
    QRadioButton* ono = nullptr;
    QRadioButton* isi = nullptr;       // amount on the shipping label
    QRadioButton* ino = nullptr;
    QRadioButton* ddtv = nullptr;      // terms of sale delivery notes and invoices
    QRadioButton* ddtcd = nullptr;     // terms of consignment delivery notes
    QPlainTextEdit* notew = nullptr;
    QString flag_importo_etichetta;    // `tiporata`: "S", "N" (empty: the total is printed)
    QString tipo_ddt_pagamento;        // `tip_doc`: "VE", "CD"
};

class Pag01 : public MasterListWindow {
    Q_OBJECT
public:
    Pag01(Session& session, WindowRegistry& registry);
    const TermsBoxes& boxes() const { return boxes_; }

private:
    TermsBoxes boxes_;
};

class Pag01a : public MasterEntryWindow {
    Q_OBJECT
public:
    Pag01a(Session& session, WindowRegistry& registry);
    const TermsBoxes& boxes() const { return boxes_; }
    // The days proposed for the number of instalments typed (a click in its box).
    void proponiGiorni();

protected:
    void presetNew() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TermsBoxes boxes_;
};


struct MethodBoxes {
    QLineEdit* nratew = nullptr;       // instalments
    QLineEdit* priw = nullptr;         // days
    QPlainTextEdit* notew = nullptr;
    QComboBox* DBCombo2 = nullptr;     // the bank or cash desk that receives the money
};

class Pag02 : public MasterListWindow {
    Q_OBJECT
public:
    Pag02(Session& session, WindowRegistry& registry);
    const MethodBoxes& boxes() const { return boxes_; }

private:
    MethodBoxes boxes_;
};

class Pag02a : public MasterEntryWindow {
    Q_OBJECT
public:
    Pag02a(Session& session, WindowRegistry& registry);
    const MethodBoxes& boxes() const { return boxes_; }

protected:
    void presetNew() override;

private:
    MethodBoxes boxes_;
};
