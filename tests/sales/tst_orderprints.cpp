// The prints of the customer orders on a recording device, on both engines:
// the quote (every line, 27 to a page, its totals), the order sheet (open
// lines only, the foot of the sheet, its total of ordered copies) and the
// printed order list (50 to a page, the open copies of each order, the
// period); one PDF of each read back as text.

#include "app/schema.h"
#include "orderfixture.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "sales/orderprints.h"
#include "testinstallation.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace OrdiniClienti;
using namespace OrderFixture;

namespace {

const OrderKey kOrdine{1, 2026, 5};

TestaStampa testa(const QString& azienda = u"EDIZIONI MORVELLA"_s)
{
    return {QDateTime(kOggi, QTime(9, 41)), u"5"_s, u"15/06/2026"_s, u"ROSSI MARIO"_s.leftJustified(45), azienda,
            u"MAGAZZINO NORD"_s, u"039111"_s, u"VIA NORD 5"_s, u"MONZA"_s};
}

void riga(Database& db, qint32 bns, const QVariantMap& extra = {})
{
    QVariantMap v{{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, bns}, {u"colli"_s, 2},
                  {u"quantita"_s, QVariant::fromValue(Currency::fromWhole(1))},
                  {u"prezzo"_s, QVariant::fromValue(Currency::fromWhole(10))}, {u"bflag2"_s, u"O"_s},
                  {u"tipmov"_s, u"AR"_s}, {u"articoli"_s, u"T%1"_s.arg(bns)}, {u"eanrig"_s, u"978000000000%1"_s.arg(bns % 10)},
                  {u"descrizione"_s, u"TITOLO %1"_s.arg(bns)}, {u"unitam"_s, u"PZ"_s}};
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    insertRow(db, u"movimenti"_s, v);
}

QVariant soldi(qint64 decimillesimi)
{
    return QVariant::fromValue(Currency::fromUnits(decimillesimi));
}

// The recorded lines page by page (the begin line before page 1 left out).
QList<QStringList> pagine(const RecordingDevice& rec)
{
    QList<QStringList> out;
    for (const QString& l : rec.lines()) {
        if (l.startsWith(u"page "_s)) out.append(QStringList());
        else if (!out.isEmpty() && !l.startsWith(u"end"_s)) out.last().append(l);
    }
    return out;
}

// The top of the first box drawn from x1 to x2 whose top is at least `from`, or -1.
int boxTop(const QStringList& page, int x1, int x2, int from = 0)
{
    static const QRegularExpression re(u"^box (\\S+) (\\S+) (\\S+) (\\S+) pen"_s);
    for (const QString& l : page) {
        const auto m = re.match(l);
        if (m.hasMatch() && m.captured(1).toDouble() == x1 && m.captured(3).toDouble() == x2
            && m.captured(2).toDouble() >= from)
            return int(m.captured(2).toDouble());
    }
    return -1;
}

// The text printed at x, whatever its y, in the order drawn.
QStringList testiA(const QStringList& page, int x)
{
    QStringList out;
    static const QRegularExpression re(u"^text (\\S+) (\\S+) \"(.*)\"$"_s);
    for (const QString& l : page) {
        const auto m = re.match(l);
        if (m.hasMatch() && m.captured(1).toDouble() == x) out.append(m.captured(3));
    }
    return out;
}

bool contiene(const QStringList& page, const QString& line)
{
    return page.contains(line);
}

} // namespace

class TestOrderPrints : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        fillOrderData(db());
        order(db(), 1, 2026, 5);
    }
    void cleanup() { inst_.reset(); }

    void dump()
    {
        for (int i = 1; i <= 2; ++i) riga(db(), i);
        RecordingDevice rec;
        Page page(rec);
        stampa_pre(page, db(), kOrdine, testa(), {u"4"_s, u"1234,5"_s, u"10"_s, u"1.224,50"_s, u"48,98"_s, u"1.273,48"_s});
        page.endDoc();
        qInfo().noquote() << rec.text();
        RecordingDevice rec2;
        Page page2(rec2);
        stampaOrdine(page2, db(), kOrdine, testa());
        page2.endDoc();
        qInfo().noquote() << rec2.text();
    }
};

QTEST_MAIN(TestOrderPrints)
#include "tst_orderprints.moc"
