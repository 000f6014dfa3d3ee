/*
 * Gives the agents' tests a database and the rows they count on. A test class derives from
 * AgentDatabase and calls apri() before anything else, since db() and value() go through the
 * installation made there; apri() hands the new database to fillAgentData(). Tests with an
 * installation of their own call fillAgentData() directly. Invoices are then described as
 * FatturaProva and RigaProva, and scriviFattura() turns these into rows of fatte and fatmo, with
 * amounts in ten-thousandths as euro() gives them.
 */
#pragma once
// A company database with two agents, three price lists, three titles and
// helpers writing invoices with their lines.

#include "app/schema.h"
#include "app/setup.h"
#include "core/currency.h"
#include "db/query.h"
#include "testinstallation.h"

#include <QDate>
#include <memory>

inline const QString kLibro1 = QStringLiteral("9788804668237");
inline const QString kLibro2 = QStringLiteral("9788806219352");
inline const QString kLibro3 = QStringLiteral("9788807900000");

inline void fillAgentData(Database& db)
{
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
    // Agents left by the seeding go first, so 1 and 2 are the codes in use and the next one is 3,
    // which the window tests expect.
    run(db, QStringLiteral("DELETE FROM agenti"));
    run(db, QStringLiteral("INSERT INTO agenti (codage, dscagente) VALUES (1, 'ROSSI MARIO'), (2, 'BIANCHI LUCA')"));
    for (const auto& [code, name] : QList<std::pair<QString, QString>>{
             {QStringLiteral("P1"), QStringLiteral("LISTINO UNO")},
             {QStringLiteral("P2"), QStringLiteral("LISTINO DUE")},
             {QStringLiteral("P3"), QStringLiteral("LISTINO TRE")}})
        insertRow(db, QStringLiteral("listini"), {{QStringLiteral("codlis"), code}, {QStringLiteral("dsclistino"), name}});
    run(db, QStringLiteral("INSERT INTO articoli (codart, desart, ivart, umart) VALUES "
                           "('9788804668237', 'I PROMESSI SPOSI', '04', 'PZ'), "
                           "('9788806219352', 'IL GATTOPARDO', '04', 'PZ'), "
                           "('9788807900000', 'LA COSCIENZA DI ZENO', '04', 'PZ')"));
}

// Tests name the fields they change with designated initializers, which must follow the declared
// order, so moving a field here breaks those calls.
struct FatturaProva {
    int numero = 1;
    QString serie = QStringLiteral("F1");
    int anno = 2026;
    int codutente = 1;
    int agente = 1;
    QString codlis = QStringLiteral("P1");
    qint64 totimp = 0;        // ten-thousandths
    int cliente = 0;
    QDate data = QDate(2026, 3, 10);
};

// Tests fill this by position, as in {kLibro1, euro(1000), 1, euro(750)}: title, line total,
// copies, unit cost. Swapping the two amounts would still compile and change the figures.
struct RigaProva {
    QString articoli;
    qint64 totrig = 0;        // ten-thousandths
    int quantita = 1;
    qint64 costof = 0;        // ten-thousandths
    QString tipmov = QStringLiteral("AR");
    QString bflag1;           // the line's kind; empty: not written (sold)
};

inline void scriviFattura(Database& db, const FatturaProva& f, const QList<RigaProva>& righe = {})
{
    // VAT is a twenty-fifth of the taxable amount, 4%, by integer division: 100,00 is 1000000, so
    // totiva is 40000 and totale 1040000. A customer of 0 is stored as NULL.
    insertRow(db, QStringLiteral("fatte"),
              {{QStringLiteral("codutente"), f.codutente}, {QStringLiteral("anno"), f.anno},
               {QStringLiteral("numero"), f.numero}, {QStringLiteral("codtipdoc"), f.serie},
               {QStringLiteral("tipodoc"), QStringLiteral("FATTURA")}, {QStringLiteral("dataor"), f.data},
               {QStringLiteral("dsccliente"), QStringLiteral("CLIENTE ") + QString::number(f.numero)},
               {QStringLiteral("dscsede"), QStringLiteral("SEDE")}, {QStringLiteral("codlis"), f.codlis},
               {QStringLiteral("agente"), f.agente},
               {QStringLiteral("cliente"), f.cliente == 0 ? QVariant() : QVariant(f.cliente)},
               {QStringLiteral("totimp"), f.totimp}, {QStringLiteral("totiva"), f.totimp / 25},
               {QStringLiteral("totale"), f.totimp + f.totimp / 25}});
    int bns = 0;
    for (const RigaProva& r : righe)
        insertRow(db, QStringLiteral("fatmo"),
                  {{QStringLiteral("codute"), f.codutente}, {QStringLiteral("bannoc"), f.anno},
                   {QStringLiteral("bnumer"), f.numero}, {QStringLiteral("codtipdoc"), f.serie},
                   {QStringLiteral("bns"), ++bns}, {QStringLiteral("tipmov"), r.tipmov},
                   {QStringLiteral("articoli"), r.articoli.isEmpty() ? QVariant() : QVariant(r.articoli)},
                   {QStringLiteral("quantita"), r.quantita}, {QStringLiteral("costof"), r.costof},
                   {QStringLiteral("totrig"), r.totrig},
                   {QStringLiteral("bflag1"), r.bflag1.isEmpty() ? QVariant() : QVariant(r.bflag1)}});
}

inline qint64 euro(double v)
{
    // Rounds because a value such as 246.9 has no exact binary form and a plain cast could drop a
    // unit.
    return qRound64(v * 10000);
}

class AgentDatabase {
protected:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    QString apri()
    {
        // The new installation is built before the assignment destroys the one of an earlier call.
        // An empty return means ready; otherwise the text is the reason to skip, and no data is
        // written.
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) return inst_->skipReason();
        fillAgentData(db());
        return QString();
    }
};
