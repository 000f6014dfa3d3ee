#include "app/setup.h"
#include "core/currency.h"

#include "app/schema.h"
#include "parties/distributors.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"
#include "shell/installation.h"

#include <QDate>

namespace {

bool exists(Database& db, const QString& sql, const QVariantMap& values)
{
    return scalar(db, sql, values).isValid();
}

// Group and account rows of the chart that the company settings point at.
void chartRow(Database& db, int company, int group, int account, const QString& description)
{
    const QVariantMap key = {{QStringLiteral("u"), company}, {QStringLiteral("g"), group}, {QStringLiteral("c"), account}};
    if (exists(db, QStringLiteral("SELECT 1 FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c AND sottoco = 0"),
               key))
        return;
    insertRow(db, QStringLiteral("pconti"),
              {{QStringLiteral("codutente"), company},
               {QStringLiteral("gruppo"), group},
               {QStringLiteral("conto"), account},
               {QStringLiteral("sottoco"), 0},
               {QStringLiteral("descrizione"), description},
               {QStringLiteral("stato"), account == 0 ? QStringLiteral("G") : QStringLiteral("C")}});
}

// Adds a row unless its key is there already (a code table the installation may fill first).
void addIfMissing(Database& db, const QString& table, const QString& key, const QVariantMap& row)
{
    if (exists(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :k").arg(table, key), {{QStringLiteral("k"), row.value(key)}}))
        return;
    insertRow(db, table, row);
}

struct DemoTitle {
    const char* code;
    const char* title;
    const char* author;
    const char* publisher;
    qint64 priceCents;
    int stock;
};

} // namespace

void seedCompanyDatabase(Database& db, int codUtente, const QString& name)
{
    seedCodeTables(db);
    Transaction tx(db);
    // Customers under 12.10 and suppliers under 40.10; each gets its own sub-account.
    chartRow(db, codUtente, 12, 0, QStringLiteral("CREDITI"));
    chartRow(db, codUtente, 12, 10, QStringLiteral("CLIENTI"));
    chartRow(db, codUtente, 40, 0, QStringLiteral("DEBITI"));
    chartRow(db, codUtente, 40, 10, QStringLiteral("FORNITORI"));
    if (!exists(db, QStringLiteral("SELECT 1 FROM utenti WHERE codutente = :u"), {{QStringLiteral("u"), codUtente}})) {
        insertRow(db, QStringLiteral("utenti"),
                  {{QStringLiteral("codutente"), codUtente},
                   {QStringLiteral("dscutente"), name.left(30)},
                   {QStringLiteral("psf"), QStringLiteral("1")},
                   {QStringLiteral("psp"), QStringLiteral("1")},
                   {QStringLiteral("statix"), QStringLiteral("V")},
                   {QStringLiteral("grcli"), 12},
                   {QStringLiteral("cocli"), 10},
                   {QStringLiteral("grfor"), 40},
                   {QStringLiteral("cofor"), 10},
                   {QStringLiteral("cauinc"), 12},
                   {QStringLiteral("caupag"), 5},
                   {QStringLiteral("ivatra"), QStringLiteral("22")},
                   {QStringLiteral("ivabol"), QStringLiteral("50")},
                   {QStringLiteral("codicesdi"), QStringLiteral("0000000")},
                   {QStringLiteral("miassl"), QStringLiteral("0")},
                   {QStringLiteral("miaporta"), 0},
                   {QStringLiteral("nrvar"), 0},
                   {QStringLiteral("arrotprz"), 0},
                   {QStringLiteral("listino"), QStringLiteral("01")}});
    }
    // The pseudo-title of store-credit vouchers.
    if (!exists(db, QStringLiteral("SELECT 1 FROM articoli WHERE codart = :c"), {{QStringLiteral("c"), QStringLiteral("ABBUONO")}})) {
        insertRow(db, QStringLiteral("articoli"),
                  {{QStringLiteral("codart"), QStringLiteral("ABBUONO")},
                   {QStringLiteral("desart"), QStringLiteral("ABBUONO")},
                   {QStringLiteral("ivart"), QStringLiteral("51")},
                   {QStringLiteral("umart"), QStringLiteral("PZ")},
                   {QStringLiteral("prezzo"), 0},
                   {QStringLiteral("costo"), 0},
                   {QStringLiteral("cosmp"), 0},
                   {QStringLiteral("settore"), QString()}});
    }
    tx.commit();
}

void createDemo(const Paths& paths, const QString& password, int year)
{
    Installation::init(paths);
    Installation::addYear(paths, year - 1);
    Installation::addYear(paths, year);
    Installation::addOperator(paths, 1, QStringLiteral("MASTER"), password, true);
    const QString name = QStringLiteral("LIBRERIA QUILLMAR");
    const Schema schema = companySchema();
    Installation::addCompany(paths, 1, name, Installation::defaultCompanyDatabase(paths, 1), schema, [&](Database& db) {
        seedCompanyDatabase(db, 1, name);
        Transaction tx(db);
        run(db, QStringLiteral("UPDATE utenti SET indirizzo = 'Via dei Librai 12', cap = '40121', "
                               "località = 'Bologna', pr = 'BO', piva = '12345678903', indirizzoip = '127.0.0.1' "
                               "WHERE codutente = 1"));
        static const DemoTitle titles[] = {
            {"9788804668237", "I PROMESSI SPOSI", "MANZONI ALESSANDRO", "MONDADORI", 1200, 8},
            {"9788806219352", "IL GATTOPARDO", "TOMASI DI LAMPEDUSA GIUSEPPE", "FELTRINELLI", 1100, 5},
            {"9788807900389", "LA COSCIENZA DI ZENO", "SVEVO ITALO", "FELTRINELLI", 950, 3},
            {"9788817106405", "IL NOME DELLA ROSA", "ECO UMBERTO", "BOMPIANI", 1400, 6},
            {"9788845292613", "SE QUESTO E' UN UOMO", "LEVI PRIMO", "EINAUDI", 1300, 4},
            {"9788858126783", "MANUALE DI DIRITTO PRIVATO", "TORRENTE ANDREA", "GIUFFRE'", 5800, 2},
        };
        const QDate today = QDate::currentDate();
        for (const DemoTitle& t : titles) {
            const Currency price = Currency::fromUnits(t.priceCents * 100);
            insertRow(db, QStringLiteral("articoli"),
                      {{QStringLiteral("codart"), QString::fromLatin1(t.code)},
                       {QStringLiteral("desart"), QString::fromLatin1(t.title)},
                       {QStringLiteral("autore"), QString::fromLatin1(t.author)},
                       {QStringLiteral("editore"), QString::fromLatin1(t.publisher)},
                       {QStringLiteral("umart"), QStringLiteral("PZ")},
                       {QStringLiteral("ivart"), QStringLiteral("51")},
                       {QStringLiteral("prezzo"), QVariant::fromValue(price)},
                       {QStringLiteral("przpub"), QVariant::fromValue(price)},
                       {QStringLiteral("sconto"), 0.0},
                       {QStringLiteral("costo"), QVariant::fromValue(price.mulDiv(70, 100))},
                       {QStringLiteral("cosmp"), QVariant::fromValue(price.mulDiv(70, 100))},
                       {QStringLiteral("qgia"), t.stock},
                       {QStringLiteral("qacq"), t.stock},
                       {QStringLiteral("valgia"), QVariant::fromValue(price.mulDiv(70, 100) * t.stock)},
                       {QStringLiteral("datacre"), today},
                       {QStringLiteral("tipges"), QStringLiteral("M")}});
        }
        struct DemoCustomer {
            int code;
            const char* name;
            const char* town;
        };
        static const DemoCustomer customers[] = {
            {1, "CLIENTE GENERICO", ""},
            {2, "ROSSI MARIO", "Bologna"},
            {3, "LICEO CLASSICO GALVANI", "Bologna"},
            {4, "BIANCHI LAURA", "Modena"},
        };
        for (const DemoCustomer& c : customers)
            insertRow(db, QStringLiteral("clienti"),
                      {{QStringLiteral("codcliente"), c.code},
                       {QStringLiteral("dsccliente"), QString::fromLatin1(c.name)},
                       {QStringLiteral("citta"), QString::fromLatin1(c.town)},
                       {QStringLiteral("stato"), QStringLiteral("A")},
                       {QStringLiteral("codpagamento"), 12},
                       {QStringLiteral("sconto"), 0},
                       {QStringLiteral("dtatti"), today}});
        addIfMissing(db, QStringLiteral("tabsca"), QStringLiteral("tcod"),
                     {{QStringLiteral("tcod"), 12}, {QStringLiteral("tdsc"), QStringLiteral("CONTANTI")}});
        addIfMissing(db, QStringLiteral("tabsca"), QStringLiteral("tcod"),
                     {{QStringLiteral("tcod"), 30}, {QStringLiteral("tdsc"), QStringLiteral("BONIFICO 30 GG D.F.")}});
        // Distributors, each with its sub-account under the suppliers' account, and the titles' publishers.
        const QString distributors[] = {QStringLiteral("MESSAGGERIE LIBRARIE EMILIANE"), QStringLiteral("DISTRIBUZIONE LIBRI NORD")};
        for (int i = 0; i < 2; ++i)
            saveDistributor(db, schema, i + 1, false,
                            {{QStringLiteral("dscdistrib"), distributors[i]},
                             {QStringLiteral("citta"), i == 0 ? QStringLiteral("Bologna") : QStringLiteral("Milano")},
                             {QStringLiteral("stato"), QStringLiteral("A")},
                             {QStringLiteral("codpagamento"), 30},
                             {QStringLiteral("codlif"), QStringLiteral("0 ")},
                             {QStringLiteral("agefor"), 0}},
                            LedgerPlace{1, 40, 10});
        QStringList publishers;
        for (const DemoTitle& t : titles)
            if (!publishers.contains(QString::fromLatin1(t.publisher))) publishers.append(QString::fromLatin1(t.publisher));
        for (int i = 0; i < publishers.size(); ++i) {
            const int distributor = i % 2 + 1;
            insertRow(db, QStringLiteral("editori"),
                      {{QStringLiteral("codeditore"), i + 1},
                       {QStringLiteral("dsceditore"), publishers[i]},
                       {QStringLiteral("stato"), QStringLiteral("A")},
                       {QStringLiteral("codpagamento"), 30},
                       {QStringLiteral("codlif"), QStringLiteral("  ")},
                       {QStringLiteral("agefor"), 0},
                       {QStringLiteral("cogru"), 1},
                       {QStringLiteral("coddistrib"), distributor},
                       {QStringLiteral("dscdistrib"), distributors[distributor - 1]},
                       {QStringLiteral("sconto"), 30.0},
                       {QStringLiteral("scoven"), 0.0}});
        }
        tx.commit();
    });
}
