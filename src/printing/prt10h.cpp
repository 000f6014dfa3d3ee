/*
 * Makes the PDF files of waiting invoices and delivery notes for a print centre, then mails them
 * with a report file, in two separate commands. Opening the window reads the waiting ranges and
 * lists from the database and proposes them in the boxes. The first command turns the boxes into a
 * request, runs it with one body for invoices and one for delivery notes, and writes the resulting
 * file names back. The second takes its attachments from those name boxes, so they are what links
 * the two steps.
 */
#include "printing/prt10h.h"

#include "db/listquery.h"
#include "print/page.h"
#include "print/printerdevice.h"
#include "printing/centrebodies.h"
#include "printing/pdfmail.h"
#include "printing/printcentre.h"
#include "printing/prt10.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// A bound that is not set leaves its box empty instead of showing 0, so nothing waiting and number
// 0 look different.
void intervallo(const IntervalloAttesa& i, QLineEdit* da, QLineEdit* a)
{
    da->setText(i.da ? QString::number(*i.da) : QString());
    a->setText(i.a ? QString::number(*i.a) : QString());
}

// Year, number, customer and state of a waiting document.
void colonneAttesa(QTableView* grid)
{
    // Widths in twips, one for each column in the order of the query.
    const QList<int> twips{600, 800, 3300, 600};
    // Bounded by the columns the model really has: with none, as before a query has been run, no
    // width is set, and with three the last width is left out.
    for (int c = 0; c < twips.size() && c < grid->model()->columnCount(); ++c) setListColumnWidth(grid, c, twips[c]);
}

} // namespace

// The models are made here and stay empty until prepare runs their queries. smtp_ is only stored,
// and a client is made from it when mail is sent.
Prt10h::Prt10h(Session& session, WindowRegistry& registry, SmtpClientMaker smtp)
    : FormWindow(session, registry, u"prt10h"_s), smtp_(std::move(smtp))
{
    setWindowTitle(u"Prt10h-Invio Documenti per Posta elettronica a centro stampa"_s);
    Label1 = Form::label(this, u"Label1"_s, u"Invio fatture per e-mail"_s);
    Label4 = Form::label(this, u"Label4"_s, QString());
    lpostad = Form::label(this, u"lpostad"_s, QString());
    vendite = Form::readOnlyGrid(this, u"vendite"_s);
    bollev = Form::readOnlyGrid(this, u"bollev"_s);
    bollec = Form::readOnlyGrid(this, u"bollec"_s);
    fatte_ = new ListModel(this);
    bolte_ = new ListModel(this);
    vendite->setModel(fatte_);
    bollev->setModel(bolte_);
    Annow = Form::lineBox(this, u"Annow"_s);
    f10 = Form::checkBox(this, u"f10"_s, QString());
    ninizw = Form::lineBox(this, u"ninizw"_s);
    nfinew = Form::lineBox(this, u"nfinew"_s);
    v10 = Form::checkBox(this, u"v10"_s, u"Vendita"_s);
    ninizbw = Form::lineBox(this, u"ninizbw"_s);
    nfinebw = Form::lineBox(this, u"nfinebw"_s);
    c10 = Form::checkBox(this, u"c10"_s, u"C.Dep."_s);
    ninizcw = Form::lineBox(this, u"ninizcw"_s);
    nfinecw = Form::lineBox(this, u"nfinecw"_s);
    pdfs = Form::checkBox(this, u"pdfs"_s, u"Invia PDF a:"_s);
    nomefile = Form::lineBox(this, u"nomefile"_s);
    nomefile2 = Form::lineBox(this, u"nomefile2"_s);
    txtStatus = Form::memoBox(this, u"txtStatus"_s);
    txtStatus->setReadOnly(true);
    Command1 = Form::button(this, u"Command1"_s, u"Crea Pdf"_s);
    invia = Form::button(this, u"invia"_s, u"Invia e-mail"_s);
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Esci"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    setCancelButton(Command6);

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 3);
    g->addWidget(Form::label(this, u"Label3"_s, u" Società"_s), 1, 0);
    g->addWidget(Label4, 1, 1, 1, 2);
    g->addWidget(Form::frame(this, u"Fatture da spedire"_s, {vendite}), 2, 0);
    g->addWidget(Form::frame(this, u"DDT Vendita"_s, {bollev}), 2, 1);
    g->addWidget(Form::frame(this, u"DDT Conto Deposito"_s, {bollec}), 2, 2);

    auto* fatture = new QGroupBox(u"Fatture"_s, this);
    auto* gf = new QGridLayout(fatture);
    gf->addWidget(f10, 0, 0);
    Form::place(gf, 0, 1, u"Dal numero"_s, ninizw);
    Form::place(gf, 1, 1, u"Al numero"_s, nfinew);
    auto* ddt = new QGroupBox(u"DDT"_s, this);
    auto* gd = new QGridLayout(ddt);
    gd->addWidget(v10, 0, 0);
    Form::place(gd, 0, 1, u"Dal numero"_s, ninizbw);
    Form::place(gd, 0, 3, u"Al numero"_s, nfinebw);
    gd->addWidget(c10, 1, 0);
    Form::place(gd, 1, 1, u"Dal numero"_s, ninizcw);
    Form::place(gd, 1, 3, u"Al numero"_s, nfinecw);
    auto* righe = new QHBoxLayout;
    righe->addWidget(Form::frame(this, u"Anno"_s, {Annow}));
    righe->addWidget(fatture);
    righe->addWidget(ddt);
    righe->addWidget(Form::frame(this, u"Opzioni"_s, {pdfs, lpostad}));
    g->addLayout(righe, 3, 0, 1, 3);
    g->addWidget(Form::frame(this, u"Percorso/Nome File Fatture"_s, {nomefile}), 4, 0, 1, 3);
    g->addWidget(Form::frame(this, u"Percorso/Nome File DDT"_s, {nomefile2}), 5, 0, 1, 3);
    g->addWidget(txtStatus, 6, 0, 1, 3);
    g->addLayout(Form::buttonRow({Command1, invia, Command6}), 7, 0, 1, 3);
    resize(1300, 690);

    // Sends the key presses of the first-number box through eventFilter before the box handles
    // them itself.
    ninizw->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &Prt10h::creaPdf);
    connect(invia, &QPushButton::clicked, this, &Prt10h::inviaPosta);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

bool Prt10h::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the first invoice number makes the range that one invoice.
    if (watched == ninizw && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad; both must be accepted.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            nfinew->setText(ninizw->text());
            nfinew->setFocus();
            // True ends the handling of the key here, so the box itself does not act on it as
            // well.
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void Prt10h::logstato(const QString& testo)
{
    logstatoIn(txtStatus, session().clock.now().time(), testo);
}

// Can run again on a window already used, so it first empties what an earlier opening left, then
// fills in the proposals, and sets the file name last.
void Prt10h::prepare(const OpenRequest&)
{
    Session& s = session();
    lpostad->clear();
    Label4->setText(s.des_utente.str());
    // The fallback to today's year stays local; the session's accounting year is not touched.
    const qint16 anno = s.anno_contabile != 0 ? s.anno_contabile : qint16(s.clock.today().year());
    Annow->setText(QString::number(anno));
    // Cleared before the reading, so that with no database, or when the reading fails at its
    // start, the boxes show no numbers of an earlier opening.
    for (QLineEdit* b : {ninizw, nfinew, ninizbw, nfinebw, ninizcw, nfinecw, nomefile2}) b->clear();
    txtStatus->clear();
    if (Database* db = s.dati()) {
        attempt([&] {
            // Ranges and lists share one attempt: if the ranges cannot be read, the queries for
            // the lists are not run either.
            const ProposteCentroStampa p = intervalliInAttesa(*db, s.cod_utente);
            intervallo(p.fatture, ninizw, nfinew);
            intervallo(p.ddtVendita, ninizbw, nfinebw);
            intervallo(p.ddtDeposito, ninizcw, nfinecw);
            fatte_->setQuery(*db, kSqlFattureInAttesa, {{u"c"_s, s.cod_utente}}, 0);
            bolte_->setQuery(*db, kSqlDdtInAttesa, {{u"c"_s, s.cod_utente}}, 0);
        });
    }
    // The widths come after the queries, because the columns they apply to belong to the models
    // just filled.
    vedo_ven();
    vedo_bol();
    for (QCheckBox* c : {pdfs, f10, v10, c10}) c->setChecked(true);
    // Has to follow the clearing of txtStatus, since it writes the ready line there.
    setto_pdf();
}

void Prt10h::vedo_ven()
{
    colonneAttesa(vendite);
}

void Prt10h::vedo_bol()
{
    colonneAttesa(bollev);
}

// Proposes the invoice file from the type and number of the document held in the session, not from
// the range boxes.
void Prt10h::setto_pdf()
{
    // The page layer writes the files itself: there is no server to start.
    const Session& s = session();
    nomefile->setText(propostaPdfCentro(s.paths.base(), s.settings.prefisso_file.str(), s.cod_tipo_doc_stampa,
                                        s.num_doc_stampa));
    logstato(kPdfPronto);
}

// Goes from boxes to request to files. A failed reading or a refused request leaves the window
// open for correction, while a refusal from the run itself closes it.
void Prt10h::creaPdf()
{
    Session& s = session();
    Database* db = s.dati();
    if (!db) return;
    CentreRequest r;
    // The members are filled by position and five of them are plain texts, so swapping two would
    // compile and silently exchange the bounds.
    BoxCentroStampa b{Annow->text(), ninizw->text(), nfinew->text(), ninizbw->text(), nfinebw->text(),
                      f10->isChecked(), v10->isChecked()};
    if (!attempt([&] { r = leggiRichiesta(*db, s.cod_utente, b); })) return;
    if (r.refusal) {
        showRefusal(*r.refusal);
        return;
    }
    const RichiestaCentroStampa& richiesta = r.richiesta;
    // Hands the run what it needs from outside: database, folders, clock, a maker of PDF devices
    // and a status writer. The callbacks refer to this window and its session, so they serve only
    // while both exist.
    AmbienteCentro a{*db,
                     s.paths.base(),
                     s.settings.prefisso_file.str(),
                     s.postazione,
                     s.paths.file(kResoconto),
                     [&s] { return s.clock.now(); },
                     [](const QString& f) -> std::unique_ptr<PageDevice> { return PrinterDevice::toPdf(f); },
                     [this](const QString& t) { logstato(t); }};
    // Both bodies are built from this one context, so their status lines end up in the same box as
    // those of the run.
    ContestoCorpi c{s.cod_utente, s.des_utente.str(), s.settings, [this](const QString& t) { logstato(t); }};
    EsitoCentro e;
    if (!attempt([&] { e = eseguiCentroStampa(a, richiesta, corpoFattureCentro(c), corpoDdtCentro(c)); })) return;
    if (e.refusal) {
        showRefusal(*e.refusal);
        close();
        return;
    }
    // The name is replaced only when invoices were asked for and a file name came back; otherwise
    // the proposal stays in the box.
    if (richiesta.fatture && !e.nomefile.isEmpty()) nomefile->setText(e.nomefile);
    if (richiesta.ddt) nomefile2->setText(e.nomefile2);
    // These errors do not stop the command: file names already written to the boxes stay, and each
    // error gets its own message.
    for (const QString& errore : e.errori) mostra_msg(errore, Msg::Critical);
    if (!e.resoconto.errore.isEmpty()) logstato(e.resoconto.errore);
}

// Mails what the name boxes hold at this moment and draws nothing itself, so the files have to be
// there from an earlier creation.
void Prt10h::inviaPosta()
{
    Session& s = session();
    Database* db = s.dati();
    if (!db) return;
    QStringList allegati;
    // Each check box decides whether its file goes along; the report is added in either case. With
    // only f10 ticked the mail has two attachments, the invoices and the report.
    if (f10->isChecked()) allegati << nomefile->text();
    if (v10->isChecked()) allegati << nomefile2->text();
    // The report is attached under the .xlsx extension, though kResoconto gives the .xls name: a
    // path ending in x.xls becomes x.xlsx.
    allegati << s.paths.file(kResoconto).replace(u".xls"_s, u".xlsx"_s);
    txtStatus->clear();
    // Addresses, client and sending share one attempt, so if the addresses cannot be read no
    // client is made and nothing is sent.
    attempt([&] {
        const QStringList indirizzi = indirizziCentroStampa(*db, s.cod_utente);
        const std::shared_ptr<SmtpClient> client = smtp_();
        inviaCentroStampa(*client, s.settings, indirizzi, allegati,
                          oggettoCentroStampa(s.clock.today(), s.des_utente.str()),
                          [this](const QString& t) { logstato(t); });
    });
}
