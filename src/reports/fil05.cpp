/*
 * Takes a period, a customer and a title from the boxes, gathers the matching sales and turns them
 * into a printed listing or a workbook. The gathering run rewrites this workstation's rows of
 * `stati01`; the print and workbook steps then read them back by workstation name, so they must
 * come after it. The boxes travel to the run as raw text: it checks them and answers with a
 * refusal that names the box at fault.
 */
#include "reports/fil05.h"

#include "core/boxvalues.h"
#include "db/query.h"
#include "print/page.h"
#include "print/printers.h"
#include "reports/fil05print.h"
#include "reports/fil05sheet.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/partyboxes.h"
#include "ui/registry.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace Reports::VenditeTitolo;

namespace {

// The search boxes turn light green with the focus.
const QString kVerde = u"QLineEdit:focus { background-color: rgb(128, 255, 128); }"_s;

} // namespace

Fil05::Fil05(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"FIL05"_s)
{
    setWindowTitle(u"Ricerche "_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    indirw = Form::lineBox(this, u"indirw"_s, 45);
    capw = Form::lineBox(this, u"capw"_s, 5);
    cittaw = Form::lineBox(this, u"cittaw"_s, 30);
    prw = Form::lineBox(this, u"prw"_s, 2);
    codar1w = Form::lineBox(this, u"codar1w"_s, 15);
    desar1w = Form::lineBox(this, u"desar1w"_s);
    bol = Form::checkBox(this, u"bol"_s, u"Bolle"_s);
    ven = Form::checkBox(this, u"ven"_s, u"Vendite dirette"_s);
    fat = Form::checkBox(this, u"fat"_s, u"Fatture"_s);
    soed = Form::option(this, u"soed"_s, u"Solo editoria"_s);
    Tota = Form::option(this, u"Tota"_s, u"Totale"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Excel"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s, u"Uscita programma"_s);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    // The run counts 100 for each row written and starts again from 100 after 45,100, so its
    // values stay inside this range and the bar moves without ever filling.
    ProgressBar1->setRange(0, 50004);
    ProgressBar1->setTextVisible(false);
    setCancelButton(Command2);

    auto* g = new QGridLayout(this);
    auto* periodo = new QGridLayout;
    Form::place(periodo, 0, 0, u"Dalla Data"_s, data1w);
    Form::place(periodo, 0, 2, u"Alla Data"_s, data2w);
    periodo->setColumnStretch(4, 1);
    g->addLayout(periodo, 0, 0, 1, 2);
    auto* cliente = Form::frame(this, u"Cliente"_s);
    auto* gc = new QGridLayout(cliente);
    Form::place(gc, 0, 0, u"Codice"_s, codcliw);
    gc->addWidget(descliw, 0, 2, 1, 4);
    Form::place(gc, 1, 0, u"Indirizzo"_s, indirw, 5);
    Form::place(gc, 2, 0, u"Cap"_s, capw);
    Form::place(gc, 2, 2, u"Città"_s, cittaw);
    Form::place(gc, 2, 4, u"Prov."_s, prw);
    g->addWidget(cliente, 1, 0, 1, 2);
    auto* testo = Form::frame(this, u"Testo"_s);
    auto* gt = new QGridLayout(testo);
    Form::place(gt, 0, 0, u"Codice"_s, codar1w);
    Form::place(gt, 1, 0, u"Descrizione"_s, desar1w);
    g->addWidget(testo, 2, 0, 1, 2);
    auto* tipo = Form::frame(this, u"Tipo fatturato"_s, {soed, Tota});
    auto* documenti = Form::frame(this, u"Documenti"_s, {bol, ven, fat, tipo});
    g->addWidget(documenti, 3, 0, 1, 2);
    g->addWidget(ProgressBar1, 4, 0, 1, 2);
    g->addLayout(Form::buttonRow({Command1, Command3, Command2}), 5, 0, 1, 2);

    for (QLineEdit* b : {data1w, data2w, codcliw, codar1w}) {
        b->setStyleSheet(kVerde);
        EntryManners::setOwnEnter(b);
    }
    connect(data1w, &QLineEdit::returnPressed, data2w, qOverload<>(&QWidget::setFocus));
    connect(data2w, &QLineEdit::returnPressed, codcliw, qOverload<>(&QWidget::setFocus));
    connect(codcliw, &QLineEdit::returnPressed, this, [this] {
        // An empty code leaves the focus here; the customer can then still be given by name in
        // descliw.
        if (codcliw->text().isEmpty()) return;
        anagr();
        codar1w->setFocus();
    });
    // F3 and the double-click reach these boxes through eventFilter, which sees their events
    // before they do.
    for (QObject* o : {codcliw, descliw, codar1w}) o->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { esegui(Variante::Stampa); });
    connect(Command3, &QPushButton::clicked, this, [this] { esegui(Variante::Excel); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    // The default opener is set here, so a replacement has to be assigned after construction; exce
    // hands over whatever is held at that moment.
    apriFoglio = [](const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
}

void Fil05::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    const QDate oggi = session().clock.today();
    codcliw->clear();
    // The default period runs from the first of January to today, so it lies within one year, as
    // the Excel run demands.
    data1w->setText(u"01/01/"_s + QString::number(oggi.year()));
    data2w->setText(oggi.toString(u"dd/MM/yyyy"_s));
    // These three boxes are for display: they stay checked and locked, and esegui does not pass
    // them on. Which documents are gathered depends on the button pressed.
    for (QCheckBox* c : {fat, bol, ven}) {
        c->setChecked(true);
        c->setEnabled(false);
    }
    // This choice narrows the Excel run alone; the gathering for the printed listing ignores it.
    soed->setChecked(true);
    ProgressBar1->setValue(0);
}

bool Fil05::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because the cast to QKeyEvent is valid only for key events.
    const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    const bool doppio = event->type() == QEvent::MouseButtonDblClick;
    if ((watched == codcliw && (f3 || doppio)) || (watched == descliw && f3)) {
        apriClienti();
        // Returning true consumes the event, so the box itself does not also act on the key or the
        // double-click.
        return true;
    }
    if (watched == codar1w && (f3 || doppio)) {
        apriTitoli();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

void Fil05::apriClienti()
{
    PartyBoxes boxes{codcliw, descliw, indirw, capw, cittaw};
    boxes.province = prw;
    boxes.pick(this);
}

void Fil05::apriTitoli()
{
    OpenRequest r;
    r.values.insert(u"cod_articolo"_s, codar1w->text());
    // Runs later, when a title is chosen: it fills both title boxes and brings this window to the
    // front again. The code is trimmed, the description is taken as it comes.
    r.handBack = HandBack(this, [this](const Choice& c) {
        codar1w->setText(c.text(u"codart"_s).trimmed());
        desar1w->setText(c.text(u"desart"_s));
        activateWindow();
        raise();
    });
    r.route.target = r.handBack;
    registry().open(u"Art14"_s, r);
}

void Fil05::anagr()
{
    // Text that is not a whole number is refused before any query, and the address boxes keep
    // their contents.
    if (!isWholeNumber(codcliw->text())) {
        mostra_msg(kClienteErrato, Msg::Information);
        Form::mark(codcliw);
        return;
    }
    const qint64 code = leadingWhole(codcliw->text());
    // A failed query leaves this map empty just as an unknown code does, so the one test further
    // down covers both.
    QVariantMap f;
    attempt([&] {
        Query q(*session().dati(), u"SELECT codcliente, dsccliente, indirizzo, cap, citta, provincia FROM clienti "
                                   "WHERE codcliente = :c"_s);
        q.bind(u"c"_s, code).exec();
        if (q.next()) f = q.row();
    });
    // An unknown code leaves the boxes as they are.
    if (f.isEmpty()) return;
    PartyBoxes{codcliw, descliw, indirw, capw, cittaw}.show(f);
    prw->setText(f.value(u"provincia"_s).toString());
}

void Fil05::esegui(Variante v)
{
    Session& s = session();
    // The name is padded to 45 characters because the run reads a leading blank as no name given.
    // An empty box becomes 45 blanks and sets no filter; "LIBRERIA" gets 37 blanks, which the run
    // trims off again, and it filters by that name only when the customer code is empty or zero.
    Selezione sel{data1w->text(), data2w->text(), codcliw->text(), descliw->text().left(45).leftJustified(45, u' '),
                  codar1w->text(), soed->isChecked(), {}};
    if (!s.dati()) {
        mostra_msg(kSocietaMancante, Msg::Critical);
        return;
    }
    ProgressBar1->setValue(0);
    Esito e;
    // The member esegui hides the namespace function of the same name in spite of the using
    // directive, so the call needs its qualified name; stampa and exce do the same.
    if (!attempt([&] {
            e = Reports::VenditeTitolo::esegui(*s.dati(), v, sel, s.cod_utente, s.postazione, s.clock.today(),
                                      [this](int n) { ProgressBar1->setValue(n); });
        }))
        return;
    if (e.refusal) {
        mostra_msg(e.refusal->message, e.refusal->style);
        // The refusal's column is matched against the object names given in the constructor. An
        // Excel period from December to January, for instance, comes back with data2w, and that
        // box is marked and focused.
        if (QLineEdit* box = findChild<QLineEdit*>(e.refusal->column)) {
            Form::mark(box);
            box->setFocus();
        }
        return;
    }
    // The workbook branch closes the window only when exce returns true; after a failure the boxes
    // stay filled for another try.
    if (v == Variante::Stampa) {
        stampa();
        close();
    } else if (exce()) {
        close();
    }
}

void Fil05::stampa()
{
    Session& s = session();
    QList<RigaListino> righe;
    // The rows are read before the printer is opened, so a failed read starts no print job.
    if (!attempt([&] { righe = righeListino(*s.dati(), s.postazione); })) return;
    auto device = s.printers.open(QString(), AfterJob::KeepPrinter);
    // Page works on the opened device, which is declared first and so is destroyed after it.
    Page page(*device);
    Reports::VenditeTitolo::stampa(page, righe, s.clock.today(), data1w->text(), data2w->text());
    // The listing function leaves the document open; endDoc finishes it here, and its result feeds
    // the report to the user.
    showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

bool Fil05::exce()
{
    Session& s = session();
    EsitoFoglio e;
    if (!attempt([&] {
            e = Reports::VenditeTitolo::exce(*s.dati(), s.postazione, s.paths.file(kFileVendite), data1w->text(),
                                    data2w->text(), soed->isChecked(), apriFoglio);
        }))
        return false;
    // Two kinds of failure give false: a database error caught by attempt, and an error the
    // workbook step returns in errore, shown here.
    if (e.errore) {
        mostra_msg(*e.errore, Msg::Critical);
        return false;
    }
    return true;
}

void registerFil05(WindowRegistry& registry)
{
    registry.add(u"FIL05"_s, [](Session& s, WindowRegistry& r) { return new Fil05(s, r); });
}
