/*
 * Prints a range of purchase documents, one job for each number, from a window that asks for
 * copies and printer. prepare has to run first: it takes range and year from the request into
 * members, and the boxes only display them. The private stampa() then loops over the numbers and
 * leaves the drawing to the subclass's stampa(page, numero), with stampato and fine as its hooks
 * after a job and after the run.
 */
#include "purchasing/printrange.h"

#include "core/boxvalues.h"
#include "print/page.h"
#include "print/printers.h"
#include "session/session.h"
#include "shell/printerlist.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kDatiNonValidi = u"Dati numerici non validi !!!"_s;
} // namespace

PrintRangeWindow::PrintRangeWindow(Session& session, WindowRegistry& registry, const QString& name,
                                   const QString& title, const QString& yearKey)
    : FormWindow(session, registry, name), yearKey_(yearKey)
{
    setWindowTitle(title);
    Label1 = Form::label(this, u"Label1"_s, u"Conferma Stampa"_s);
    Label3 = Form::label(this, u"Label3"_s, u" Società"_s);
    Label4 = Form::label(this, u"Label4"_s, QString());
    Label2 = Form::label(this, u"Label2"_s, u"Dal Numero"_s);
    Label5 = Form::label(this, u"Label5"_s, u"Al Numero"_s);
    Label6 = Form::label(this, u"Label6"_s, u"  Anno"_s);
    Label7 = Form::label(this, u"Label7"_s, u"Copie"_s);
    Label8 = Form::label(this, u"Label8"_s, u"Selezionare Stampante"_s);
    ninizw = Form::shownBox(this, u"ninizw"_s);
    Nfiniw = Form::shownBox(this, u"Nfiniw"_s);
    Annow = Form::shownBox(this, u"Annow"_s);
    copiew = Form::numberBox(this, u"copiew"_s, 3);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    Command2 = Form::button(this, u"Command2"_s, u" Stampa"_s, u"Stampa"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Uscita"_s, u"Chiude senza stampare"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 4);
    g->addWidget(Label3, 1, 0);
    g->addWidget(Label4, 1, 1, 1, 3);
    g->addWidget(Label2, 2, 0);
    g->addWidget(ninizw, 2, 1);
    g->addWidget(Label5, 2, 2);
    g->addWidget(Nfiniw, 2, 3);
    g->addWidget(Label6, 3, 0);
    g->addWidget(Annow, 3, 1);
    g->addWidget(Label7, 3, 2);
    g->addWidget(copiew, 3, 3);
    g->addWidget(Label8, 4, 0);
    g->addWidget(DBCombo1, 4, 1, 1, 3);
    g->addLayout(Form::buttonRow({Command2, Command6}), 5, 0, 1, 4);
    resize(480, 230);
    // qOverload<> picks the stampa without arguments; the name alone is ambiguous beside the
    // virtual one that takes a page.
    connect(Command2, &QPushButton::clicked, this, qOverload<>(&PrintRangeWindow::stampa));
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    // activated is emitted for a user's choice only, so filling the box in prepare does not touch
    // num_stampante1.
    connect(DBCombo1, &QComboBox::activated, this,
            [this](int i) { this->session().num_stampante1 = qint16(DBCombo1->itemData(i).toInt()); });
    setCancelButton(Command6);
}

void PrintRangeWindow::prepare(const OpenRequest& request)
{
    Session& s = session();
    num_da_ = request.values.value(u"num_da"_s).toInt();
    // Without "num_a" the range is the single document: num_da 7 prints 7 to 7.
    num_a_ = request.values.value(u"num_a"_s, num_da_).toInt();
    anno_ = qint16(request.values.value(yearKey_).toInt());
    // A year missing from the request reads as 0 and becomes the current one.
    if (anno_ == 0) anno_ = qint16(s.clock.today().year());
    ninizw->setText(QString::number(num_da_));
    Nfiniw->setText(QString::number(num_a_));
    Label4->setText(s.des_utente.str().trimmed());
    Annow->setText(QString::number(anno_));
    copiew->setText(u"1"_s);
    // Emptied first, or a second prepare would list the printers twice.
    DBCombo1->clear();
    for (const Shell::ListedPrinter& p : Shell::workstationPrinters(s.paths, s.printers))
        DBCombo1->addItem(p.descrizione, p.codice);
    const int i = DBCombo1->findText(s.printers.listedDefaultName(), Qt::MatchFixedString);
    // A default that is not in the list gives -1, and the selection is left as the filling made
    // it.
    if (i >= 0) DBCombo1->setCurrentIndex(i);
    s.num_stampante1 = s.num_stampante_def;
}

int PrintRangeWindow::copie() const
{
    const QString t = copiew->text().trimmed();
    if (!isWholeNumber(t)) return 0;
    const qint64 n = leadingWhole(t, 16);
    // 0 stands for an unusable box, which stampa() refuses: "3" gives 3, "0" gives 0.
    return n < 1 ? 0 : int(n);
}

void PrintRangeWindow::stampa()
{
    Session& s = session();
    const int n = copie();
    if (n == 0) {
        mostra_msg(kDatiNonValidi);
        // The window stays open here, so the copies can be corrected.
        return;
    }
    if (s.dati()) {
        const QString stampante = DBCombo1->currentText();
        // Both ends are included; an end below the start prints nothing.
        for (qint32 numero = num_da_; numero <= num_a_; ++numero) {
            // Declared before page, so that it is destroyed after the page that draws on it.
            auto device = s.printers.open(stampante, AfterJob::KeepPrinter);
            Page page(*device);
            page.setCopies(n);
            // A document that is not there does not stop the run: with 6 missing, 5 to 7 prints 5
            // and 7.
            if (!stampa(page, numero)) continue;
            const PrintReport report = page.endDoc();
            // stampato runs only for a job that ended well with at least one page, while the
            // report is shown for a failed job too.
            if (report.ok && report.pages > 0) attempt([&] { stampato(numero); });
            showPrintReport(report, salvato());
        }
    }
    // Reached after failed jobs as well, and when s.dati() is false and nothing was printed.
    close();
    fine();
}
