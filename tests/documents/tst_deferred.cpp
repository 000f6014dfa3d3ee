// Deferred invoicing on both engines: the check (verdicts, progress, the
// dates kept, the rows of one company and workstation) and the run (one
// invoice per customer, numbering and counter, reference and copied lines,
// totals, what remains of each line invoiced and the rest left open, marks,
// refusals writing nothing, a failure halfway undoing all,
// a note taken meanwhile, two workstations running the same selection, and
// the run beside an invoice made from one of its notes at the same moment).

#include "deferredfixture.h"
#include "faults.h"
#include "workstations.h"
#include "common/bollo.h"
#include "common/counters.h"
#include "db/claim.h"
#include "db/transaction.h"
#include "documents/noteinvoice.h"
#include "documents/righe.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QThread>

#include <chrono>
#include <dlfcn.h>
#include <thread>

using namespace Qt::StringLiterals;
using namespace Documents::Differita;

namespace {

Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

RigaBolla titolo(qint64 q, const char* prezzo, const char* iva = "04")
{
    RigaBolla r;
    r.quantita = q;
    r.prezzo = QVariant::fromValue(eur(prezzo));
    r.iva = QString::fromLatin1(iva);
    return r;
}

RigaBolla nota(qint64 q, const QVariant& prezzo, const QVariant& iva)
{
    RigaBolla r;
    r.tipmov = u"NO"_s;
    r.quantita = q;
    r.prezzo = prezzo;
    r.iva = iva;
    r.bflag1.clear();
    return r;
}

const QString kPostazione = u"CASSA1"_s;

// Counts the statements that write the documents' tables (fatte, fatmo,
// bolte, bolmo) on one connection: on SQLite through the library's statement
// trace (the library the driver loaded), on PostgreSQL by a statement-level
// trigger on each table, whose rows go and come with the run's transaction.
class WriteCounter {
public:
    explicit WriteCounter(Database& db) : db_(db)
    {
        if (db.engine() == Engine::Postgres) {
            db.execute(u"CREATE TABLE conta_scritture (tabella TEXT)"_s);
            db.execute(u"CREATE FUNCTION conta_scritture() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "INSERT INTO conta_scritture VALUES (TG_TABLE_NAME); RETURN NULL; END $$"_s);
            for (const char* t : {"fatte", "fatmo", "bolte", "bolmo"})
                db.execute(u"CREATE TRIGGER conta_scritture AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH STATEMENT "
                           "EXECUTE FUNCTION conta_scritture()"_s.arg(QLatin1String(t)));
            return;
        }
        using Trace = int (*)(void*, unsigned, int (*)(unsigned, void*, void*, void*), void*);
        void* lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
        trace_ = lib ? reinterpret_cast<void*>(dlsym(lib, "sqlite3_trace_v2")) : nullptr;
        QVERIFY2(trace_, "sqlite3_trace_v2 non trovata");
        handle_ = *static_cast<void* const*>(db.connection().driver()->handle().data());
        reinterpret_cast<Trace>(trace_)(handle_, 0x01 /* SQLITE_TRACE_STMT */, &WriteCounter::seen, this);
    }
    ~WriteCounter()
    {
        if (db_.engine() == Engine::Postgres) {
            for (const char* t : {"fatte", "fatmo", "bolte", "bolmo"})
                db_.execute(u"DROP TRIGGER conta_scritture ON %1"_s.arg(QLatin1String(t)));
            db_.execute(u"DROP FUNCTION conta_scritture()"_s);
            db_.execute(u"DROP TABLE conta_scritture"_s);
            return;
        }
        using Trace = int (*)(void*, unsigned, int (*)(unsigned, void*, void*, void*), void*);
        if (trace_) reinterpret_cast<Trace>(trace_)(handle_, 0, nullptr, nullptr);
    }
    qint64 count()
    {
        if (db_.engine() == Engine::Postgres) return scalar(db_, u"SELECT COUNT(*) FROM conta_scritture"_s).toLongLong();
        return seen_;
    }

private:
    static int seen(unsigned, void* self, void*, void* sql)
    {
        static const QRegularExpression write(u"^\\s*(INSERT\\s+INTO|UPDATE)\\s+\"?(fatte|fatmo|bolte|bolmo)\\b"_s,
                                              QRegularExpression::CaseInsensitiveOption);
        if (write.match(QString::fromUtf8(static_cast<const char*>(sql))).hasMatch()) ++static_cast<WriteCounter*>(self)->seen_;
        return 0;
    }
    Database& db_;
    void* trace_ = nullptr;
    void* handle_ = nullptr;
    qint64 seen_ = 0;
};

// The selection with one box typed over.
Selezione typed(Selezione s, const QString& field, const QString& text)
{
    QString* boxes[] = {&s.data1, &s.data2, &s.datafa, &s.tipo, &s.codcli, &s.codsed, &s.annofa, &s.numfa};
    const QStringList names{u"data1"_s, u"data2"_s, u"datafa"_s, u"tipo"_s, u"codcli"_s, u"codsed"_s, u"annofa"_s, u"numfa"_s};
    if (const qsizetype at = names.indexOf(field); at >= 0) *boxes[at] = text;
    return s;
}

} // namespace

class TestDeferred : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    qint64 counter(int anno = 2026)
    {
        return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND anno = :a AND tipo = 'FA'"_s, {{u"a"_s, anno}})
            .toLongLong();
    }
    void setCounter(qint64 n) { run(db(), u"UPDATE numeri SET ultnum = :n WHERE tipo = 'FA' AND anno = 2026"_s, {{u"n"_s, n}}); }
    QString stato(qint32 numero)
    {
        return value(u"SELECT stato FROM ctrbolle WHERE numero = :n AND postazione = :p"_s,
                     {{u"n"_s, numero}, {u"p"_s, kPostazione}})
            .toString();
    }
    QStringList column(const QString& sql, const QVariantMap& v = {})
    {
        QStringList out;
        Query q = run(db(), sql, v);
        while (q.next()) out.append(q.value(0).toString().trimmed());
        return out;
    }
    QStringList snapshot()
    {
        QStringList out;
        for (const QString& sql : {u"SELECT * FROM numeri ORDER BY anno, tipo"_s, u"SELECT * FROM bolte ORDER BY anno, numero"_s,
                                   u"SELECT * FROM fatte ORDER BY numero"_s, u"SELECT * FROM fatmo ORDER BY bnumer, bns"_s,
                                   u"SELECT * FROM parametri ORDER BY tipo"_s, u"SELECT * FROM ctrbolle ORDER BY numero"_s}) {
            Query q = run(db(), sql);
            while (q.next()) {
                QStringList cells;
                const QVariantMap row = q.row();
                for (auto it = row.begin(); it != row.end(); ++it) cells.append(it.key() + u'=' + it.value().toString());
                out.append(cells.join(u' '));
            }
        }
        return out;
    }
    EsitoControllo check(const Selezione& s, QList<int>* progress = nullptr)
    {
        return controlla(db(), clock_, s, kPostazione, [progress](int n) {
            if (progress) progress->append(n);
        });
    }
    EsitoFatture invoice(const Selezione& s) { return creaFatture(db(), clock_, s); }
    // The invoice made from note 1 of series B1 in its editor (bol02a), in series `serie`.
    static Documents::FatturaBolla::Richiesta fromNote(const QString& serie)
    {
        Documents::FatturaBolla::Richiesta r;
        r.bolla = Documents::RifDocumento{1, 2026, 1, u"B1"_s};
        r.cod_tipo_doc = u"FATTIMM"_s;
        r.serie = serie;
        r.anno = 2026;
        r.magazzino = true;
        r.testata.dataor = kOggi;
        r.testata.codpagamento = 12;
        r.testata.ivaspe = u"22"_s;
        return r;
    }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"differite"_s, [](Database& d) { fillDeferredData(d); }));
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    // --- Check ---------------------------------------------------------------

    void checkProgressAndRows()
    {
        for (int n = 1; n <= 150; ++n) addNote(db(), n, 2, QDate(2026, 3, 1), {titolo(1, "10")});
        QList<int> progress;
        const EsitoControllo e = check(selezione(), &progress);
        QVERIFY(!e.refusal);
        QCOMPARE(e.bolle, 150);
        QCOMPARE(e.errate, 0);
        QCOMPARE(progress.size(), 150);
        QCOMPARE(progress[98], 990);
        QCOMPARE(progress[99], 1);
        QCOMPARE(progress[149], 501);
        QCOMPARE(stato(1), u"O.K.  "_s);
        // The check changes no note.
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte WHERE flagfa = 'B'"_s).toInt(), 150);
    }

    void checkPeriodAndDatesKept()
    {
        addNote(db(), 1, 2, QDate(2026, 1, 10), {titolo(1, "10")});
        addNote(db(), 2, 2, QDate(2026, 12, 1), {titolo(1, "10")});
        addNote(db(), 3, 2, QDate(2025, 12, 1), {titolo(1, "10")});
        QVERIFY(!leggiDate(db()));
        Selezione s = selezione();
        s.data2 = u"30/06/2026"_s;
        QCOMPARE(check(s).bolle, 1);
        // An empty to-date is no upper bound, and is kept empty.
        s.data2.clear();
        s.datafa = u"  /  /  "_s;
        const EsitoControllo e = check(s);
        QCOMPARE(e.bolle, 2);
        QVERIFY(!e.al.isValid());
        const auto d = leggiDate(db());
        QVERIFY(d);
        QCOMPARE(d->data1, u"01/01/2026"_s);
        QCOMPARE(d->data2.trimmed(), QString());
        QCOMPARE(d->datafa, u"  /  /  "_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM parametri WHERE tipo = '01F'"_s).toInt(), 1);
        // No note: the message, the dates recorded, the rows emptied.
        s.data1 = u"01/01/2027"_s;
        const EsitoControllo none = check(s);
        QVERIFY(none.refusal);
        QCOMPARE(none.refusal->message, kNessunaBolla);
        QCOMPARE(leggiDate(db())->data1, u"01/01/2027"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ctrbolle"_s).toInt(), 0);
    }

    void checkVerdicts_data()
    {
        QTest::addColumn<QList<RigaBolla>>("righe");
        QTest::addColumn<QString>("stato");
        RigaBolla nullPrice = titolo(1, "10");
        nullPrice.prezzo = QVariant();
        RigaBolla nullIva = titolo(1, "10");
        nullIva.iva = QVariant();
        RigaBolla invoiced = titolo(10, "0");
        invoiced.bflag2 = u"F"_s;
        QTest::newRow("no lines") << QList<RigaBolla>{} << kStatoErrata;
        QTest::newRow("title at 0 quantity, 0 price") << QList<RigaBolla>{titolo(0, "0")} << kStatoErrata;
        QTest::newRow("title VAT 00") << QList<RigaBolla>{titolo(1, "10", "00")} << kStatoErrata;
        QTest::newRow("title Null price") << QList<RigaBolla>{nullPrice} << kStatoErrata;
        QTest::newRow("title Null VAT") << QList<RigaBolla>{nullIva} << kStatoErrata;
        QTest::newRow("other kind at 2, VAT 00")
            << QList<RigaBolla>{titolo(1, "10"), nota(2, QVariant::fromValue(eur("5")), u"00"_s)} << kStatoErrata;
        QTest::newRow("note at 0, price 0") << QList<RigaBolla>{titolo(1, "10"), nota(0, QVariant::fromValue(Currency()), u"  "_s)}
                                            << kStatoOk;
        QTest::newRow("note at 2, Null price") << QList<RigaBolla>{nota(2, QVariant(), QVariant())} << kStatoOk;
        QTest::newRow("wrong line already invoiced") << QList<RigaBolla>{invoiced, titolo(4, "12,50")} << kStatoOk;
        QTest::newRow("only invoiced lines") << QList<RigaBolla>{invoiced} << kStatoErrata;
        QTest::newRow("later good line keeps ERRATA") << QList<RigaBolla>{titolo(1, "0"), titolo(1, "10")} << kStatoErrata;
    }
    void checkVerdicts()
    {
        QFETCH(QList<RigaBolla>, righe);
        QFETCH(QString, stato);
        addNote(db(), 7, 2, QDate(2026, 3, 1), righe);
        const EsitoControllo e = check(selezione());
        QVERIFY(!e.refusal);
        QCOMPARE(this->stato(7), stato);
        QCOMPARE(e.errate, stato == kStatoErrata ? 1 : 0);
    }

    void checkRowsOfCompanyAndWorkstation()
    {
        addNote(db(), 1, 2, QDate(2023, 5, 1), {titolo(1, "10")});
        run(db(), u"INSERT INTO ctrbolle (postazione, codutente, anno, numero, stato) VALUES ('CASSA2', 1, 2026, 90, 'ERRATA'), "
                  "(:p, 2, 2026, 91, 'ERRATA'), (:p, 1, 2026, 92, 'ERRATA')"_s,
            {{u"p"_s, kPostazione}});
        Selezione s = selezione();
        s.data1 = u"01/01/2023"_s;
        const EsitoControllo e = check(s);
        QCOMPARE(e.annoUltima, qint16(2023));
        QCOMPARE(column(u"SELECT numero FROM ctrbolle ORDER BY numero"_s), (QStringList{u"1"_s, u"90"_s, u"91"_s}));
    }

    void checkCustomerTypedWithoutEnter()
    {
        addNote(db(), 1, 2, QDate(2026, 3, 1), {titolo(1, "10")});
        addNote(db(), 2, 3, QDate(2026, 3, 1), {titolo(1, "10")});
        Selezione s = selezione();
        s.codcli = u"3"_s;
        const EsitoControllo e = check(s);
        QCOMPARE(e.bolle, 1);
        QCOMPARE(e.scelta.dsccliente, u"L'ALBERO LIBRERIA"_s);
        QCOMPARE(column(u"SELECT cliente FROM ctrbolle"_s), QStringList{u"3"_s});
    }

    void checkRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        QTest::newRow("from-date empty") << u"data1"_s << QString() << kDataErrata << u"data1w"_s;
        QTest::newRow("from-date bad") << u"data1"_s << u"32/13/2026"_s << kDataErrata << u"data1w"_s;
        QTest::newRow("to-date bad") << u"data2"_s << u"aa/bb"_s << kDataErrata << u"data2w"_s;
        QTest::newRow("unknown customer") << u"codcli"_s << u"999"_s << kCliente << QString();
        QTest::newRow("unknown site") << u"codsed"_s << u"9"_s << kSede << QString();
        QTest::newRow("no type") << u"tipo"_s << QString() << kTipo << QString();
    }
    void checkRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, box);
        addNote(db(), 1, 2, QDate(2026, 3, 1), {titolo(1, "10")});
        const Selezione s = typed(selezione(), field, text);
        const QStringList before = snapshot();
        const EsitoControllo e = check(s);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(e.refusal->column, box);
        QCOMPARE(snapshot(), before);
    }

    // --- Run -----------------------------------------------------------------

    void runNumbering_data()
    {
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("after");
        QTest::newRow("counter 100") << qint64(100) << qint64(103);
        QTest::newRow("counter 110") << qint64(110) << qint64(110);
    }
    void runNumbering()
    {
        QFETCH(qint64, before);
        QFETCH(qint64, after);
        setCounter(before);
        addNote(db(), 1, 4, QDate(2026, 3, 1), {titolo(1, "10")});
        addNote(db(), 2, 2, QDate(2026, 3, 2), {titolo(1, "10")});
        addNote(db(), 3, 3, QDate(2026, 3, 3), {titolo(1, "10")});
        addNote(db(), 4, 2, QDate(2026, 3, 4), {titolo(1, "10")});
        const EsitoFatture e = invoice(selezione(101));
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.num_da, 101);
        QCOMPARE(e.num_a, 103);
        QCOMPARE(e.fatture, 3);
        QCOMPARE(e.bolle, 4);
        QCOMPARE(counter(), after);
        QCOMPARE(column(u"SELECT cliente FROM fatte ORDER BY numero"_s), (QStringList{u"2"_s, u"3"_s, u"4"_s}));
        QCOMPARE(column(u"SELECT numero FROM fatte ORDER BY numero"_s), (QStringList{u"101"_s, u"102"_s, u"103"_s}));
        // Born open, not yet for the print centre, no e-invoice.
        QCOMPARE(column(u"SELECT fl1ts FROM fatte"_s), (QStringList{u"F"_s, u"F"_s, u"F"_s}));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE trxsta IS NOT NULL AND trxsta <> ''"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE gxml = 'S'"_s).toInt(), 0);
        QCOMPARE(column(u"SELECT DISTINCT tipodoc FROM fatte"_s), QStringList{u"FATTDIFF"_s});
        QCOMPARE(column(u"SELECT DISTINCT causa FROM fatte"_s), QStringList{u"Vendita"_s});
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte WHERE flagfa = 'F'"_s).toInt(), 4);
    }

    void runLinesAndReference()
    {
        addNote(db(), 57, 2, QDate(2026, 3, 3), {titolo(1, "10"), titolo(2, "10"), nota(0, QVariant(), u"  "_s)});
        addNote(db(), 58, 2, QDate(2026, 3, 4), {titolo(1, "10"), titolo(3, "10")});
        const EsitoFatture e = invoice(selezione());
        QVERIFY(!e.refusal);
        QCOMPARE(column(u"SELECT bns FROM fatmo ORDER BY bns"_s),
                 (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}));
        // Each note's reference row and its text row stay text rows.
        QCOMPARE(column(u"SELECT tipmov FROM fatmo ORDER BY bns"_s),
                 (QStringList{u"NO"_s, u"AR"_s, u"AR"_s, u"NO"_s, u"NO"_s, u"AR"_s, u"AR"_s}));
        QCOMPARE(value(u"SELECT descrizione FROM fatmo WHERE bns = 1"_s).toString(), u"Rif. DDT N° 57  Del  03/03/2026"_s);
        QCOMPARE(rigaRiferimento(57, QDate(2024, 3, 3)), u"Rif. DDT N° 57  Del  03/03/2024"_s);
        QCOMPARE(column(u"SELECT numbo FROM fatmo ORDER BY bns"_s),
                 (QStringList{u"57"_s, u"57"_s, u"57"_s, u"57"_s, u"58"_s, u"58"_s, u"58"_s}));
        QCOMPARE(column(u"SELECT DISTINCT codtipdocbo FROM fatmo"_s), QStringList{u"B1"_s});
        // Each copied line keeps the note line it took; the reference rows none.
        QCOMPARE(column(u"SELECT COALESCE(bnsbo, 0) FROM fatmo ORDER BY bns"_s),
                 (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"0"_s, u"1"_s, u"2"_s}));
        QCOMPARE(value(u"SELECT quantita FROM fatmo WHERE bns = 7"_s).toInt(), 3);
    }

    void runSiteOfFirstNote_data()
    {
        QTest::addColumn<qint32>("cliente");
        QTest::addColumn<int>("sede");
        QTest::addColumn<QString>("dscsede");
        QTest::newRow("site of the first note") << 2 << 1 << u"SEDE 1"_s;
        QTest::newRow("unica S: no site") << 3 << 0 << QString();
    }
    void runSiteOfFirstNote()
    {
        QFETCH(qint32, cliente);
        QFETCH(int, sede);
        QFETCH(QString, dscsede);
        addNote(db(), 2, cliente, QDate(2026, 3, 3), {titolo(1, "10")}, 2);
        addNote(db(), 1, cliente, QDate(2026, 3, 4), {titolo(1, "10")}, 1);
        QVERIFY(!invoice(selezione()).refusal);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT codsede FROM fatte"_s).toInt(), sede);
        QCOMPARE(value(u"SELECT dscsede FROM fatte"_s).toString().trimmed(), dscsede);
    }

    void runAcrossTheYear()
    {
        addNote(db(), 80, 2, QDate(2024, 12, 20), {titolo(1, "10")});
        addNote(db(), 1, 2, QDate(2025, 1, 10), {titolo(1, "10")});
        Selezione s = selezione(1);
        s.data1 = u"01/12/2024"_s;
        s.data2 = u"31/01/2025"_s;
        s.annofa = u"2025"_s;
        s.datafa = u"31/01/2025"_s;
        const EsitoFatture e = invoice(s);
        QVERIFY(!e.refusal);
        QCOMPARE(e.anno, qint16(2025));
        QCOMPARE(column(u"SELECT anno FROM fatte"_s), QStringList{u"2025"_s});
        QCOMPARE(column(u"SELECT DISTINCT bannoc FROM fatmo"_s), QStringList{u"2025"_s});
        QCOMPARE(column(u"SELECT annobo FROM fatmo ORDER BY bns"_s), (QStringList{u"2024"_s, u"2024"_s, u"2025"_s, u"2025"_s}));
        QCOMPARE(counter(2025), 1);
        QCOMPARE(counter(2026), 3);
    }

    void runTotals()
    {
        RigaBolla omaggio = titolo(1, "15");
        omaggio.bflag1 = u"O"_s;
        addNote(db(), 1, 4, QDate(2026, 3, 1), {titolo(1, "10", "04"), titolo(1, "20", "22"), omaggio});
        // Customer 4 pays stamp duty: on the exempt 80,00 of its second
        // invoice, not on the first, which carries VAT only.
        addNote(db(), 2, 4, QDate(2026, 3, 1), {titolo(1, "80", "50")});
        run(db(), u"UPDATE bolte SET cliente = 2 WHERE numero = 2"_s);
        run(db(), u"UPDATE clienti SET bolli = 'S', impbol = 20000 WHERE codcliente = 2"_s);
        const EsitoFatture e = invoice(selezione());
        QVERIFY(!e.refusal);
        const QVariantMap h = *Documents::leggiTestata(db(), u"fatte"_s, u"numero = 5"_s, {});
        // The free copy's VAT charged, in its own slot, as the editor counts it.
        QCOMPARE(currencyFromVariant(h.value(u"totimp"_s)), eur("30"));
        QCOMPARE(currencyFromVariant(h.value(u"totiva"_s)), eur("5,40"));   // 0,40 + 4,40 + 0,60
        QCOMPARE(currencyFromVariant(h.value(u"impom1"_s)), eur("15"));
        QCOMPARE(currencyFromVariant(h.value(u"imsm1"_s)), eur("0,60"));
        QCOMPARE(h.value(u"ivam1"_s).toString(), u"04"_s);
        QCOMPARE(currencyFromVariant(h.value(u"bolli"_s)), Currency());
        QCOMPARE(currencyFromVariant(h.value(u"totale"_s)), eur("35,40"));
        const QVariantMap esente = *Documents::leggiTestata(db(), u"fatte"_s, u"numero = 4"_s, {});
        QCOMPARE(currencyFromVariant(esente.value(u"bolli"_s)), eur("2"));
        QCOMPARE(currencyFromVariant(esente.value(u"totale"_s)), eur("82"));
        QCOMPARE(h.value(u"iva01"_s).toString(), u"04"_s);
        QCOMPARE(h.value(u"iva02"_s).toString(), u"22"_s);
        QCOMPARE(currencyFromVariant(h.value(u"imp02"_s)), eur("20"));
        // The free copy is copied with its amount.
        QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM fatmo WHERE bflag1 = 'O'"_s)), eur("15"));
        // The closing message says the first's stamp duty was not charged.
        QCOMPARE(e.senzaBollo, QList<qint32>{5});
        QCOMPARE(fattureCreate(e), fattureCreate(2, 4, 5) + u"\n"_s + ImpostaBollo::nonDovutaFatture({5}));
    }

    // Two customers' stamp duty not charged, the invoices owing none: the
    // closing message says it once, naming both invoices.
    void stampDutyNotOwedSaidOnce()
    {
        addNote(db(), 1, 4, QDate(2026, 3, 1), {titolo(1, "100", "04")});
        addNote(db(), 2, 2, QDate(2026, 3, 1), {titolo(1, "90", "22")});
        run(db(), u"UPDATE clienti SET bolli = 'S', impbol = 20000 WHERE codcliente = 2"_s);
        const EsitoFatture e = invoice(selezione());
        QVERIFY(!e.refusal);
        QCOMPARE(e.fatture, 2);
        QCOMPARE(e.senzaBollo, (QList<qint32>{4, 5}));
        const QString chiusura = fattureCreate(e);
        QCOMPARE(chiusura.count(u"Bollo non dovuto:"_s), 1);
        QVERIFY2(chiusura.contains(u"delle fatture n. 4, 5"_s), qPrintable(chiusura));
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte WHERE bolli <> 0"_s).toInt(), 0);
    }

    void runTotalsHalfToEven_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("totimp");
        QTest::newRow("100.125") << u"100,125"_s << u"100,12"_s;
        QTest::newRow("100.135") << u"100,135"_s << u"100,14"_s;
    }
    void runTotalsHalfToEven()
    {
        QFETCH(QString, amount);
        QFETCH(QString, totimp);
        RigaBolla r = titolo(1, "100");
        r.totrig = QVariant::fromValue(*Currency::parse(amount));
        addNote(db(), 1, 2, QDate(2026, 3, 1), {r});
        QVERIFY(!invoice(selezione()).refusal);
        QCOMPARE(currencyFromVariant(value(u"SELECT totimp FROM fatte"_s)), *Currency::parse(totimp));
    }

    void runOnlyOpenLines()
    {
        // 10 copies, 6 invoiced at once: the line "F", the remainder of 4 at 12,50 open.
        RigaBolla done = titolo(10, "12,50");
        done.bflag2 = u"F"_s;
        RigaBolla rest = titolo(4, "12,50");
        addNote(db(), 1, 2, QDate(2026, 3, 1), {done, rest});
        QVERIFY(!invoice(selezione()).refusal);
        QCOMPARE(column(u"SELECT tipmov FROM fatmo ORDER BY bns"_s), (QStringList{u"NO"_s, u"AR"_s}));
        QCOMPARE(value(u"SELECT quantita FROM fatmo WHERE bns = 2"_s).toInt(), 4);
        QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM fatmo WHERE bns = 2"_s)), eur("50"));
        QCOMPARE(currencyFromVariant(value(u"SELECT totimp FROM fatte"_s)), eur("50"));
    }

    // A line of 10 delivered at 12,50 whose quantity to invoice is typed (its
    // total follows it, as the editor computes it): the invoice takes that
    // quantity at that total; what is left stays open on the note as a line
    // of its own, priced, and keeps the note open.
    void runInvoicesWhatRemains_data()
    {
        QTest::addColumn<QVariant>("colli");
        QTest::addColumn<qint64>("invoiced");
        QTest::addColumn<qint64>("left");   // 0: nothing left, the note closed
        QTest::newRow("Null: the delivered copies") << QVariant(QMetaType::fromType<int>()) << qint64(10) << qint64(0);
        QTest::newRow("0: the delivered copies") << QVariant(0) << qint64(10) << qint64(0);
        QTest::newRow("10 of 10") << QVariant(10) << qint64(10) << qint64(0);
        QTest::newRow("6 of 10") << QVariant(6) << qint64(6) << qint64(4);
    }
    void runInvoicesWhatRemains()
    {
        QFETCH(QVariant, colli);
        QFETCH(qint64, invoiced);
        QFETCH(qint64, left);
        addNote(db(), 1, 2, QDate(2026, 3, 1), {titolo(10, "12,50"), nota(0, QVariant(), u"  "_s)});
        run(db(), u"UPDATE bolmo SET colli = :c, totrig = :t WHERE bns = 1"_s,
            {{u"c"_s, colli}, {u"t"_s, QVariant::fromValue(eur("12,50") * invoiced)}});
        const QStringList stati = column(u"SELECT COALESCE(bflag2, '-') FROM bolmo ORDER BY bns"_s);
        QVERIFY(!invoice(selezione()).refusal);
        // Reference, the title line, the text line; the lines copied as they
        // stood before they closed.
        QCOMPARE(column(u"SELECT COALESCE(bflag2, '-') FROM fatmo WHERE bns >= 2 ORDER BY bns"_s), stati);
        QCOMPARE(value(u"SELECT quantita FROM fatmo WHERE bns = 2"_s).toLongLong(), invoiced);
        QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM fatmo WHERE bns = 2"_s)), eur("12,50") * invoiced);
        QCOMPARE(currencyFromVariant(value(u"SELECT totimp FROM fatte"_s)), eur("12,50") * invoiced);
        QCOMPARE(column(u"SELECT bflag2 FROM bolmo WHERE bns <= 2 ORDER BY bns"_s), (QStringList{u"F"_s, u"F"_s}));
        QCOMPARE(value(u"SELECT quantita FROM bolmo WHERE bns = 1"_s).toLongLong(), 10);   // the line keeps what it said
        QCOMPARE(value(u"SELECT flagfa FROM bolte"_s).toString(), left == 0 ? u"F"_s : u"B"_s);
        if (left == 0) {
            QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo"_s).toInt(), 2);
            return;
        }
        // 4 left at 12,50: 50,00, numbered after the note's last line.
        QCOMPARE(value(u"SELECT quantita FROM bolmo WHERE bns = 3"_s).toLongLong(), left);
        QCOMPARE(value(u"SELECT colli FROM bolmo WHERE bns = 3"_s).toLongLong(), 0);
        QCOMPARE(value(u"SELECT bflag2 FROM bolmo WHERE bns = 3"_s).toString(), u"B"_s);
        QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM bolmo WHERE bns = 3"_s)), eur("50"));
        // The note's total takes in the copies left: 75,00 + 50,00.
        QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM bolte"_s)), eur("125"));
        // The next run invoices the 4 and closes the note.
        QVERIFY(!invoice(selezione(5)).refusal);
        QCOMPARE(value(u"SELECT SUM(quantita) FROM fatmo WHERE articoli = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong(), 10);
        QCOMPARE(currencyFromVariant(value(u"SELECT SUM(totimp) FROM fatte"_s)), eur("125"));
        QCOMPARE(value(u"SELECT flagfa FROM bolte"_s).toString(), u"F"_s);
    }

    // A deferred invoice deleted reopens exactly the note lines it took,
    // with the copies it took of a line invoiced in part (its remainder
    // stays the open line it became), the notes again to invoice; it moved
    // no stock, so its deletion moves none, whatever its type says. Made
    // and deleted twice in a row.
    void deleteReopensTheNotes()
    {
        run(db(), u"UPDATE tipodoc SET maga = 'SI' WHERE coddoc = 'FATTDIFF'"_s);
        addNote(db(), 1, 2, QDate(2026, 3, 1), {titolo(1, "10")});
        addNote(db(), 2, 2, QDate(2026, 3, 2), {titolo(2, "15"), nota(0, QVariant(), u"  "_s)});
        addNote(db(), 3, 2, QDate(2026, 3, 3), {titolo(5, "8")});
        run(db(), u"UPDATE bolmo SET colli = 3, totrig = 240000 WHERE bnumer = 3 AND bns = 1"_s);
        const auto righe = [&] {
            return column(u"SELECT bnumer || ':' || bns || ':' || quantita || ':' || COALESCE(colli, 0) || ':' || "
                          "COALESCE(bflag2, '-') FROM bolmo ORDER BY bnumer, bns"_s);
        };
        const auto stati = [&] { return column(u"SELECT flagfa FROM bolte ORDER BY numero"_s); };
        const auto giacenza = [&] { return value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong(); };
        const qint64 stock = giacenza();
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), kTipoDifferita);
        const QStringList aperte{u"1:1:1:0:B"_s, u"2:1:2:0:B"_s, u"2:2:0:0:B"_s, u"3:1:3:0:B"_s, u"3:2:2:0:B"_s};

        // 10,00 + 30,00 + 3 of 5 at 8,00: 64,00; 2 copies left open on note 3.
        EsitoFatture e = invoice(selezione());
        QVERIFY(!e.refusal);
        QCOMPARE(currencyFromVariant(value(u"SELECT totimp FROM fatte"_s)), eur("64"));
        QCOMPARE(righe(), (QStringList{u"1:1:1:0:F"_s, u"2:1:2:0:F"_s, u"2:2:0:0:F"_s, u"3:1:5:3:F"_s, u"3:2:2:0:B"_s}));
        QVERIFY(!Documents::Fatture::elimina(db(), clock_, fattura(4), tipo));
        QCOMPARE(stati(), (QStringList{u"B"_s, u"B"_s, u"B"_s}));
        QCOMPARE(righe(), aperte);   // line 3:1 holds the 3 copies the invoice took
        QCOMPARE(giacenza(), stock);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 0);

        // A new run finds them all: 10,00 + 30,00 + 5 at 8,00; deleted again.
        e = invoice(selezione());
        QVERIFY(!e.refusal);
        QCOMPARE(e.bolle, 3);
        QCOMPARE(currencyFromVariant(value(u"SELECT totimp FROM fatte"_s)), eur("80"));
        QCOMPARE(stati(), (QStringList{u"F"_s, u"F"_s, u"F"_s}));
        QVERIFY(!Documents::Fatture::elimina(db(), clock_, fattura(4), tipo));
        QCOMPARE(stati(), (QStringList{u"B"_s, u"B"_s, u"B"_s}));
        QCOMPARE(righe(), aperte);
        QCOMPARE(giacenza(), stock);
    }

    // 4 of a line of 10 at 12,50 invoiced from the note (bol02a): 6 stay open
    // on the note. The clerk then types 3 of them to invoice. The deferred run
    // invoices 3 (37,50) and leaves 3 open; the next one invoices the last 3
    // and closes the note: 4 + 3 + 3 = 10 copies, 50,00 + 37,50 + 37,50 = 125,00.
    void runAfterAnInvoiceFromTheNote()
    {
        addNote(db(), 1, 2, QDate(2026, 3, 1), {titolo(10, "12,50")});
        run(db(), u"UPDATE bolmo SET colli = 4, totrig = :t"_s, {{u"t"_s, QVariant::fromValue(eur("50"))}});
        const Documents::FatturaBolla::Esito subito = Documents::FatturaBolla::elabora(db(), clock_, fromNote(u"FA"_s));
        QVERIFY(!subito.refusal);
        QCOMPARE(value(u"SELECT quantita FROM bolmo WHERE bns = 2"_s).toLongLong(), 6);
        run(db(), u"UPDATE bolmo SET colli = 3, totrig = :t WHERE bns = 2"_s, {{u"t"_s, QVariant::fromValue(eur("37,50"))}});

        QVERIFY(!invoice(selezione(5)).refusal);
        const QVariantMap mezzo{{u"n"_s, 5}};
        QCOMPARE(value(u"SELECT quantita FROM fatmo WHERE bnumer = :n AND tipmov = 'AR'"_s, mezzo).toLongLong(), 3);
        QCOMPARE(currencyFromVariant(value(u"SELECT totimp FROM fatte WHERE numero = :n"_s, mezzo)), eur("37,50"));
        QCOMPARE(value(u"SELECT flagfa FROM bolte"_s).toString(), u"B"_s);
        QCOMPARE(value(u"SELECT quantita FROM bolmo WHERE bflag2 = 'B'"_s).toLongLong(), 3);

        QVERIFY(!invoice(selezione(6)).refusal);
        QCOMPARE(value(u"SELECT SUM(quantita) FROM fatmo WHERE articoli = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong(), 10);
        QCOMPARE(currencyFromVariant(value(u"SELECT SUM(totimp) FROM fatte"_s)), eur("125"));
        QCOMPARE(value(u"SELECT flagfa FROM bolte"_s).toString(), u"F"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bflag2 <> 'F'"_s).toInt(), 0);
        // Nothing left for either route.
        const EsitoFatture again = invoice(selezione(7));
        QVERIFY(again.refusal);
        QCOMPARE(again.refusal->message, kNienteDaFatturare);
        const Documents::FatturaBolla::Esito fromIt = Documents::FatturaBolla::elabora(db(), clock_, fromNote(u"FA"_s));
        QVERIFY(fromIt.refusal);
        QCOMPARE(fromIt.refusal->message, Documents::FatturaBolla::kNienteDaElaborare);
    }

    void runRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("from-date") << u"data1"_s << u"xx"_s << kDataErrata;
        QTest::newRow("to-date empty") << u"data2"_s << QString() << kDataErrata;
        QTest::newRow("no type") << u"tipo"_s << QString() << kTipo;
        QTest::newRow("invoice date") << u"datafa"_s << u"  /  /  "_s << kDataFattura;
        QTest::newRow("unknown customer") << u"codcli"_s << u"999"_s << kCliente;
        QTest::newRow("unknown site") << u"codsed"_s << u"7"_s << kSede;
        QTest::newRow("number used") << u"numfa"_s << u"19"_s << kNumeroUsato;
        QTest::newRow("number 0") << u"numfa"_s << u"0"_s << kNumeroZero;
        QTest::newRow("no counter row") << u"annofa"_s << u"2030"_s << QString();
        QTest::newRow("zero price") << u"zero"_s << QString() << kPrezziZero;
        QTest::newRow("Null price") << u"null"_s << QString() << kPrezziZero;
        QTest::newRow("nothing selected") << u"data1"_s << u"01/01/2027"_s << kNienteDaFatturare;
        QTest::newRow("unknown VAT code") << u"iva"_s << QString() << CastellettoIva::messaggio(CastellettoIva::CodiceSconosciuto, u"77");
    }
    void runRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        if (message.isEmpty()) message = NumberCounters::documents(db()).missingMessage(CounterKey{1, u"FA"_s, 2030});
        storeInvoiceHeaders(db(), 20, 20, 2, u"ROSSI MARIO"_s, 0, u"FATTIMM"_s);
        addNote(db(), 1, 2, QDate(2026, 3, 1), {titolo(1, "10")});
        addNote(db(), 2, 3, QDate(2026, 3, 1), {titolo(1, "10")});
        if (field == u"zero"_s) addNote(db(), 3, 4, QDate(2026, 3, 1), {titolo(1, "10"), titolo(0, "0")});
        if (field == u"null"_s) {
            RigaBolla r = titolo(1, "10");
            r.prezzo = QVariant();
            r.totrig = QVariant::fromValue(Currency());
            addNote(db(), 3, 4, QDate(2026, 3, 1), {r});
        }
        if (field == u"iva"_s) addNote(db(), 3, 4, QDate(2026, 3, 1), {titolo(1, "10", "77")});
        const Selezione s = typed(selezione(8), field, text);
        const QStringList before = snapshot();
        const EsitoFatture e = invoice(s);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(snapshot(), before);
    }

    // The run writes by sets: headers, lines, reference rows, marks and the
    // notes' closing take the same few statements for 6 notes (3 customers,
    // 3 lines each) as for 60; written a row at a time they took 6 x 7 + 3 =
    // 45 statements against 60 x 7 + 3 = 423 (claim, reference row, 3 lines,
    // marks and closing of each note, a header per customer). The 60 notes
    // give 3 invoices of 20 reference rows and 60 lines each.
    void runWritesBySets()
    {
        for (int n = 1; n <= 6; ++n) addNote(db(), n, 2 + n % 3, QDate(2026, 3, 1), {titolo(1, "10"), titolo(2, "5"), titolo(3, "4")});
        for (int n = 7; n <= 66; ++n) addNote(db(), n, 2 + n % 3, QDate(2026, 4, 1), {titolo(1, "10"), titolo(2, "5"), titolo(3, "4")});
        Selezione marzo = selezione(4);
        marzo.data2 = u"31/03/2026"_s;
        Selezione aprile = selezione(7);
        aprile.data1 = u"01/04/2026"_s;
        qint64 few = 0, many = 0;
        {
            WriteCounter writes(db());
            QVERIFY(!invoice(marzo).refusal);
            few = writes.count();
        }
        {
            WriteCounter writes(db());
            const EsitoFatture e = invoice(aprile);
            QVERIFY(!e.refusal);
            QCOMPARE(e.fatture, 3);
            QCOMPARE(e.bolle, 60);
            many = writes.count();
        }
        QVERIFY2(few <= 12, qPrintable(QString::number(few)));
        QCOMPARE(many, few);
        const QVariantMap aprileFatture{{u"da"_s, 7}};
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bnumer >= :da AND tipmov = 'NO'"_s, aprileFatture).toInt(), 60);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bnumer >= :da"_s, aprileFatture).toInt(), 240);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bnumer >= :da AND descrizione LIKE 'Rif. DDT%'"_s, aprileFatture).toInt(), 60);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte WHERE flagfa = 'F'"_s).toInt(), 66);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bflag2 = 'F'"_s).toInt(), 198);
        // 20 notes of 10,00 + 10,00 + 12,00 per customer: 640,00 each.
        QCOMPARE(column(u"SELECT totimp FROM fatte WHERE numero >= 7 ORDER BY numero"_s),
                 (QStringList{u"6400000"_s, u"6400000"_s, u"6400000"_s}));
    }

    // PostgreSQL: every note line the run closes takes its mark on its own
    // page, where its first version stands, and none of the line's indexes
    // takes a new entry for it.
    void linesCloseOnTheirPages()
    {
        if (db().engine() != Engine::Postgres) QSKIP("the room left on a table's pages: PostgreSQL only");
        const QList<RigaBolla> righe(10, titolo(1, "10"));
        for (int n = 1; n <= 60; ++n) addNote(db(), n, 2 + n % 3, QDate(2026, 3, 1), righe);
        Transaction outer(db());
        QVERIFY(!invoice(selezione()).refusal);
        Query q = run(db(), u"SELECT n_tup_upd, n_tup_hot_upd FROM pg_stat_xact_user_tables WHERE relname = 'bolmo'"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 600);
        QCOMPARE(q.value(1).toLongLong(), 600);
    }

    void failureAtTheFiveHundredthNote()
    {
        for (int n = 1; n <= 520; ++n) addNote(db(), n, 2 + n % 3, QDate(2026, 3, 1), {titolo(1, "10")});
        injectFailure(db(), u"bolte"_s, u"UPDATE"_s, u"NEW.numero = 500"_s);
        const QStringList before = snapshot();
        bool failed = false;
        try {
            invoice(selezione(101));
        } catch (const DbError&) {
            failed = true;
        }
        QVERIFY(failed);
        removeFailure(db(), u"bolte"_s);
        QCOMPARE(snapshot(), before);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte WHERE flagfa = 'F'"_s).toInt(), 0);
        QCOMPARE(counter(), 3);
    }

    void noteTakenMeanwhile_data()
    {
        QTest::addColumn<QString>("taken");   // what another workstation does to note 3 meanwhile
        QTest::newRow("the note invoiced") << u"UPDATE bolte SET flagfa = 'F' WHERE numero = 3"_s;
        QTest::newRow("one of its lines invoiced") << u"UPDATE bolmo SET bflag2 = 'F' WHERE bnumer = 3 AND bns = 1"_s;
    }
    void noteTakenMeanwhile()
    {
        QFETCH(QString, taken);
        for (int n = 1; n <= 3; ++n) addNote(db(), n, 2, QDate(2026, 3, n), {titolo(1, "10"), titolo(2, "10")});
        if (db().engine() == Engine::Sqlite) {
            const QStringList before = snapshot();
            // After the run has read its selection, while it takes the first
            // note, another workstation invoices the third one or a line of it.
            db().execute(u"CREATE TRIGGER presa AFTER UPDATE ON bolte WHEN NEW.numero = 1 BEGIN "_s + taken + u"; END"_s);
            const EsitoFatture e = invoice(selezione());
            QVERIFY(e.refusal);
            QCOMPARE(e.refusal->message, kPresoAltrove);
            QCOMPARE(snapshot(), before);
            return;
        }
        // Another workstation holds the third note, as it does to invoice
        // it, and invoices it or a line of it; the run, started meanwhile,
        // waits to take that note and finds it taken once the other commits.
        std::unique_ptr<Database> other = Database::open(inst_->address());
        std::unique_ptr<Database> watcher = Database::open(inst_->address());
        other->execute(u"BEGIN"_s);
        other->execute(u"SELECT 1 FROM bolte WHERE numero = 3 FOR UPDATE"_s);
        other->execute(taken);
        const int numbered = counter();
        std::optional<EsitoFatture> e;
        QString failure;
        std::thread run([&] {
            try {
                std::unique_ptr<Database> own = Database::open(inst_->address());
                e = creaFatture(*own, clock_, selezione());
            } catch (const DbError& err) {
                failure = err.fullText();
            }
        });
        untilOneWaits(*watcher);
        other->execute(u"COMMIT"_s);
        run.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(e && e->refusal);
        QCOMPARE(e->refusal->message, kPresoAltrove);
        // Nothing written: the first two notes as they were, no invoice.
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 0);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte WHERE numero < 3 AND flagfa = 'B'"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bnumer < 3 AND COALESCE(bflag2, '') <> 'F'"_s).toInt(), 4);
        QCOMPARE(counter(), numbered);
    }

    void twoWorkstationsOneSelection()
    {
        for (int n = 1; n <= 60; ++n) addNote(db(), n, 2 + n % 3, QDate(2026, 3, 1), {titolo(1, "10"), titolo(2, "5")});
        const QString address = inst_->address();
        const auto worker = [&](qint32 primo, QString* outcome) {
            try {
                std::unique_ptr<Database> own = Database::open(address);
                const EsitoFatture e = creaFatture(*own, clock_, selezione(primo));
                *outcome = e.refusal ? e.refusal->message : u"ok"_s;
            } catch (const DbError& e) {
                *outcome = e.fullText();
            }
        };
        QString a, b;
        std::thread ta(worker, 101, &a);
        std::thread tb(worker, 101, &b);
        ta.join();
        tb.join();
        QVERIFY2(a == u"ok"_s || b == u"ok"_s, qPrintable(a + u" / "_s + b));
        // Each note invoiced once, no number twice.
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolte WHERE flagfa = 'F'"_s).toInt(), 60);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE tipmov = 'NO'"_s).toInt(), 60);
        QCOMPARE(value(u"SELECT COUNT(DISTINCT numbo) FROM fatmo WHERE tipmov = 'NO'"_s).toInt(), 60);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 3);
        QCOMPARE(value(u"SELECT COUNT(DISTINCT numero) FROM fatte"_s).toInt(), 3);
        QCOMPARE(counter(), 103);
    }

    // --- Beside an invoice from one note -------------------------------------

    void besideNoteInvoice_data()
    {
        QTest::addColumn<QString>("serie");   // the series of the invoice made from the note
        QTest::addColumn<qint64>("colli");    // of the first line's 10 copies, those it invoices
        QTest::addColumn<int>("first");       // the workstation that claims the note first: 0 the invoice, 1 the run
        for (const QString& serie : {u"FB"_s, u"FA"_s})
            for (const qint64 colli : {qint64(10), qint64(6)})
                for (const int first : {0, 1})
                    QTest::addRow("%s, %s, %s first", serie == u"FA"_s ? "one series" : "two series",
                                  colli == 10 ? "whole lines" : "part of a line", first == 0 ? "invoice" : "deferred run")
                        << serie << colli << first;
    }
    // Note 1 (10 and 5 copies, of a type that moves no stock) is in the
    // deferred run's selection while another workstation makes an invoice
    // from it. Both have read the note before either posts (the counters of
    // the invoices are held until both wait; the second workstation starts
    // once the first is held there): the first invoices it; the second is
    // refused and writes nothing (the invoice from the note finds nothing left
    // once the deferred run closed the note), except the invoice from the
    // note after a deferred run that left part of a line open: it invoices
    // that part.
    // No copy is invoiced twice, and the stock moves only for the copies the
    // invoice from the note took.
    void besideNoteInvoice()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        QFETCH(QString, serie);
        QFETCH(qint64, colli);
        QFETCH(int, first);
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, posi) VALUES "
                  "('DDTSEMPL', 'DDT senza magazzino', 'NO', 'B1', '', '', 'B')"_s);
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FB', 2026, 0)"_s);
        addNote(db(), 1, 2, QDate(2026, 3, 1), {titolo(10, "10"), titolo(5, "10")});
        run(db(), u"UPDATE bolte SET tipodoc = 'DDTSEMPL     '"_s);
        run(db(), u"UPDATE bolmo SET colli = CASE WHEN bns = 1 THEN :c ELSE quantita END"_s, {{u"c"_s, colli}});
        const qint64 stock = value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong();

        const Documents::FatturaBolla::Richiesta r = fromNote(serie);
        QString outcome[2];
        const auto errors = atOnceHeld(
            inst_->address(), u"SELECT 1 FROM numeri WHERE codutente = 1 AND anno = 2026 AND tipo IN ('FA', 'FB') FOR UPDATE"_s,
            [&](Database& own, int which) {
                if (which != first) untilOneWaits(own);
                const FixedClock clock(kOggi);
                const std::optional<Refusal> refused = which == 0 ? Documents::FatturaBolla::elabora(own, clock, r).refusal
                                                                  : creaFatture(own, clock, selezione()).refusal;
                outcome[which] = refused ? refused->message : u"ok"_s;
            });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(outcome[first], u"ok"_s);
        const bool leftOpen = colli != 10;
        const qint64 invoiced = value(u"SELECT SUM(quantita) FROM fatmo WHERE articoli = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong();
        const qint64 moved = stock - value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong();
        if (first == 0) {
            // The invoice from the note: its copies out of stock, what it left open on the note.
            QCOMPARE(outcome[1], kPresoAltrove);
            QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 1);
            QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 3);   // the reference and both lines
            QCOMPARE(invoiced, colli + 5);
            QCOMPARE(moved, colli + 5);
            QCOMPARE(value(u"SELECT flagfa FROM bolte"_s).toString(), leftOpen ? u"B"_s : u"F"_s);
            QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bflag2 <> 'F'"_s).toInt(), leftOpen ? 1 : 0);
        } else if (!leftOpen) {
            // The deferred invoice: the reference and both lines, no stock
            // moved; the invoice from the note finds nothing left on it.
            QCOMPARE(outcome[0], Documents::FatturaBolla::kNienteDaElaborare);
            QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 1);
            QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 3);
            QCOMPARE(invoiced, 15);
            QCOMPARE(moved, 0);
            QCOMPARE(value(u"SELECT flagfa FROM bolte"_s).toString(), u"F"_s);
            QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bflag2 <> 'F'"_s).toInt(), 0);
        } else {
            // The deferred invoice takes 6 + 5 and leaves 4 open; the invoice
            // from the note then takes those 4 (out of stock) and closes it.
            QCOMPARE(outcome[0], u"ok"_s);
            QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 2);
            QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 5);   // each invoice's reference and lines
            QCOMPARE(invoiced, 15);
            QCOMPARE(moved, 10 - colli);
            QCOMPARE(value(u"SELECT flagfa FROM bolte"_s).toString(), u"F"_s);
            QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bflag2 <> 'F'"_s).toInt(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestDeferred)
#include "tst_deferred.moc"
