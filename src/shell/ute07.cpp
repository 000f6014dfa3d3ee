/*
 * Edits one company's settings row and carries its choices into the running session. prepare picks
 * the company and calls carica, which clears the window through azzera, reads the row and sets
 * boxes, lists and session settings from it. Handlers wired in the constructor change the session
 * as soon as the operator picks certain choices, while conferma checks the form, builds the
 * columns, stores them and reloads the settings. Passwords travel beside the form: the stored text
 * stays in members, and a flag tells whether a new one was typed.
 */
#include "shell/ute07.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "db/database.h"
#include "db/schema.h"
#include "shell/companies.h"
#include "shell/controldb.h"
#include "shell/printerlist.h"
#include "session/secrets.h"
#include "session/session.h"
#include "session/settings.h"
#include "common/lookups.h"
#include "shell/shellwidgets.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used as placeholder text only, so it does not become the content of a password box and is not
// stored as a password.
const QString kStoredSecret = QStringLiteral("(memorizzata)");

// Gives an invalid QVariant when no row is selected, so conferma can tell no choice from a chosen
// code: it becomes an empty text for codlis and ivatra, and goes on as it is for annoc and annok.
QVariant codeOf(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? QVariant() : combo->currentData();
}

// The expiry date as typed and checked: nullopt when it is no date.
std::optional<QDate> expiryDate(const QLineEdit* box, QDate today)
{
    // ctr_data judges the text and gives it in normalized form, and it is that form which is
    // parsed. A caller may dereference the result only once the text is known to be a date, as
    // conferma does after the checks.
    const CtrData checked = ctr_data(box->text(), today);
    return checked.esito == CtrData::Valida ? parseItalianDate(checked.normalizzata) : std::nullopt;
}

} // namespace

// The order matters: the pages create the boxes, and the binding finds them by object name among
// the window's children, so a box must exist, under the name used in the tables, before the tables
// are walked. The checks, the Enter chains and the connections come later for the same reason,
// since they use the boxes, lists and account rows of the pages.
Ute07::Ute07(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, QStringLiteral("ute07")), form_(new RecordForm(this, QStringLiteral("utenti")))
{
    setWindowTitle(QStringLiteral("Gestione Società"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(generalPage(), QStringLiteral("Dati Generali"));
    SSTab1->addTab(ledgerPage(), QStringLiteral(" Dati Contabilità"));
    SSTab1->addTab(otherPage(), QStringLiteral("Altri Dati"));
    SSTab1->addTab(mailPage(), QStringLiteral("E-Mail"));
    SSTab1->addTab(webPage(), QStringLiteral("WEB"));
    {
        // The archive maintenance's network share of the covers and the
        // title databases its transfer and alignment read.
        auto* page = new QWidget(this);
        auto* maintenance = Form::frame(page, QStringLiteral("Allineamento archivi"));
        auto* maintenanceForm = new QFormLayout(maintenance);
        // The boxes of this page are bound to their columns by the table of texts further down;
        // one added here without a row there would be neither loaded nor stored.
        maintenanceForm->addRow(QStringLiteral("Prefisso rete copertine"), Form::lineBox(maintenance, QStringLiteral("prefissocopw"), 100));
        maintenanceForm->addRow(QStringLiteral("Database trasferimento titoli"), Form::lineBox(maintenance, QStringLiteral("dbtrasfw"), 255));
        maintenanceForm->addRow(QStringLiteral("Database editoria"), Form::lineBox(maintenance, QStringLiteral("dbeditw"), 255));
        QLineEdit* clienti = Form::lineBox(maintenance, QStringLiteral("dbcliw"), 255);
        clienti->setToolTip(QStringLiteral("File del database clienti da importare, relativo alla cartella base (vuoto: clienti.db)"));
        maintenanceForm->addRow(QStringLiteral("Database clienti da importare"), clienti);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(maintenance);
        pageLayout->addStretch();
        SSTab1->addTab(page, QStringLiteral("Archivi"));
    }
    Command4 = Form::button(this, QStringLiteral("Command4"), QStringLiteral("Conferma"), QStringLiteral("Aggiorna dati utente"));
    Command6 = Form::button(this, QStringLiteral("Command6"), QStringLiteral("Uscita"), QStringLiteral("Uscita programma"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(Form::buttonRow({Command4, Command6}));
    resize(820, 560);

    // The boxes and the columns of `utenti` they show and write.
    static const std::pair<const char*, const char*> texts[] = {
        {"desutew", "dscutente"}, {"codfiw", "codfis"},    {"pivaw", "piva"},       {"indirw", "indirizzo"},
        {"capw", "cap"},          {"cittaw", "località"},  {"provw", "pr"},         {"attivw", "attività"},
        {"notew", "note"},        {"bancaw", "banca"},     {"abiw", "abi"},         {"cabw", "cab"},
        {"cinw", "cin"},          {"tel1w", "tel1"},       {"tel2w", "tel2"},       {"faxw", "fax"},
        {"Ibanw", "iban"},        {"sitow", "sito"},       {"emailw", "email"},     {"destw", "dest"},
        {"dintw", "dint"},        {"dcapw", "dcap"},       {"dlocw", "dloc"},       {"dprw", "dpr"},
        {"indirizzoIpw", "indirizzoip"}, {"nrfixw", "nrfix"}, {"serverw", "server"}, {"postadw", "postad"},
        {"postamw", "postam"},    {"postaredw", "postared"}, {"postacatw", "postacat"},    {"postaordw", "postaord"}, {"prefifaw", "prefifa"}, {"messa1w", "messa1"},   {"messa2w", "messa2"},
        {"indagglibw", "indagglib"}, {"miapecw", "miapec"}, {"miaserverw", "miaserver"}, {"pecsdiw", "pecsdi"},
        {"codicesdiw", "codicesdi"}, {"pivatrasw", "piva_trasmittente"},
        {"contopostalew", "conto_postale"},
        {"ftpariannaw", "ftp_arianna"},
        {"indirizzositow", "indirizzo_sito"},
        {"tariffapostalew", "tariffa_postale"},
        {"prefissocopw", "prefisso_rete_copertine"}, {"dbtrasfw", "db_trasferimento"}, {"dbeditw", "db_editoria"},
        {"dbcliw", "db_clienti"},
        {"contobancariow", "conto_bancario"},
        {"email1w", "email1"}, {"email2w", "email2"}, {"email3w", "email3"}, {"email4w", "email4"},
        // The folder of the electronic-invoice files has a column of its own.
        {"ccw", "cartellafe"}};
    // Column names go through fromUtf8 because some carry accents, such as località and attività;
    // read as Latin-1, an accented letter would become two wrong characters and the name would
    // match no column. The box names are plain ASCII.
    for (const auto& [name, column] : texts) form_->add(textField(box(QString::fromLatin1(name)), QString::fromUtf8(column)));
    // Numbers: an empty box stores no number.
    static const std::pair<const char*, const char*> numbers[] = {
        {"grbanw", "grban"}, {"cobanw", "coban"}, {"sobanw", "soban"}, {"grcasw", "grcas"}, {"cocasw", "cocas"},
        {"socasw", "socas"}, {"grarrw", "grarr"}, {"coarrw", "coarr"}, {"soarrw", "soarr"}, {"grarfw", "grarf"},
        {"coarfw", "coarf"}, {"soarfw", "soarf"}, {"grricw", "grric"}, {"coricw", "coric"}, {"soricw", "soric"},
        {"gracqw", "gracq"}, {"coacqw", "coacq"}, {"soacqw", "soacq"}, {"grbolw", "grbol"}, {"cobolw", "cobol"},
        {"sobolw", "sobol"}, {"grtraw", "grtra"}, {"cotraw", "cotra"}, {"sotraw", "sotra"}, {"grcliw", "grcli"},
        {"cocliw", "cocli"}, {"grforw", "grfor"}, {"coforw", "cofor"}, {"cauincw", "cauinc"}, {"caupagw", "caupag"},
        {"nrvarw", "nrvar"}, {"miaportaw", "miaporta"}};
    for (const auto& [name, column] : numbers)
        form_->add(optionalWholeField(box(QString::fromLatin1(name)), QString::fromLatin1(column)));
    form_->add(dateField(box(QStringLiteral("datascadenzaabbw")), QStringLiteral("datascadenzaabb"),
                         session.clock.today(), false));
    form_->addBox(QStringLiteral("annoc"), DBCombo2);

    // The checks of "Conferma", in order.
    form_->checkFilled(QStringLiteral("dscutente"), QStringLiteral("Operazione annullata! :---> SOCIETA' non selzionata !!!"));
    form_->addCheck(QStringLiteral("annoc"), [this] { return DBCombo2->currentText().trimmed().isEmpty(); },
                    QStringLiteral("Operazione annullata! :---> ANNO non impostato !!!"));
    // With destw empty the check passes. With destw filled it fails only if dcapw, dlocw and dprw
    // are all blank, so one of the three is enough to pass.
    form_->addCheck(QStringLiteral("dcap"), [this] {
        const auto empty = [this](const char* name) { return box(QString::fromLatin1(name))->text().trimmed().isEmpty(); };
        return !empty("destw") && empty("dcapw") && empty("dlocw") && empty("dprw");
    }, QStringLiteral("Operazione annullata! :---> INDIRIZZO DI DESTINAZIONE non completo !!!"));
    form_->addCheck(QStringLiteral("datascadenzaabb"), [this] {
        // An empty expiry is today's.
        QLineEdit* expiry = box(QStringLiteral("datascadenzaabbw"));
        const QDate today = this->session().clock.today();
        // The check itself changes the box, so conferma finds a date in it even when the operator
        // left it empty.
        if (expiry->text().trimmed().isEmpty()) expiry->setText(today.toString(QStringLiteral("dd/MM/yyyy")));
        return !expiryDate(expiry, today);
    }, QStringLiteral("La data inserita non è corretta !!!"));
    // Blank passes; otherwise the trimmed text must be eleven digits and nothing else: 01234567890
    // passes, while 1234567890 and IT01234567890 fail.
    form_->addCheck(QStringLiteral("piva_trasmittente"), [this] {
        static const QRegularExpression undici(QStringLiteral("^[0-9]{11}$"));
        const QString v = box(QStringLiteral("pivatrasw"))->text().trimmed();
        return !v.isEmpty() && !undici.match(v).hasMatch();
    }, QStringLiteral("La partita Iva del trasmittente deve essere di 11 cifre !!!"));
    // The outside customer database is named within the installation's folder.
    form_->addCheck(QStringLiteral("db_clienti"), [this] {
        const QString v = box(QStringLiteral("dbcliw"))->text().trimmed();
        const Paths& paths = this->session().paths;
        // The typed name is first turned into a path by map, and that path, not the text, is
        // tested to lie within the installation. Blank is allowed.
        return !v.isEmpty() && !paths.holds(paths.map(v));
    }, QStringLiteral("Il database clienti deve stare nella cartella dell'installazione !!!"));

    // Enter in the first three accounts walks group, account and sub-account,
    // then shows the sub-account's description; F3 or a double click on the
    // group looks the sub-account up.
    for (int i = 0; i < 3; ++i) {
        // Rows are taken by index without testing the size, so the ledger page must have put at
        // least three in accounts_, each of the three with its sub-account box.
        const AccountRow& a = accounts_[i];
        form_->setEntryChain({a.gruppo, a.conto, a.sottoconto});
        form_->onEnter(a.sottoconto, [this, i] { dcont(i); });
        a.gruppo->installEventFilter(this);
    }

    connect(Command4, &QPushButton::clicked, this, &Ute07::conferma);
    connect(Command6, &QPushButton::clicked, this, &Ute07::uscita);

    // Choices that act on the session's settings at once.
    CompanySettings& st = session.settings;
    // These lambdas hold a reference to the session's settings, so the session must outlive this
    // window and the settings object must stay the same one; conferma replaces its content, not
    // the object. setChecked does not emit clicked, so azzera and carica can set the buttons
    // without running them.
    connect(arron, &QRadioButton::clicked, this, [&st] { st.flag_arrot_prezzi = 0; });
    connect(arros, &QRadioButton::clicked, this, [&st] { st.flag_arrot_prezzi = 1; });
    connect(p1, &QRadioButton::clicked, this, [&st] { st.tipo_stampa_fatt = u"1"; });
    connect(p2, &QRadioButton::clicked, this, [&st] { st.tipo_stampa_fatt = u"2"; });
    connect(pp1, &QRadioButton::clicked, this, [&st] { st.tipo_stampa_pren = u"1"; });
    connect(pp2, &QRadioButton::clicked, this, [&st] { st.tipo_stampa_pren = u"2"; });
    connect(sfat, &QRadioButton::clicked, this, [&st] { st.tipo_statistica = u"F"; });
    connect(sven, &QRadioButton::clicked, this, [&st] { st.tipo_statistica = u"V"; });
    // activated is emitted when the user picks a row, not when code changes the current index, so
    // filling the lists and selecting the stored values does not run these handlers. They keep the
    // item's code, which is -1 for a printer added by scegliTesto.
    connect(DBCombo1, &QComboBox::activated, this,
            [this](int i) { this->session().num_stampante1 = qint16(DBCombo1->itemData(i).toInt()); });
    connect(DBCombo3, &QComboBox::activated, this,
            [this](int i) { this->session().num_stampante_def = qint16(DBCombo3->itemData(i).toInt()); });
    connect(DBCombo5, &QComboBox::activated, this,
            [this, &st](int i) { st.porta_stampante_fiscale = DBCombo5->itemData(i).toInt(); });
    connect(DBCombo2, &QComboBox::activated, this, [this](int i) {
        // The year comes from the first four characters of the text shown, not from the item's
        // code: a row beginning with 2024 gives 2024.
        this->session().anno_contabile = qint16(leadingNumber(DBCombo2->itemText(i).left(4)));
    });
    connect(DBCombo6, &QComboBox::activated, this,
            [this, &st](int i) { st.iva_trasporto = DBCombo6->itemData(i).toString(); });
    // A password box keeps the stored secret until something is typed in it.
    connect(box(QStringLiteral("passmw")), &QLineEdit::textEdited, this, [this] { passmTyped_ = true; });
    // textEdited follows the user's editing and not clear(), so azzera does not raise the flag.
    // Typing something and then deleting it leaves the flag raised, so an emptied box counts as an
    // edit.
    connect(box(QStringLiteral("miapasw")), &QLineEdit::textEdited, this, [this] { miapasTyped_ = true; });
}

// Compares each item's code first as a variant and then as text, so the number 3 read from the
// database also finds an item whose code is the text "3". The first match wins. A row added for a
// missing code carries that code as its data, so codeOf gives it back to conferma.
void Ute07::scegliCodice(QComboBox* combo, const QVariant& code, const QString& textIfMissing)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i) == code || combo->itemData(i).toString() == code.toString()) {
            combo->setCurrentIndex(i);
            return;
        }
    combo->addItem(textIfMissing, code);
    combo->setCurrentIndex(combo->count() - 1);
}

// Selects by the text shown, matching it exactly and with its case, because the company's row
// holds a printer's name and not its code.
void Ute07::scegliTesto(QComboBox* combo, const QString& text)
{
    int i = combo->findText(text);
    if (i < 0) {
        // A printer of another workstation: kept as it is.
        combo->addItem(text, -1);
        i = combo->count() - 1;
    }
    combo->setCurrentIndex(i);
}

// The printers come from the workstation and the other lists from the company database, hence the
// two separate steps: if the printers cannot be read a message is shown and the other lists are
// still filled. Without a company database the method ends after the printers.
void Ute07::fillLists()
{
    Session& s = session();
    try {
        QList<MasterItem> printers;
        for (const Shell::ListedPrinter& p : Shell::workstationPrinters(s.paths, s.printers))
            printers.append({p.codice, p.descrizione});
        Form::fillChoices(DBCombo1, printers);
        Form::fillChoices(DBCombo3, printers);
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Archivio delle stampanti non leggibile.\n%1").arg(told(e)),
                   Msg::Critical);
    }
    if (!s.dati()) return;
    attempt([&] {
        Database& db = *s.dati();
        Form::fillChoices(DBCombo5, Shell::codeTexts(db, QStringLiteral("SELECT numero, descrizione FROM porte "
                                                                        "ORDER BY descrizione")));
        const QList<MasterItem> years = yearList(db);
        Form::fillChoices(DBCombo2, years);
        Form::fillChoices(DBCombo4, years);
        Form::fillChoices(DBCombo6, Shell::codeTexts(db, QStringLiteral("SELECT codali, dscaliquo FROM aliquote "
                                                                        "ORDER BY dscaliquo")));
    });
}

// Clears the window before a company is loaded. form_->clear() takes care of what is bound to
// columns; passwords, account descriptions, radio buttons and the SSL box are outside the form and
// are reset one by one.
void Ute07::azzera()
{
    form_->clear();
    for (const char* name : {"passmw", "miapasw"}) {
        box(QString::fromLatin1(name))->clear();
        box(QString::fromLatin1(name))->setPlaceholderText(QString());
    }
    for (const AccountRow& a : std::as_const(accounts_)) a.descrizione->clear();
    for (const char* name : {"dcauinw", "Text4"}) box(QString::fromLatin1(name))->clear();
    for (QRadioButton* r : {arron, arros, p1, p2, pp1, pp2, sfat, sven}) {
        // Qt ignores setChecked(false) on the checked button of an exclusive group, so exclusivity
        // is lifted while the button is switched off and restored straight after.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    miassl->setChecked(false);
    // Both print types start from their first choice and rounding from "No". sfat and sven get no
    // default: with both off, conferma stores an empty statix.
    p1->setChecked(true);
    pp1->setChecked(true);
    arron->setChecked(true);
    session().settings.tipo_stampa_fatt = u"1";
    // The secrets of the company shown before must go: for a new company carica does not set them
    // again, and conferma would hand the old ones to protectedSecret.
    storedPassm_.clear();
    storedMiapas_.clear();
    passmTyped_ = miapasTyped_ = false;
    // The lists are filled here so that carica, which goes on to select the stored values, finds
    // their items in place.
    fillLists();
}

// The code and the flag must be set before carica, which reads both. They are kept in the window,
// so conferma writes the company chosen at opening rather than whatever code the session holds by
// then.
void Ute07::prepare(const OpenRequest& request)
{
    cod_utente_ = session().cod_utente;
    // No company chosen: what is typed becomes a new company.
    nuova_ = request.values.value(QStringLiteral("nuova")).toBool() || cod_utente_ == 0;
    carica();
    SSTab1->setCurrentIndex(0);
    box(QStringLiteral("desutew"))->setFocus();
}

// Reads the company's row and settings before filling any box from them: an error there gives a
// message and ends the loading with the window as azzera left it. For a new company the row is not
// read, found stays empty, and the method ends after the two values of the control database and
// the transport VAT.
void Ute07::carica()
{
    azzera();
    Session& s = session();
    if (!s.dati()) return;
    std::optional<QVariantMap> found;
    std::optional<CompanySettings> settings;
    QString keyMissing;
    try {
        if (!nuova_) found = Shell::loadCompany(*s.dati(), cod_utente_);
        // Settings are read only when the row was found. Text left in keyMissing is shown as a
        // message further down and does not stop the loading.
        if (found)
            settings = loadCompanySettings(*s.dati(), cod_utente_, SecretBox::forInstallation(s.paths), &keyMissing);
    } catch (const std::exception& e) {
        mostra_msg(QString::fromLocal8Bit(e.what()), Msg::Ok, QStringLiteral("Error!"));
        return;
    }
    if (!keyMissing.isEmpty()) mostra_msg(keyMissing, Msg::Critical);
    // The installation's line, the same whatever company is shown.
    try {
        // These two values live in the control database and not in the company's row, so they are
        // read for a new company too. If the file does not exist the step is skipped, and a
        // database error does not stop the rest of the loading.
        if (QFileInfo::exists(s.percorso_client)) {
            auto client = Database::open(s.percorso_client);
            box(QStringLiteral("telefonofaxw"))->setText(Shell::impostazione(*client, Shell::kImpostazioneTelefonoFax));
            box(QStringLiteral("fileterminaliniw"))
                ->setText(Shell::impostazione(*client, Shell::kImpostazioneFileTerminalini));
        }
    } catch (const DbError&) {
        // The line stays empty: the print then shows none.
    }
    CompanySettings& st = s.settings;
    if (!found) {
        // A new company: the transport VAT of the list is the one in use.
        if (!st.iva_trasporto.isBlank()) scegliCodice(DBCombo6, st.iva_trasporto.trimmed(), st.iva_trasporto.trimmed());
        return;
    }
    const QVariantMap& row = *found;
    // text turns NULL, or a column the row lacks, into an empty text. isNull is asked where the
    // two differ: for cartellafe, NULL falls back to the older column, while an empty text is kept
    // as the operator's choice.
    auto text = [&](const QString& column) { return row.value(column).toString(); };
    auto isNull = [&](const QString& column) { return row.value(column).isNull(); };

    s.des_utente = text(QStringLiteral("dscutente"));
    // This comes before the defaults below, which look at what the boxes hold afterwards and fill
    // only those left empty.
    form_->show(row);
    // Older rows kept the folder of the electronic invoices in `cc`.
    if (isNull(QStringLiteral("cartellafe"))) box(QStringLiteral("ccw"))->setText(text(QStringLiteral("cc")).trimmed());
    // The defaults are written into bound boxes, so the next "Conferma" stores them with the row
    // even if the operator does not touch them.
    if (box(QStringLiteral("pecsdiw"))->text().isEmpty())
        box(QStringLiteral("pecsdiw"))->setText(Shell::indirizzoPecSdi());
    if (box(QStringLiteral("codicesdiw"))->text().isEmpty()) box(QStringLiteral("codicesdiw"))->setText(QStringLiteral("0000000"));
    // The company transmits its own electronic invoices unless told otherwise.
    if (box(QStringLiteral("pivatrasw"))->text().trimmed().isEmpty()) {
        // A number of one to eleven digits is padded with zeros on the left up to eleven, the
        // length asked for by the check in the constructor: 1234567890 becomes 01234567890. Any
        // other text is copied unchanged.
        const QString piva = box(QStringLiteral("pivaw"))->text().trimmed();
        static const QRegularExpression cifre(QStringLiteral("^[0-9]{1,11}$"));
        box(QStringLiteral("pivatrasw"))->setText(cifre.match(piva).hasMatch() ? piva.rightJustified(11, u'0') : piva);
    }
    // The stored passwords are never shown: the boxes only say there is one.
    storedPassm_ = text(QStringLiteral("passm"));
    // Both are kept exactly as the row has them, because conferma gives them back to
    // protectedSecret together with what was typed.
    storedMiapas_ = text(QStringLiteral("miapas"));
    if (!storedPassm_.isEmpty()) box(QStringLiteral("passmw"))->setPlaceholderText(kStoredSecret);
    if (!storedMiapas_.isEmpty()) box(QStringLiteral("miapasw"))->setPlaceholderText(kStoredSecret);
    // A blank column leaves the box unchecked, as azzera set it; otherwise only the number 1
    // checks it.
    if (!text(QStringLiteral("miassl")).trimmed().isEmpty())
        miassl->setChecked(leadingNumber(text(QStringLiteral("miassl"))) == 1);

    // The row's value wins. When it is blank, the value already in the session is shown instead,
    // and "Conferma" would then store that one. Trimming serves the search in the list; the
    // session receives the text as stored.
    if (!text(QStringLiteral("ivatra")).trimmed().isEmpty()) st.iva_trasporto = text(QStringLiteral("ivatra"));
    if (!st.iva_trasporto.isBlank()) scegliCodice(DBCombo6, st.iva_trasporto.trimmed(), st.iva_trasporto.trimmed());
    const QString statix = text(QStringLiteral("statix")).trimmed();
    // V selects "Da file Vendite" and any other text that is not blank selects "Da file Fatture".
    // A blank leaves both buttons off and the session's choice unchanged.
    if (!statix.isEmpty()) {
        (statix == u"V" ? sven : sfat)->setChecked(true);
        st.tipo_statistica = statix == u"V" ? u"V" : u"F";
    }
    const QString psf = text(QStringLiteral("psf")).trimmed();
    // psf, and psp after it, are accepted only as 1 or 2; with any other content the button of the
    // first choice, checked by azzera, stays on.
    if (psf == u"1" || psf == u"2") {
        (psf == u"2" ? p2 : p1)->setChecked(true);
        st.tipo_stampa_fatt = psf;
    }
    const QString psp = text(QStringLiteral("psp")).trimmed();
    if (psp == u"1" || psp == u"2") {
        (psp == u"2" ? pp2 : pp1)->setChecked(true);
        st.tipo_stampa_pren = psp;
    }
    if (!text(QStringLiteral("stampaf")).trimmed().isEmpty()) scegliTesto(DBCombo1, text(QStringLiteral("stampaf")).trimmed());
    if (!text(QStringLiteral("stampap")).trimmed().isEmpty()) scegliTesto(DBCombo3, text(QStringLiteral("stampap")).trimmed());
    // The rounding switch has its own column; older rows kept it in `soric`.
    if (!isNull(QStringLiteral("arrotprz")))
        st.flag_arrot_prezzi = row.value(QStringLiteral("arrotprz")).toInt() == 1 ? 1 : 0;
    else if (!isNull(QStringLiteral("soric")))
        st.flag_arrot_prezzi = row.value(QStringLiteral("soric")).toDouble() == 1 ? 1 : 0;
    (st.flag_arrot_prezzi == 1 ? arros : arron)->setChecked(true);
    const QString codlis = text(QStringLiteral("codlis")).trimmed();
    if (!codlis.isEmpty()) {
        // The port's number is also the code of its item, so a stored 3 that the list lacks is
        // added as COM3.
        st.porta_stampante_fiscale = qint32(leadingNumber(codlis));
        scegliCodice(DBCombo5, st.porta_stampante_fiscale, QStringLiteral("COM%1").arg(st.porta_stampante_fiscale));
    }
    if (!isNull(QStringLiteral("annoc"))) scegliCodice(DBCombo2, row.value(QStringLiteral("annoc")), text(QStringLiteral("annoc")));
    if (!isNull(QStringLiteral("annok"))) {
        scegliCodice(DBCombo4, row.value(QStringLiteral("annok")), text(QStringLiteral("annok")));
        s.anno_contabile2 = qint16(row.value(QStringLiteral("annok")).toInt());
    }
    // The ledger settings of the company loaded.
    if (settings) {
        // Only the ledger fields are copied. Assigning the whole object would overwrite the print
        // types, rounding, port and transport VAT worked out above, with their fallbacks for older
        // or blank columns.
        const CompanySettings& l = *settings;
        st.gruppo_clienti = l.gruppo_clienti;
        st.conto_clienti = l.conto_clienti;
        st.gruppo_fornitori = l.gruppo_fornitori;
        st.conto_fornitori = l.conto_fornitori;
        st.gruppo_banca = l.gruppo_banca;
        st.conto_banca = l.conto_banca;
        st.sottoconto_banca = l.sottoconto_banca;
        st.gruppo_cassa = l.gruppo_cassa;
        st.conto_cassa = l.conto_cassa;
        st.sottoconto_cassa = l.sottoconto_cassa;
        st.gruppo_arrot = l.gruppo_arrot;
        st.conto_arrot = l.conto_arrot;
        st.sottoconto_arrot = l.sottoconto_arrot;
        st.causale_incasso = l.causale_incasso;
        st.causale_pagamento = l.causale_pagamento;
        st.gruppo_ricavi = l.gruppo_ricavi;
        st.conto_ricavi = l.conto_ricavi;
        st.sottoconto_ricavi = l.sottoconto_ricavi;
        st.gruppo_bolli = l.gruppo_bolli;
        st.conto_bolli = l.conto_bolli;
        st.sottoconto_bolli = l.sottoconto_bolli;
        st.gruppo_trasporti = l.gruppo_trasporti;
        st.conto_trasporti = l.conto_trasporti;
        st.sottoconto_trasporti = l.sottoconto_trasporti;
    }
}

// The order of the steps matters: the right and the checks, the company's row, the session, then
// the printers and the two values of the control database. A failure up to the saving of the row
// returns with the window open and the session's current company unchanged. After that the company
// counts as saved, and later errors do not undo it.
void Ute07::conferma()
{
    Session& s = session();
    if (!s.dati() || !abilitatoUtenti(*this)) return;
    if (!form_->check()) return;
    const QString name = box(QStringLiteral("desutew"))->text().trimmed();
    QLineEdit* expiry = box(QStringLiteral("datascadenzaabbw"));
    // Dereferenced without a test because form_->check() has just passed the check on the date,
    // which also puts today's date in an empty box.
    const QDate scadenza = *expiryDate(expiry, s.clock.today());
    expiry->setText(scadenza.toString(QStringLiteral("dd/MM/yyyy")));

    // The values of the bound fields are the base. insert replaces a key already present, so the
    // trimmed name, the expiry as a real date and the codes of the lists take the place of what
    // the form gave.
    QVariantMap columns = form_->values();
    columns.insert(QStringLiteral("dscutente"), name);
    columns.insert(QStringLiteral("datascadenzaabb"), scadenza);
    columns.insert(QStringLiteral("stampa"), QStringLiteral(" "));
    columns.insert(QStringLiteral("psf"), p2->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    columns.insert(QStringLiteral("psp"), pp2->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    columns.insert(QStringLiteral("statix"), sven->isChecked()   ? QStringLiteral("V")
                                             : sfat->isChecked() ? QStringLiteral("F")
                                                                 : QString());
    // The names are stored and not the codes, so a printer of another workstation, whose code in
    // the list is -1, comes through the save with its name intact.
    const QString stampante1 = DBCombo1->currentText();
    const QString stampante2 = DBCombo3->currentText();
    columns.insert(QStringLiteral("stampaf"), stampante1);
    columns.insert(QStringLiteral("stampap"), stampante2);
    // `codlis` is the cash register's serial port and nothing else.
    const QVariant port = codeOf(DBCombo5);
    columns.insert(QStringLiteral("codlis"), port.isValid() ? port.toString() : QString());
    columns.insert(QStringLiteral("ivatra"), codeOf(DBCombo6).toString());
    columns.insert(QStringLiteral("arrotprz"), arros->isChecked() ? 1 : 0);
    columns.insert(QStringLiteral("miassl"), miassl->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    columns.insert(QStringLiteral("annoc"), codeOf(DBCombo2));
    columns.insert(QStringLiteral("annok"), codeOf(DBCombo4));

    qint16 saved = 0;
    try {
        // The control database holds the companies' addresses, whose passwords share the key.
        std::unique_ptr<Database> client;
        // Opened before the key is asked for, because forStoring is given both databases with
        // their schemas. client stays null when the file does not exist.
        if (QFileInfo::exists(s.percorso_client)) client = Database::open(s.percorso_client);
        const Schema control = Shell::controlSchema();
        const SecretBox secrets = SecretBox::forStoring(s.paths, {{s.dati(), &s.schema}, {client.get(), &control}});
        // Gives nothing when the box was not edited, and its text, even an empty one, when it was.
        // The box looks blank in both cases, so without the flag a password left alone could not
        // be told from one deleted on purpose.
        auto typed = [this](const char* name, bool edited) {
            return edited ? std::optional<QString>(box(QString::fromLatin1(name))->text()) : std::nullopt;
        };
        columns.insert(QStringLiteral("passm"),
                       Shell::protectedSecret(secrets, storedPassm_, typed("passmw", passmTyped_)));
        columns.insert(QStringLiteral("miapas"),
                       Shell::protectedSecret(secrets, storedMiapas_, typed("miapasw", miapasTyped_)));
        // The company's row is written here for the first time, so an exception while the key is
        // fetched or a password prepared leaves the old row as it was.
        saved = Shell::saveCompany(*s.dati(), s.schema, cod_utente_, nuova_, columns);
    } catch (const DbError& e) {
        showDbError(e);
        return;
    } catch (const std::exception& e) {
        mostra_msg(QString::fromLocal8Bit(e.what()), Msg::Critical);
        return;
    }
    // The company saved is the current one (a new one may have had to take
    // another code than the one proposed).
    s.cod_utente = saved;
    s.des_utente = name;
    s.nome_stampante1 = stampante1;
    s.nome_stampante2 = stampante2;
    // What was confirmed is what the program works with from now on, not
    // only after "Uscita" reloads the main window.
    try {
        QString keyMissing;
        // Read back from the database under the saved code rather than gathered from the boxes.
        // The content is replaced in place, which keeps the reference held by the constructor's
        // lambdas valid; if nothing is found the settings stay as they were.
        if (auto loaded = loadCompanySettings(*s.dati(), saved, SecretBox::forInstallation(s.paths), &keyMissing))
            s.settings = *loaded;
    } catch (const std::exception&) {
        // The settings stay those loaded before; "Uscita" reads them again.
    }
    try {
        // The company's row is already stored, so an error here is only reported and the window
        // still closes. An error while saving the printers also skips the two values below.
        Shell::saveCompanyPrinters(s.paths, s.percorso_client, saved, stampante1, stampante2);
        if (QFileInfo::exists(s.percorso_client)) {
            auto client = Database::open(s.percorso_client);
            Shell::salvaImpostazione(*client, Shell::kImpostazioneTelefonoFax,
                                     box(QStringLiteral("telefonofaxw"))->text().trimmed());
            Shell::salvaImpostazione(*client, Shell::kImpostazioneFileTerminalini,
                                     box(QStringLiteral("fileterminaliniw"))->text().trimmed());
        }
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Stampanti della società non registrate.\n%1").arg(told(e)),
                   Msg::Critical);
    }
    // Must come before close(), so that the form no longer counts as changed when the window goes.
    form_->markSaved();
    close();
    registry().open(QStringLiteral("ute08"));
}

// close() returns false when the window declines to close; the operator then stays here and the
// main window is not reloaded. The result of find is tested because the main window may not be
// open.
void Ute07::uscita()
{
    if (!close()) return;
    if (FormWindow* main = registry().find(QStringLiteral("main"))) main->reload();
}

// Looks the description up from the three codes in the boxes, for the company this window was
// opened on; a code that typedCode cannot give counts as 0. Group and account are narrowed to 32
// bits, the sub-account is not. When no account is found, the description shown stays as it was.
// The row must have a sub-account box, as the three wired in the constructor do.
void Ute07::dcont(int row)
{
    if (!session().dati() || row < 0 || row >= accounts_.size()) return;
    const AccountRow& a = accounts_[row];
    attempt([&] {
        if (auto found = Shell::subAccountDescription(*session().dati(), cod_utente_, qint32(typedCode(a.gruppo->text()).value_or(0)),
                                               qint32(typedCode(a.conto->text()).value_or(0)), typedCode(a.sottoconto->text(), 64).value_or(0)))
            a.descrizione->setText(*found);
    });
}

// Fills the row when a choice is handed back, not when the list opens. The description is written
// here as well, because setText does not act as Enter and so does not lead to dcont.
void Ute07::cercaSottoconto(int row)
{
    // The chart's sub-account list hands the chosen account back to this row.
    OpenRequest request;
    request.handBack = HandBack(this, [this, row](const Choice& c) {
        const AccountRow& a = accounts_[row];
        a.gruppo->setText(c.text(QStringLiteral("gruppo")));
        a.conto->setText(c.text(QStringLiteral("conto")));
        // Read as a 64-bit number, so a long sub-account code is not cut.
        a.sottoconto->setText(QString::number(c.value(QStringLiteral("sottoco")).toLongLong()));
        a.descrizione->setText(c.text(QStringLiteral("descrizione")));
    });
    registry().open(QStringLiteral("pco07a"), request);
}

// Serves the group boxes on which the constructor installed it. Returning true ends the event
// there, so a double click opens the list instead of selecting text in the box. Everything else
// must reach FormWindow, or its own handling of events would stop working in this window.
bool Ute07::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 3 && i < accounts_.size(); ++i) {
        if (watched != accounts_[i].gruppo) continue;
        // The type is tested before the cast, since only a key event may be read as a QKeyEvent.
        const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
        if (f3 || event->type() == QEvent::MouseButtonDblClick) {
            cercaSottoconto(i);
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
