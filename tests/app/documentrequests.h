#pragma once
// The documents the figures tests ask for in one shape: the invoice of one
// delivery note as "Crea fattura" asks for it (series FA, the stock moved),
// and a return's header to the demo's distributor, numbered as its list
// proposes.

#include "documents/noteinvoice.h"
#include "documents/resi.h"

#include <QDate>

inline Documents::FatturaBolla::Richiesta richiestaFatturaBolla(const Documents::RifDocumento& bolla, QDate data)
{
    Documents::FatturaBolla::Richiesta q;
    q.bolla = bolla;
    q.cod_tipo_doc = QStringLiteral("FATTIMM");
    q.serie = QStringLiteral("FA");
    q.anno = 2026;
    q.magazzino = true;
    q.testata.dataor = data;
    q.testata.codpagamento = 12;
    return q;
}

inline Documents::Resi::Testata testataReso(Database& db, const Documents::Resi::TipoReso& tipo, QDate data)
{
    Documents::Resi::Testata t;
    t.rif = Documents::Resi::RifReso{
        1, 2026, Documents::Resi::ultimoNumero(db, 1, tipo.numeratore, 2026).value_or(0) + 1, tipo.numeratore};
    t.proposto = true;
    t.cod_tipo_reso = tipo.coddoc;
    t.dataor = data;
    t.cliente = 1;
    t.dsccliente = QStringLiteral("MESSAGGERIE LIBRARIE EMILIANE");
    t.codsede = 2;
    t.dscsede = QStringLiteral("DEPOSITO RESI");
    return t;
}
