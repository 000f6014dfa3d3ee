// Windows whose boxes come and go as they are used keep every other box
// where it was: "Fatturazione Differita" does not grow when the type is
// chosen, the check shows its bar or a run its message line and swaps
// "Crea Fatture" for "Stampa Fatture"; the combo never moves under the
// pointer.

#include "deferredfixture.h"
#include "documents/bol03.h"
#include "documents/windows.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Where every box, combo and button of the window stands, and its size.
QMap<QString, QRect> places(QWidget* w)
{
    QMap<QString, QRect> out;
    QCoreApplication::processEvents();
    for (QWidget* c : w->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QPushButton*>(c))
            out.insert(c->objectName(), QRect(c->mapTo(w, QPoint(0, 0)), c->size()));
    out.insert(u"(finestra)"_s, QRect(QPoint(), w->size()));
    return out;
}

} // namespace

class TestFixedLayouts : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestFixedLayouts() : WindowFixture(kOggi) {}

private slots:
    void init()
    {
        if (!start(App::companySchema(), [](WindowRegistry& r) { registerDocumentsWindows(r); }))
            QSKIP(qPrintable(skipReason()));
        fillDeferredData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void deferredInvoicingStaysPut()
    {
        addNote(inst_->db(), 1, 2, QDate(2026, 3, 1), {RigaBolla()});
        auto* w = static_cast<Bol03*>(registry_->open(u"bol03"_s, OpenRequest()));
        QVERIFY(w);
        w->show();
        const QMap<QString, QRect> before = places(w);
        const auto same = [&](const char* step) {
            const QMap<QString, QRect> now = places(w);
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                QVERIFY2(now.value(it.key()) == it.value(), qPrintable(u"%1: %2"_s.arg(QString::fromLatin1(step), it.key())));
        };
        // The type chosen.
        const int at = w->DBCombo2->findData(u"DDTVEN"_s);
        QVERIFY(at >= 0);
        w->DBCombo2->setCurrentIndex(at);
        emit w->DBCombo2->activated(at);
        same("tipo scelto");
        // A check refused: its bar stays shown.
        w->data1w->setText(u"99/99/2026"_s);
        w->Command2->click();
        QVERIFY(!w->ProgressBar1->isHidden());
        same("controllo rifiutato");
        // The run: "Attendere" and the bar while it works, then "Stampa Fatture".
        w->data1w->setText(u"01/01/2026"_s);
        w->data2w->setText(u"31/12/2026"_s);
        w->datafaw->setText(u"30/06/2026"_s);
        w->Command1->click();
        QVERIFY2(w->Command1->isHidden(), qPrintable(msgs_.lastPrompt()));
        same("fatture create");
    }
};

QTEST_MAIN(TestFixedLayouts)
#include "tst_fixedlayouts.moc"
