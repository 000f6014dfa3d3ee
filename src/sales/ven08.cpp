/*
 * Runs the daily closing window: it shows the day's totals, prints them with the closing on the
 * fiscal printer, archives the sales and sends the resulting report to Arianna. The slots take
 * their input from the session and the boxes, leave the database work to functions called from
 * here, and show the outcome. Closing the day and sending an earlier day again share one path: the
 * file name is fixed in nome_file_arianna_, a SlsrptReport is filled, and concludi writes, sends
 * and records it. That member must therefore be set before concludi runs. Everything runs on the
 * window's own thread, so progress has to be painted by hand while a job lasts.
 */
#include "sales/ven08.h"

#include "core/messages.h"
#include "core/paths.h"
#include "db/database.h"
#include "devices/fiscalprinter.h"
#include "net/curlftpclient.h"
#include "sales/dailyclosing.h"
#include "devices/fiscalcommands.h"
#include "sales/fiscalreceipt.h"
#include "session/secrets.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "core/boxvalues.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

const QString kConfermaChiusura = u"Attenzione  !!  Sei sicuro di voler procedere alla chiusura Giornaliera ?"_s;
const QString kConfermaInvio = u"Attenzione  !!  Sei sicuro di voler procedere all'invio dei dati ad Arianna ?"_s;
const QString kRiprova = u"Il file resta nella cartella kv: inviarlo di nuovo con \"Invio a Arianna\"."_s;
// Yes and No with the stop icon, No the default.
constexpr int kYesNoStop = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;
const QString kPattern = u"###,##0.00"_s;

QLineEdit* totalBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// The report takes only the FTP user and the EAN from the settings. Without settings it gets
// nullopt and is still filled and written, so a missing configuration does not stop the closing.
std::optional<SlsrptIdentity> identita(const std::optional<Exchange::ParametriArianna>& p)
{
    if (!p) return std::nullopt;
    return SlsrptIdentity{p->utenza_ftp, p->ean_arianna};
}

} // namespace

// The printer may be null, which sta_Reparti checks before use, and the maker may be empty, which
// concludi treats as a failed transmission. build comes before load because load already writes to
// the widgets.
Ven08::Ven08(Session& session, WindowRegistry& registry, std::shared_ptr<FiscalPrinter> printer, FtpClientMaker ftp)
    : FormWindow(session, registry, u"ven08"_s), printer_(std::move(printer)), ftp_(std::move(ftp))
{
    build();
    load();
}

Ven08::~Ven08() = default;

void Ven08::build()
{
    Frame1 = new QGroupBox(u"Selezione"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    Option1 = new QRadioButton(u"Vendite del giorno"_s, Frame1);
    Option1->setObjectName(u"Option1"_s);
    Option2 = new QRadioButton(u"Giorni precedenti"_s, Frame1);
    Option2->setObjectName(u"Option2"_s);
    dataw = new QLineEdit(Frame1);
    dataw->setObjectName(u"dataw"_s);
    dataw->setMaxLength(10);
    auto* sel = new QGridLayout(Frame1);
    sel->addWidget(Option1, 0, 0, 1, 2);
    sel->addWidget(Option2, 1, 0, 1, 2);
    sel->addWidget(new QLabel(u"Data"_s, Frame1), 2, 0);
    sel->addWidget(dataw, 2, 1);

    const auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Qt lets Enter press an auto-default button in a dialog. With this off, Enter in the date
        // box does not start a closing or a sending.
        b->setAutoDefault(false);
        return b;
    };
    Command5 = button(u"Calcola Totali"_s, "Command5");
    Command2 = button(u"Chiusura "_s, "Command2");
    Command1 = button(u"Invio a Arianna"_s, "Command1");
    Command4 = button(u"Invio+Confermi"_s, "Command4");
    Command3 = button(u"Uscita"_s, "Command3");

    ftot = new QGroupBox(u"Totali"_s, this);
    ftot->setObjectName(u"ftot"_s);
    contaw = totalBox(ftot, "contaw");
    timpw = totalBox(ftot, "timpw");
    copiew = totalBox(ftot, "copiew");
    totaw = totalBox(ftot, "totaw");
    vusatow = totalBox(ftot, "vusatow");
    qusatow = totalBox(ftot, "qusatow");
    abbuoniw = totalBox(ftot, "abbuoniw");
    app18w = totalBox(ftot, "app18w");
    auto* tot = new QGridLayout(ftot);
    const QList<std::pair<QString, QLineEdit*>> totals{
        {u"Totale importo"_s, contaw},     {u"Totale Sconto"_s, timpw},
        {u"Totale copie vendute"_s, copiew}, {u"Totale Importo Scontato"_s, totaw},
        {u"Importo Usato"_s, vusatow},     {u"Quantità Usato"_s, qusatow},
        {u"Totale Abbuoni"_s, abbuoniw},   {u"Totale App18"_s, app18w},
    };
    // Two label and box pairs stand on each row: i / 2 is the row, and the remainder picks columns
    // 0 and 1 or columns 2 and 3. For i = 5, "Quantità Usato", that is row 2, with the label in
    // column 2 and the box in column 3.
    for (int i = 0; i < totals.size(); ++i) {
        tot->addWidget(new QLabel(totals[i].first, ftot), i / 2, (i % 2) * 2);
        tot->addWidget(totals[i].second, i / 2, (i % 2) * 2 + 1);
    }

    Frame2 = new QGroupBox(u"Totale Per Reparto"_s, this);
    Frame2->setObjectName(u"Frame2"_s);
    rep1w = totalBox(Frame2, "rep1w");
    rep2w = totalBox(Frame2, "rep2w");
    rep3w = totalBox(Frame2, "rep3w");
    rep4w = totalBox(Frame2, "rep4w");
    auto* rep = new QGridLayout(Frame2);
    const QList<std::pair<QString, QLineEdit*>> reparti{{u"Reparto 1"_s, rep1w},
                                                        {u"Reparto 2"_s, rep2w},
                                                        {u"Reparto 3 (V.Usato)"_s, rep3w},
                                                        {u"Reparto 4 (A.Usato)"_s, rep4w}};
    for (int i = 0; i < reparti.size(); ++i) {
        rep->addWidget(new QLabel(reparti[i].first, Frame2), i, 0);
        rep->addWidget(reparti[i].second, i, 1);
    }

    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName(u"txtStatus"_s);
    txtStatus->setReadOnly(true);
    Label2 = new QLabel(this);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Label2});
    Label2->setObjectName(u"Label2"_s);
    QFont big = Label2->font();
    big.setBold(true);
    Label2->setFont(big);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {Command5, Command2, Command1, Command4, Command3}) buttons->addWidget(b);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Frame1);
    top->addWidget(Frame2);
    top->addLayout(buttons);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(ftot);
    main->addWidget(Label2);
    main->addWidget(txtStatus, 1);
    resize(760, 560);

    // One connection is enough. The two options share a parent and exclude each other, so a change
    // of either one toggles Option1, and Option2 already has its new state when selezione reads
    // it.
    connect(Option1, &QRadioButton::toggled, this, &Ven08::selezione);
    connect(Command5, &QPushButton::clicked, this, &Ven08::caltot);
    connect(Command2, &QPushButton::clicked, this, &Ven08::sta_Reparti);
    connect(Command1, &QPushButton::clicked, this, &Ven08::invioArianna);
    connect(Command4, &QPushButton::clicked, this, &Ven08::invioConfermi);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

void Ven08::load()
{
    Session& s = session();
    Label2->hide();
    Option1->setChecked(true);
    selezione();
    logstato(u"*** Chiusura Cassa Giornaliera ***"_s);
    logstato(u"Prima di chiudere la Cassa. "_s);
    logstato(u"Inviare i dati ad Arianna... "_s);
    setWindowTitle(u"Gestione Vendite Clienti  "_s + QString::number(s.cod_utente) + u"  "_s + s.des_utente.str()
                   + u"  "_s + QString::number(s.anno_contabile));
    // These two boxes are switched off on their own as well as through the frame, so showTotals
    // has to switch on all three.
    timpw->setEnabled(false);
    totaw->setEnabled(false);
    ftot->setEnabled(false);
    // The days whose report did not reach the service, to be sent again.
    if (Database* db = s.dati()) {
        try {
            for (const QDate& d : giorniNonInviati(*db))
                logstato(u"Dati del "_s + d.toString(u"dd/MM/yyyy"_s)
                         + u" non inviati ad Arianna: usare \"Invio a Arianna\""_s);
        } catch (const DbError&) {
            // A database not yet upgraded has no record of the reports sent.
        }
    }
}

void Ven08::logstato(const QString& text)
{
    txtStatus->appendPlainText(session().clock.now().time().toString(u"HH:mm:ss"_s) + u": "_s + text);
    txtStatus->verticalScrollBar()->setValue(txtStatus->verticalScrollBar()->maximum());
    // Shown as it grows, but a closing of thousands of lines does not wait
    // for a repaint at every line.
    if (!repainted_.isValid() || repainted_.elapsed() >= 50) {
        // repaint draws at once, where an update would wait for the event loop, which a running
        // closing holds up. A line logged 20 ms after the last repaint is added but not drawn
        // here; it appears with the next line past 50 ms, or when control returns to the event
        // loop.
        txtStatus->repaint();
        repainted_.start();
    }
}

// The date box and the sending of a past day go together. The other buttons keep their state,
// since none of their slots reads the date.
void Ven08::selezione()
{
    const bool earlier = Option2->isChecked();
    dataw->setEnabled(earlier);
    Command1->setEnabled(earlier);
}

// Called by both caltot and sta_Reparti, the second of which reads the four department boxes back
// for the printer. Any change to how those texts are shown therefore also changes what is printed.
void Ven08::showTotals(const TotaliGiornata& t)
{
    contaw->setText(t.importo.format(kPattern));
    timpw->setText(t.sconto.format(u"#,###,##0.00"));
    copiew->setText(QString::number(t.copie));
    totaw->setText(t.scontato.format(kPattern));
    vusatow->setText(t.usato.format(kPattern));
    // The quantity is a whole number, turned into a Currency only so that it can take the same
    // pattern as the amounts.
    qusatow->setText(Currency::fromWhole(t.quantitaUsato).format(kPattern));
    abbuoniw->setText(t.abbuoni.format(kPattern));
    app18w->setText(t.app18.format(kPattern));
    const std::array<QString, 4> reparti = testiReparti(t);
    rep1w->setText(reparti[0]);
    rep2w->setText(reparti[1]);
    rep3w->setText(reparti[2]);
    rep4w->setText(reparti[3]);
    timpw->setEnabled(true);
    totaw->setEnabled(true);
    ftot->setEnabled(true);
}

void Ven08::caltot()
{
    Database* db = session().dati();
    if (!db) return;
    // If reading the totals throws, showTotals is not reached and the boxes keep their former
    // figures.
    attempt([&] { showTotals(totaliGiornata(*db, session().cod_utente, session().anno_contabile)); });
}

// Prints the totals and closes the fiscal day, but moves no sales: archiving belongs to
// invioConfermi. The printer is checked before anything is read, so without one the boxes on
// screen do not change.
void Ven08::sta_Reparti()
{
    Session& s = session();
    Database* db = s.dati();
    if (!db) return;
    if (!printer_) {
        mostra_msg(printerNotConnectedMessage(), Msg::Critical);
        return;
    }
    // The totals printed are the day's as they stand now, not what the boxes
    // showed since the last "Calcola Totali".
    TotaliGiornata totals;
    std::optional<CompanyHeader> company;
    // Totals and company header are read in one attempt, so if either fails nothing has been shown
    // or printed yet.
    if (!attempt([&] {
            totals = totaliGiornata(*db, s.cod_utente, s.anno_contabile);
            company = companyHeader(*db, s.cod_utente);
        }))
        return;
    showTotals(totals);
    // The boxes' texts as shown, so paper and screen agree.
    const EsitoChiusuraFiscale e = chiusuraFiscale(atCompanyAddress(*printer_, s), company,
                                                   {rep1w->text(), rep2w->text(), rep3w->text(), rep4w->text()},
                                                   s.nome_operatore_com.str());
    if (!e.chiusuraInviata) mostra_msg(e.messaggio, Msg::Critical);
}

// The label is painted straight away because the caller goes on working without returning to the
// event loop. Each caller hides it again with a scope guard, which covers the early returns and
// exceptions too.
void Ven08::attendere()
{
    Label2->setText(u"Attendere prego...."_s);
    Label2->show();
    Label2->repaint();
}

// Closes the day in a fixed order: confirmation, settings, archiving, then writing and sending.
// Everything that can stop the job without consequences comes before the first sale is moved.
void Ven08::invioConfermi()
{
    Session& s = session();
    Database* db = s.dati();
    if (!db) return;
    // One reading of the clock gives both the file name and the report's day. A closing begun just
    // before midnight and finished after it still carries the date on which it began.
    const QDateTime now = s.clock.now();
    nome_file_arianna_ = s.paths.file(u"kv/"_s + SlsrptReport::fileName(now.date(), now));
    if (mostra_msg(kConfermaChiusura, kYesNoStop, u"Chiusura Giornaliera"_s) != Msg::AnswerYes) return;
    attendere();
    const auto done = qScopeGuard([this] { Label2->hide(); });

    std::optional<Exchange::ParametriArianna> parametri;
    try {
        // A database error ends the method here, before archiving. Settings that are merely absent
        // come back as nullopt and let the closing go on.
        if (!attempt([&] { parametri = Exchange::leggiParametriArianna(*db, SecretBox::forInstallation(s.paths)); })) return;
    } catch (const SecretKeyMissing& e) {
        // Nothing is archived: the day is closed once the key is in place.
        mostra_msg(e.message(), Msg::Critical);
        return;
    }
    if (parametri) logstato(u"File per Arianna impostato... "_s);
    SlsrptReport report(now.date(), now, identita(parametri));
    // The sales moved before an error stay moved, and are reported and sent
    // now: a new closing moves and reports the rest.
    std::optional<DbError> error;
    try {
        const EsitoArchiviazione e = archiviaGiornata(*db, report, [this](const QString& t) { logstato(t); });
        if (e.aperte > 0)
            logstato(u"Vendite non chiuse rimaste nel giorno: "_s + QString::number(e.aperte));
    } catch (const DbError& e) {
        // The error is kept rather than shown, so that no message box holds up the report of the
        // sales already moved. It is shown once concludi is done.
        error = e;
    }
    // Chiusura marks a report filled by this run of archiving, while invioArianna passes Giornata
    // for one rebuilt from the archived day.
    concludi(report, parametri, Copertura::Chiusura);
    if (error) showDbError(*error);
}

// Rebuilds the report of a past day from the archive and sends it. No sales are moved, so unlike
// invioConfermi it can put all the work in one attempt and simply stop at the first error.
void Ven08::invioArianna()
{
    Session& s = session();
    Database* db = s.dati();
    if (!db) return;
    const QDateTime now = s.clock.now();
    const std::optional<QDate> day = typedDate(dataw->text(), now.date());
    // Without a usable date the method ends before the file name is changed or a question is
    // asked.
    if (!day) return;
    nome_file_arianna_ = s.paths.file(u"kv/"_s + SlsrptReport::fileName(*day, now));
    if (mostra_msg(kConfermaInvio, kYesNoStop, u"Invio Dati"_s) != Msg::AnswerYes) return;
    attendere();
    const auto done = qScopeGuard([this] { Label2->hide(); });
    try {
        attempt([&] {
            const std::optional<Exchange::ParametriArianna> parametri =
                Exchange::leggiParametriArianna(*db, SecretBox::forInstallation(s.paths));
            if (parametri) logstato(u"File per Arianna impostato... "_s);
            SlsrptReport report(*day, now, identita(parametri));
            reportGiornoArchiviato(*db, *day, report, [this](const QString& t) { logstato(t); });
            concludi(report, parametri, Copertura::Giornata);
        });
    } catch (const SecretKeyMissing& e) {
        mostra_msg(e.message(), Msg::Critical);
    }
}

// Expects an open database, which both callers check, and the file name already set. Whether
// writing fails, sending fails or all goes well, the outcome is recorded once.
void Ven08::concludi(const SlsrptReport& report, const std::optional<Exchange::ParametriArianna>& parametri,
                     Copertura copertura)
{
    Session& s = session();
    Database& db = *s.dati();
    // Every report is remembered, sent or not, so a day that did not go is
    // listed at the next opening and sent with "Invio a Arianna".
    const auto remember = [&](const EsitoInvio& esito) {
        // Recording has its own attempt, so a database error here does not keep the user from
        // seeing the message about the report itself.
        attempt([&] {
            registraInvio(db, report.day(), QFileInfo(nome_file_arianna_).fileName(), s.clock.now(), esito, copertura);
        });
    };
    QString error;
    // The result is not looked at: if the folder cannot be made, the write below fails and gives
    // the error to show.
    QDir().mkpath(QFileInfo(nome_file_arianna_).absolutePath());
    if (!report.write(nome_file_arianna_, &error)) {
        EsitoInvio unwritten;
        // A file that could not be written is recorded with the same state as a failed
        // transmission.
        unwritten.stato = EsitoInvio::Stato::Trasmissione;
        unwritten.messaggio = u"Impossibile scrivere il file "_s + nome_file_arianna_ + u": "_s + error;
        logstato(unwritten.messaggio);
        remember(unwritten);
        mostra_msg(unwritten.messaggio, Msg::Critical);
        return;
    }
    logstato(u"File preparato...... "_s);

    // Each sending gets its own client, released when the method ends. An empty maker and a maker
    // that returns null both lead to the failure branch.
    std::unique_ptr<FtpClient> ftp = ftp_ ? ftp_() : nullptr;
    EsitoInvio esito;
    if (ftp) {
        esito = via_ftp(*ftp, parametri, nome_file_arianna_, [this](const QString& t) { logstato(t); });
    } else {
        esito.messaggio = u"Trasmissione non riuscita,riprovare .... "_s;
        esito.stato = EsitoInvio::Stato::Trasmissione;
        logstato(esito.messaggio);
    }
    // The outcome is stored before the message box opens, so it does not depend on the user
    // answering the box.
    remember(esito);
    if (!esito.inviato()) {
        QString text = esito.messaggio.trimmed();
        if (!esito.dettaglio.isEmpty()) text += u"\n"_s + esito.dettaglio;
        // The hint about sending again is added only here, where the file exists; the message for
        // an unwritten file leaves it out.
        mostra_msg(text + u"\n"_s + kRiprova, Msg::Critical);
    }
}
