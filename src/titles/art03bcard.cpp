/*
 * Turns the title shown in the editor into a bar-code label, a PDF card and mails carrying that
 * card. stampa_pdf() is the centre: it gathers the boxes, the adoptions and the company's data,
 * draws the card and leaves its path in `nomefile`. The two mail methods read the path back from
 * that box, so it is the link between making and sending. Database work runs inside `w_.attempt`,
 * and a false result ends the operation.
 */
#include "titles/art03bcard.h"

#include "core/boxvalues.h"
#include "net/curlsmtpclient.h"
#include "print/page.h"
#include "session/session.h"
#include "titles/barcode.h"
#include "titles/titlecard.h"
#include "titles/titlemail.h"
#include "ui/formwindow.h"
#include "ui/registry.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace Titles;

namespace {

const QString kVisualizza = u"La Scheda libro è stata creata, la vuoi visualizzare ? ..."_s;
const QString kInviaScheda = u"Sei sicuro di voler inviare la scheda via E-mail ? ..."_s;
const QString kAncheLibrerie = u"La Vuoi inviare anche a un elenco di Librerie ? ..."_s;

} // namespace

// The mail entry is a factory: each call builds a new client, so two mailings share no client.
TitleCardServices TitleCardServices::system()
{
    return {[] { return std::shared_ptr<SmtpClient>(std::make_shared<CurlSmtpClient>()); },
            [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }};
}

Art03bCard::Art03bCard(Editor editor)
    : QObject(editor.window), e_(std::move(editor)), w_(*e_.window), services_(TitleCardServices::system())
{
    // The card's file shows under the status lines.
    nomefile = new QLineEdit(e_.txtStatus->parentWidget());
    nomefile->setObjectName(u"nomefile"_s);
    nomefile->setReadOnly(true);
    // rowCount() is the first row past the existing ones: a grid with rows 0 to 4 gets the box in
    // row 5. Under any other layout the box is created but not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(e_.txtStatus->parentWidget()->layout()))
        grid->addWidget(nomefile, grid->rowCount(), 1);

    for (QWidget* b : {static_cast<QWidget*>(e_.crea), static_cast<QWidget*>(e_.invia)}) b->setEnabled(true);
    // Enter on the focused button activates it as Space does.
    e_.crea->setAutoDefault(true);
    e_.invia->setAutoDefault(true);
    // The lambda matters: clicked carries a bool, and a direct connection would pass it as `ask`,
    // so a plain button would give false and the offer to show the card would vanish.
    connect(e_.crea, &QPushButton::clicked, this, [this] { stampa_pdf(); });
    connect(e_.invia, &QPushButton::clicked, this, &Art03bCard::inviaMail);
    e_.bar->setEnabled(true);
    connect(e_.bar, &QAction::triggered, this, &Art03bCard::stampa);
}

void Art03bCard::logstato(const QString& text)
{
    const QString line = QLocale::system().toString(w_.session().clock.now().time(), QLocale::ShortFormat)
        + u": "_s + text;
    QPlainTextEdit* box = e_.txtStatus;
    // The whole text is set again, which puts the cursor back at the start; hence the move to the
    // end and the scroll that follow. The first line gets no line break before it.
    box->setPlainText(box->toPlainText().isEmpty() ? line : box->toPlainText() + u"\n"_s + line);
    box->moveCursor(QTextCursor::End);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
}

void Art03bCard::stampa()
{
    const Etichetta label = etichetta(e_.codarw->text());
    std::unique_ptr<PrinterDevice> device = w_.session().printers.open(QString(), AfterJob::KeepPrinter);
    // The page works on the device by reference. Declared after it, the page is destroyed first,
    // so keep this order.
    Page page(*device);
    stampaEtichetta(page, label);
    const PrintReport report = page.endDoc();
    if (!report.ok) w_.mostra_msg(report.error, Msg::Critical, u"Error!"_s);
    else w_.showPrintReport(report, u"Etichetta salvata nel file "_s);
}

bool Art03bCard::stampa_pdf(bool ask)
{
    Session& s = w_.session();
    // This is the session's own copy count, so the 1 stays in force after this method returns.
    s.num_copie = 1;
    logstato(u"Inizio creazione pdf ..."_s);
    const QDate today = s.clock.today();
    // Must run before scheda(), which takes the card's contents from the boxes, so that an empty
    // date is already filled in by then.
    if (e_.datacrew->text().trimmed().isEmpty()) e_.datacrew->setText(today.toString(u"dd/MM/yyyy"_s));

    SchedaTitolo card = e_.scheda();
    card.logo = s.paths.file(u"kv/logo.png");
    const TitleCode code = TitleCode::of(e_.cod_articolo());
    Database* db = s.dati();
    // Without a database the card is still made, lacking adoptions and company data. With one, a
    // failed read stops here, before any file is opened.
    if (db && !w_.attempt([&] {
            card.adozioni = adozioniScheda(*db, code);
            datiSocieta(*db, s.cod_utente, card);
        }))
        return false;

    // A code holds letters and digits; anything else would leave the folder.
    QString name = e_.codarw->text().trimmed();
    // For example, "AB/12.3" becomes "AB_12_3", giving kv/scheda_AB_12_3.pdf.
    name.replace(QRegularExpression(u"[^A-Za-z0-9_-]"_s), u"_"_s);
    const QString file = s.paths.file(u"kv/scheda_"_s + name + u".pdf"_s);
    QDir().mkpath(QFileInfo(file).absolutePath());
    std::unique_ptr<PrinterDevice> device = s.printers.openPdf(file);
    Page page(*device);
    disegnaScheda(page, card, today);
    const PrintReport report = page.endDoc();
    if (!report.ok) {
        w_.mostra_msg(report.error, Msg::Critical, u"Error!"_s);
        return false;
    }
    // Set only after endDoc() reported success, so a failed run leaves the former path in the box.
    nomefile->setText(file);
    // If this marking fails the result is false and sendmail2() sends nothing, although the file
    // exists and `nomefile` already names it.
    if (db && !w_.attempt([&] { segnaTitolo(*db, code, u"P"_s); })) return false;
    if (ask && w_.mostra_msg(kVisualizza, Msg::YesNo) == Msg::AnswerYes && services_.showPdf)
        services_.showPdf(file);
    return true;
}

// No to the first question ends everything. No to the second only skips the shops: sendmail2()
// runs either way, while sendmail3() waits for the hand-back from ali05.
void Art03bCard::inviaMail()
{
    if (w_.mostra_msg(kInviaScheda, Msg::YesNo) != Msg::AnswerYes) return;
    if (w_.mostra_msg(kAncheLibrerie, Msg::YesNo) == Msg::AnswerYes) {
        OpenRequest r;
        // The shops' "Invia" mails them this title's card.
        r.handBack = HandBack(this, [this](const Choice&) { sendmail3(); });
        w_.registry().open(u"ali05"_s, r);
    }
    sendmail2();
}

namespace {

// The account from the session's settings; the mailboxes and the order desk
// from the company's row as it is now.
PostaScheda postaDi(const Session& s, Database& db)
{
    const CompanySettings& st = s.settings;
    // Only a carrier: datiSocieta() fills a whole card record, and just three of its fields are
    // used.
    SchedaTitolo firm;
    datiSocieta(db, s.cod_utente, firm);
    return {st.server_posta, st.utente_posta, st.password_posta, firm.redazione, firm.catalogo, firm.email};
}

} // namespace

void Art03bCard::sendmail2()
{
    // The card made afresh, so the mail carries what the window shows.
    if (!stampa_pdf(false)) return;
    Database* db = w_.session().dati();
    if (!db || !services_.mail) return;
    std::shared_ptr<SmtpClient> client = services_.mail();
    EsitoPosta esito;
    // postaDi() reads the database too, so it belongs inside the attempt together with the
    // sending.
    if (!w_.attempt([&] {
            const PostaScheda posta = postaDi(w_.session(), *db);
            // The leading :: selects the free function; without it the name would find this
            // method, which takes no arguments.
            esito = ::sendmail2(*db, *client, posta, TitleCode::of(e_.cod_articolo()), e_.desarw->text(),
                                nomefile->text());
        }))
        return;
    // The status lines are logged before the outcome is looked at, so the steps of a failed
    // mailing show as well. A success adds no message box.
    for (const QString& line : std::as_const(esito.stato)) logstato(line);
    if (esito.daImpostare)
        w_.mostra_msg(esito.errore, Msg::Exclamation);
    else if (!esito.ok)
        w_.mostra_msg(esito.errore, Msg::Ok, u"Error!"_s);
}

void Art03bCard::sendmail3()
{
    // Unlike sendmail2(), this reuses a card already on disk, even if the boxes have changed
    // since. A new one is made only when no path is set or the file is gone.
    if (nomefile->text().isEmpty() || !QFileInfo::exists(nomefile->text())) {
        if (!stampa_pdf(false)) return;
    }
    Database* db = w_.session().dati();
    if (!db || !services_.mail) return;
    std::shared_ptr<SmtpClient> client = services_.mail();
    EsitoPosta esito;
    if (!w_.attempt([&] {
            const PostaScheda posta = postaDi(w_.session(), *db);
            esito = ::sendmail3(*db, *client, posta, e_.desarw->text(), nomefile->text());
        }))
        return;
    for (const QString& line : std::as_const(esito.stato)) logstato(line);
    if (!esito.ok) w_.mostra_msg(esito.errore, Msg::Ok, u"Error!"_s);
}
