#pragma once
// A company database with what the supplier orders need: the order type
// "ORDFOR" (series OF, counter of 2026 at 0) and a second order type of
// series O2, an active distributor with two publishers, a suspended one,
// one whose name is 40 characters long, and two titles.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "purchasing/orders.h"
#include "testinstallation.h"

#include <QTest>

inline const QDate kOggi(2026, 6, 15);
inline const QString kTitoloA = QStringLiteral("9788804668237");
inline const QString kTitoloB = QStringLiteral("9788806219352");
inline const QString kNome40 = QStringLiteral("DISTRIBUZIONE LIBRI DEL NORD ITALIA SPA.");

inline void fillOrderData(Database& db)
{
    App::seedCompanyDatabase(db, 1, QStringLiteral("LIBRERIA DI PROVA"));
    const QStringList sql{
        QStringLiteral("INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
                       "('ORDFOR', 'Ordine a distributore', 'NO', 'OF', 'A'), "
                       "('ORDSCUOLA', 'Ordine scolastica', 'NO', 'O2', 'A'), "
                       "('DDTVEN', 'DDT vendita', 'SI', 'B1', 'B')"),
        QStringLiteral("INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'OF', 2026, 0), (1, 'O2', 2026, 0)"),
        QStringLiteral("INSERT INTO distributori (coddistrib, dscdistrib, stato, codlif, citta) VALUES "
                       "(1, 'MESSAGGERIE LIBRARIE', 'A', '01', 'Bologna'), (2, 'DISTRIBUZIONE SOSPESA', 'S', '', ''), "
                       "(3, :n, 'A', '', 'Milano')"),
        QStringLiteral("INSERT INTO editori (codeditore, dsceditore, stato, coddistrib, sel) VALUES "
                       "(1, 'MONDADORI', 'A', 1, ''), (2, 'FELTRINELLI', 'A', 1, ''), (3, 'EINAUDI', 'A', 3, '')"),
        QStringLiteral("INSERT INTO articoli (codart, desart, ivart, umart, prezzo, qtario, qtatre, qultord) VALUES "
                       "('9788804668237', 'I PROMESSI SPOSI', '04', 'PZ', 120000, 4, 2, 0), "
                       "('9788806219352', 'IL GATTOPARDO', '04', 'PZ', 110000, 5, 1, 0)"),
    };
    for (const QString& s : sql) run(db, s, s.contains(u":n") ? QVariantMap{{QStringLiteral("n"), kNome40}} : QVariantMap{});
}

inline Purchasing::Ordini::RifOrdine ordine(qint32 numero, qint16 anno = 2026)
{
    return Purchasing::Ordini::RifOrdine{1, anno, numero};
}

// A stored order with its lines: each line a code, a quantity and a final
// cost in ten-thousandths (-1: empty).
struct RigaProva {
    QString codice;
    double quantita = 1;
    qint64 costof = -1;
    QString desgru;
};

inline void scriviOrdine(Database& db, qint32 numero, const QList<RigaProva>& righe, const QString& fl1ts = QStringLiteral(" "),
                         qint32 codfor = 1)
{
    insertRow(db, QStringLiteral("testao"),
              {{QStringLiteral("codutente"), 1}, {QStringLiteral("anno"), 2026}, {QStringLiteral("numero"), numero},
               {QStringLiteral("tipodoc"), QStringLiteral("ORDFOR")}, {QStringLiteral("dataor"), kOggi},
               {QStringLiteral("codfor"), codfor}, {QStringLiteral("dscfornitore"), QStringLiteral("MESSAGGERIE LIBRARIE")},
               {QStringLiteral("fl1ts"), fl1ts}, {QStringLiteral("fl2ts"), QStringLiteral("O")}});
    int bns = 0;
    for (const RigaProva& r : righe) {
        insertRow(db, QStringLiteral("ordini"),
                  {{QStringLiteral("codutente"), 1}, {QStringLiteral("bannoc"), 2026}, {QStringLiteral("bnumer"), numero},
                   {QStringLiteral("bns"), ++bns}, {QStringLiteral("tipmov"), QStringLiteral("AR")},
                   {QStringLiteral("articoli"), r.codice}, {QStringLiteral("descrizione"), QStringLiteral("TITOLO")},
                   {QStringLiteral("quantita"), r.quantita},
                   {QStringLiteral("costof"), r.costof < 0 ? QVariant() : QVariant(r.costof)},
                   {QStringLiteral("bflag1"), QStringLiteral(" ")}, {QStringLiteral("desgru"), r.desgru},
                   {QStringLiteral("bdator"), kOggi.addDays(-bns)}});
    }
}

// A logic test's database: a fresh installation with the order data for
// each test function.
class OrderDatabase {
protected:
    std::unique_ptr<TestInstallation> inst_;
    const FixedClock clock_{kOggi};

    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    int count(const QString& table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // The reason to skip when the engine is not there, else empty.
    QString apri()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) return inst_->skipReason();
        fillOrderData(db());
        return QString();
    }
};
