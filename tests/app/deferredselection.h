#pragma once
// The deferred run's selection the figures tests make: one customer's
// delivery notes of a span of days, invoiced on the B1 series.

#include "documents/deferredinvoicing.h"

#include <QDate>
#include <QString>

inline Documents::Differita::Selezione selezioneDifferita(QDate dal, QDate al, QDate oggi, qint32 cliente,
                                                          qint32 numero, const QString& ivaBolli)
{
    Documents::Differita::Selezione s;
    s.codutente = 1;
    s.data1 = dal.toString(QStringLiteral("dd/MM/yyyy"));
    s.data2 = al.toString(QStringLiteral("dd/MM/yyyy"));
    s.datafa = oggi.toString(QStringLiteral("dd/MM/yyyy"));
    s.tipo = QStringLiteral("DDT vendita");
    s.serie_num_fatt = QStringLiteral("B1");
    s.codcli = QString::number(cliente);
    s.codsed = QStringLiteral("0");
    s.annofa = QStringLiteral("2026");
    s.numfa = QString::number(numero);
    s.iva_bolli = ivaBolli;
    return s;
}
