// How a terminal's file ends, for every reader of the terminal files on
// both engines: a last line closed by CR LF, CR, the file's Ctrl-Z (with or
// without CR LF before it) is padded as the layouts pad a short line and
// imported; a last line with no end that stops inside a field its reader
// uses was cut on its way and refuses the run naming its line, nothing
// written and the file kept; one with no end that reaches its reader's last
// field is whole.

#include "app/schema.h"
#include "core/clock.h"
#include "db/query.h"
#include "ricdatfixture.h"
#include "stock/handheld/ricdat.h"
#include "stock/handheld/terminalinventory.h"
#include "stock/handheld/terminalorders.h"
#include "stock/handheld/terminalreturns.h"
#include "testinstallation.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

enum class Reader { MeteorInventory, PdtInventory, Returns, NewOrders, AddToOrder, UploadHeader, UploadLine, UploadReturn };
enum class Ending { CrLf, Cr, CtrlZ, CrLfCtrlZ, None, NoneReaching };

// A reader's file: its lines before the last, its last line cut inside the
// last field the reader uses, and that line whole to its last field.
struct Case {
    QStringList before;
    QString cut, reaching;
    QString table;   // the rows it writes are counted here
};

QString meteor(const QString& code, const QString& qty)
{
    return code.leftJustified(35, u' ') + qty.leftJustified(5, u' ');   // quantity 36-40
}

QString pdt(const QString& code, const QString& qty)
{
    return QString(17, u'x') + code.leftJustified(13, u' ') + qty.rightJustified(6, u' ');   // quantity 31-36
}

QString order(int customer, const QString& ean, const QString& qty)
{
    return u"00001"_s + QString::number(customer).rightJustified(4, u' ') + ean.leftJustified(13, u' ') +
           QString(30, u' ') + qty.rightJustified(5, u' ');   // quantity 53-57
}

// A carriers' header filled out to its last VAT slot (positions 115-174).
QString tfWhole(int numero)
{
    return tf(5, numero, u"050312"_s, u"B"_s, 2) + QString(45, u'0');
}

Case caseOf(Reader r)
{
    const QString rfLine = rf(5, 15, u"B"_s, u"12345"_s, u"V"_s, 1, 0, 0, 0, 0, 12500, 12500);
    switch (r) {
    case Reader::MeteorInventory:
    case Reader::Returns: {
        const QString last = meteor(u"9788804000001"_s, u"12"_s);
        return {{meteor(u"9788804000001"_s, u"3"_s)}, last.left(36), last, r == Reader::Returns ? u"resmo"_s : u"invmo"_s};
    }
    case Reader::PdtInventory: {
        const QString last = pdt(u"9788804000001"_s, u"12"_s);
        return {{pdt(u"9788804000001"_s, u"3"_s)}, last.left(35), last, u"invmo"_s};
    }
    case Reader::NewOrders: {
        const QString last = order(2, u"9788804000001"_s, u"12"_s);
        return {{order(2, u"9788804000001"_s, u"3"_s)}, last.left(56), last, u"movimenti"_s};
    }
    case Reader::AddToOrder: {
        const QString last = meteor(u"9788804000001"_s, u"12"_s);
        return {{meteor(u"9788804000018"_s, u"3"_s)}, last.left(36), last, u"movimenti"_s};
    }
    case Reader::UploadHeader: {
        const QString last = tfWhole(16);
        return {{tfWhole(15), rfLine}, last.left(170), last, u"bolte"_s};
    }
    case Reader::UploadLine:
        return {{tfWhole(15)}, rfLine.left(80), rfLine, u"bolmo"_s};
    case Reader::UploadReturn: {
        const QString last = br(5, 1, u"12345"_s, 1, 0, 1);
        return {{tfWhole(15), rfLine}, last.left(37), last, u"bolte"_s};
    }
    }
    return {};
}

QByteArray bytes(const Case& c, Ending e)
{
    const QString last = e == Ending::NoneReaching ? c.reaching : c.cut;
    const QString sep = e == Ending::Cr ? u"\r"_s : u"\r\n"_s;
    QByteArray out = (c.before.join(sep) + sep + last).toLatin1();
    switch (e) {
    case Ending::CrLf: out += "\r\n"; break;
    case Ending::Cr: out += "\r"; break;
    case Ending::CtrlZ: out += "\x1a"; break;
    case Ending::CrLfCtrlZ: out += "\r\n\x1a"; break;
    case Ending::None:
    case Ending::NoneReaching: break;
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(Ending)

class TestTerminalEnds : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<QTemporaryDir> dir_;
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    qint64 count(const QString& table) { return scalar(db(), u"SELECT COUNT(*) FROM "_s + table).toLongLong(); }

    // The reader's run on `path`: its refusal's message, empty when it ran.
    QString runReader(Reader r, const QString& path)
    {
        const auto message = [](const std::optional<Refusal>& refusal) { return refusal ? refusal->message : QString(); };
        switch (r) {
        case Reader::MeteorInventory:
            return message(Stock::InventarioTerminale::importaMeteor(db(), clock_, path, {1, 3}).refusal);
        case Reader::PdtInventory: {
            Stock::InventarioTerminale::RichiestaPdt p;
            p.h = {1, 3};
            p.codlis = u"01"_s;
            p.data = kOggi;
            p.anno = 2026;
            p.numero = 11;
            return message(Stock::InventarioTerminale::importaPdt(db(), path, p).refusal);
        }
        case Reader::Returns: return message(Stock::ResiTerminale::importa(db(), clock_, path, 1).refusal);
        case Reader::NewOrders:
            return message(Stock::OrdiniTerminale::creaOrdini(db(), clock_, path, 1, kOggi).refusal);
        case Reader::AddToOrder:
            return message(Stock::OrdiniTerminale::aggiungiAOrdine(db(), clock_, path, 1, 10).refusal);
        case Reader::UploadHeader:
        case Reader::UploadLine:
        case Reader::UploadReturn: return message(Stock::Ricdat::importa(db(), clock_, path, 1, 2026).refusal);
        }
        return {};
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        dir_ = std::make_unique<QTemporaryDir>();
        fillCarrierData(db());
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'IV', 2026, 10)"_s);
        run(db(), u"INSERT INTO testa (codutente, anno, numero, cliente, dsccliente) VALUES (1, 2026, 10, 2, 'ROSSI')"_s);
    }
    void cleanup()
    {
        inst_.reset();
        dir_.reset();
    }

    void lastLine_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<Ending>("ending");
        const QList<std::pair<Reader, const char*>> readers{
            {Reader::MeteorInventory, "METEOR inventory"}, {Reader::PdtInventory, "PDT3100 inventory"},
            {Reader::Returns, "returns"},                  {Reader::NewOrders, "new customer orders"},
            {Reader::AddToOrder, "addition to an order"},  {Reader::UploadHeader, "UPLOAD.D header"},
            {Reader::UploadLine, "UPLOAD.D line"},         {Reader::UploadReturn, "UPLOAD.D return"}};
        const QList<std::pair<Ending, const char*>> endings{
            {Ending::CrLf, "CR LF"},           {Ending::Cr, "CR"},     {Ending::CtrlZ, "Ctrl-Z"},
            {Ending::CrLfCtrlZ, "CR LF Ctrl-Z"}, {Ending::None, "no end"}, {Ending::NoneReaching, "no end, whole"}};
        for (const auto& [reader, rname] : readers)
            for (const auto& [ending, ename] : endings)
                QTest::newRow(qPrintable(QString::fromLatin1(rname) + u", "_s + QString::fromLatin1(ename)))
                    << reader << ending;
    }
    void lastLine()
    {
        QFETCH(Reader, reader);
        QFETCH(Ending, ending);
        const Case c = caseOf(reader);
        const QString path = dir_->filePath(u"terminale.dat"_s);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes(c, ending));
        }
        const qint64 before = count(c.table);
        const QString refusal = runReader(reader, path);
        if (ending == Ending::None) {
            const QString line = QString::number(c.before.size() + 1);
            QVERIFY2(refusal.contains(u", riga "_s + line + u": la riga si interrompe nel campo "_s), qPrintable(refusal));
            QVERIFY2(refusal.endsWith(u"il file è incompleto, nessun dato acquisito ..."_s), qPrintable(refusal));
            QCOMPARE(count(c.table), before);
            QVERIFY(QFile::exists(path));
            return;
        }
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QVERIFY(count(c.table) > before);
    }
};

QTEST_GUILESS_MAIN(TestTerminalEnds)
#include "tst_terminalends.moc"
