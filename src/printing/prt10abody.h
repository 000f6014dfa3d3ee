#pragma once
// The body of the older invoice print window (prt10a): the layouts it prints
// one invoice with, on A4 or on continuous forms.

#include <QDate>
#include <QString>
#include <optional>

class FormWindow;

// What a command hands to the body for one invoice.
struct CorpoPrt10a {
    enum class Modulo { A4, Continuo } modulo = Modulo::A4;
    qint32 num_documento = 0;
    qint32 num_da = 0, num_a = 0;
    qint16 anno = 0;
    int copie = 0;                       // A4 only
    std::optional<QDate> data_dal, data_al;   // continuous forms; none: no bound
    qint64 cod_cliente = 0;              // continuous forms; 0: any
    QString des_cliente;                 // continuous forms
    QString cod_tipo_doc;                // empty: any type
    QString stampante;                   // the printer chosen
};

// Prints the invoices `c` names, each a job of its own on the printer chosen,
// the system default printer current again after each; what fails is shown
// in `window`. False when no invoice has that number.
bool stampaFatturaPrt10a(FormWindow& window, const CorpoPrt10a& c);
