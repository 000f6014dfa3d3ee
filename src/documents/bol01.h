#pragma once
// The two windows of the transport data: "Creazione DDT" (bol01), which
// makes a delivery note from the open lines of the customer order the order
// window hands over (OpenRequest: documento = the order, values
// "tipo_ddt_pagamento", "cod_cliente", "des_cliente"), and "Stampa DDT"
// (bol01a), which completes the transport data of a stored note. Both end
// by handing the note to the delivery-note print window (apriStampaDdt).

#include "documents/ddtorder.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

class RecordForm;

// The transport-data panel both windows share.
class TransportWindow : public FormWindow {
    Q_OBJECT
public:
    TransportWindow(Session& session, WindowRegistry& registry, const QString& name);

    QRadioButton *ddtv, *ddtc;
    QLineEdit *numbow, *annobow, *data1w, *data2w, *oraw, *colliw, *pesow, *spesew, *copiew;
    QComboBox *DBCombo1, *DBCombo2, *DBCombo3, *DBCombo4;
    QPlainTextEdit* notew;
    QLineEdit *totimpw, *totivaw, *totalew;
    QPushButton *Command2, *Command6;

protected:
    void fillLists();
    void showTotals(const Documents::Ddt::TotaliMerce& t);
    // The dates, packages, weight, charge and time, checked.
    std::optional<Documents::Ddt::Trasporto> letti();
    QString causa_, gestione_;   // the cause in force and its flag
    RecordForm* form_;
    QGridLayout* layout_;
};

class Bol01 : public TransportWindow {
    Q_OBJECT
public:
    Bol01(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit *codcliw, *descliw, *notecw, *tipow, *ultimow;

private:
    void leggoTab();
    void creaDdt();
    QString cod_tipo_doc_;
    Documents::Ddt::TipoBolla tipo_;
    qint16 anno_ = 0;
    qint32 ordine_ = 0;
    qint64 idOrdine_ = 0;   // the identity of the order its opener shows (0: none handed over)
};

class Bol01a : public TransportWindow {
    Q_OBJECT
public:
    Bol01a(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit *desutew, *prefw;

private:
    void conferma();
    Documents::Ddt::RifBolla rif_;
    bool trovata_ = false;
};
