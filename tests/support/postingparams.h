#pragma once
// The posting's parameters for a company as the customer due dates window
// hands them: the company's stamp duty, revenue and transport groups, read
// from its row. Header only: the test links the accounting logic.

#include "accounting/posting.h"
#include "db/query.h"

#include <QDate>

#include <stdexcept>

inline Accounting::Posting::Parametri postingParams(Database& db, qint16 codutente, QDate oggi, qint16 anno = 2026)
{
    Accounting::Posting::Parametri p;
    p.codutente = codutente;
    p.anno = anno;
    p.oggi = oggi;
    Query u = run(db, QStringLiteral("SELECT grbol, grric, grtra FROM utenti WHERE codutente = :u"),
                  {{QStringLiteral("u"), codutente}});
    if (!u.next()) throw std::runtime_error("no company row for the posting");
    p.gruppo_bolli = qint16(u.integer(QStringLiteral("grbol")));
    p.gruppo_ricavi = qint16(u.integer(QStringLiteral("grric")));
    p.gruppo_trasporti = qint16(u.integer(QStringLiteral("grtra")));
    return p;
}
