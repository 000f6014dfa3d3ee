/*
 * Builds the five tab pages of the company window. Each method makes one page as a child of the
 * window, fills it with labelled boxes and returns it, leaving the caller to put it in the tabs.
 * Plain text boxes are mostly not kept in members, so the name given to each one is what
 * identifies it afterwards; changing a name here cuts it off from whoever looks it up. Radio
 * buttons, combo boxes, the SSL check box and the account rows are stored in members, which are
 * therefore not set until the method that makes them has run.
 */
#include "shell/ute07.h"

#include "shell/shellwidgets.h"
#include "ui/formkit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>

// The company window's tab pages: their boxes, frames and tips. The window
// and its steps are in ute07.cpp.

namespace {

const QString kAccountTip = QStringLiteral("Clicca qui e poi premi F3 per cercare un Sottoconto");
const QString kCauseTip = QStringLiteral("Clicca qui e poi premi F3 per selezionare una Aliquota Iva");
// Shared by the password boxes of the mail page and the web page, so that both keep the same
// limit.
const int kPasswordMax = 50;

} // namespace

// Two columns side by side: a form with the company's own data on the left, and a stack of framed
// groups on the right. Both are built first and joined at the end by the page's own layout.
QWidget* Ute07::generalPage()
{
    auto* page = new QWidget(this);
    // Created without a parent. It belongs to nobody until addLayout() hands it to the page's
    // layout below, which also gives the labels made by addRow() their parent widget.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Società"), Form::lineBox(page, QStringLiteral("desutew"), 30));
    // Sixteen characters is the length of a personal Italian fiscal code, and eleven, in the next
    // box, that of a VAT number. Only the length is given here; no validator checks the content.
    form->addRow(QStringLiteral("Codice F."), Form::lineBox(page, QStringLiteral("codfiw"), 16));
    form->addRow(QStringLiteral("Partita IVA"), Form::lineBox(page, QStringLiteral("pivaw"), 11));
    form->addRow(QStringLiteral("Indirizzo"), Form::lineBox(page, QStringLiteral("indirw"), 30));
    form->addRow(QStringLiteral("C.A.P."), Form::lineBox(page, QStringLiteral("capw"), 5));
    form->addRow(QStringLiteral("Città"), Form::lineBox(page, QStringLiteral("cittaw"), 20));
    form->addRow(QStringLiteral("Prov."), Form::lineBox(page, QStringLiteral("provw"), 2));
    // Holds the port number for the SMS program, where 0 means no port and leaves the program out.
    QLineEdit* attiv = Form::lineBox(page, QStringLiteral("attivw"), 20);
    attiv->setToolTip(
        QStringLiteral("Porta impostazione per inviare SMS .Se  impostata a 0 esclude il programma di invio SMS"));
    form->addRow(QStringLiteral("Nr.porta"), attiv);
    // The empty label keeps the first column blank, so the note stands in the field column right
    // under the port box.
    form->addRow(QString(), new QLabel(QStringLiteral("(porta Comm per SMS prenotazioni,0=nessuna porta)"), page));
    form->addRow(QStringLiteral("Note :"), Form::lineBox(page, QStringLiteral("notew")));

    // The boxes of a group are created as children of its frame, because the layout installed on a
    // frame manages only widgets that are children of that frame.
    auto* bank = Form::frame(page, QStringLiteral("Banca:"));
    auto* bankForm = new QFormLayout(bank);
    bankForm->addRow(QStringLiteral("Nome"), Form::lineBox(bank, QStringLiteral("bancaw")));
    bankForm->addRow(QStringLiteral("ABI:"), Form::lineBox(bank, QStringLiteral("abiw")));
    bankForm->addRow(QStringLiteral("CAB:"), Form::lineBox(bank, QStringLiteral("cabw")));
    bankForm->addRow(QStringLiteral("CIN:"), Form::lineBox(bank, QStringLiteral("cinw"), 5));
    bankForm->addRow(QStringLiteral("C/C:"), Form::lineBox(bank, QStringLiteral("contobancariow"), 20));
    auto* phones = Form::frame(page, QStringLiteral("Telefoni:"));
    auto* phoneForm = new QFormLayout(phones);
    phoneForm->addRow(QStringLiteral("1° Numero"), Form::lineBox(phones, QStringLiteral("tel1w")));
    phoneForm->addRow(QStringLiteral("2° Numero"), Form::lineBox(phones, QStringLiteral("tel2w")));
    phoneForm->addRow(QStringLiteral("TeleFax"), Form::lineBox(phones, QStringLiteral("faxw")));
    // According to their tips, this value and the terminal file below are the same for all
    // companies, unlike the other boxes of the page. A change made while editing one company
    // therefore concerns the others too.
    QLineEdit* telfax = Form::lineBox(phones, QStringLiteral("telefonofaxw"), 40);
    telfax->setToolTip(QStringLiteral("Riga \"Tel. ... Fax  ...\" delle fatture A4 precedenti, uguale per tutte le società"));
    phoneForm->addRow(QStringLiteral("Riga Tel./Fax"), telfax);
    QLineEdit* upload = Form::lineBox(phones, QStringLiteral("fileterminaliniw"), 40);
    upload->setToolTip(QStringLiteral("File UPLOAD.D dei terminalini dei trasportatori (vuoto: kv/UPLOAD.D), uguale per tutte le società"));
    phoneForm->addRow(QStringLiteral("File terminalini"), upload);

    auto* right = new QVBoxLayout;
    right->addWidget(bank);
    // Single boxes need no layout of their own here: they are handed to Form::frame() in a list
    // and the frame is added directly.
    right->addWidget(Form::frame(page, QStringLiteral("Codice Iban"), {Form::lineBox(page, QStringLiteral("Ibanw"))}));
    right->addWidget(Form::frame(page, QStringLiteral("Sito Internet"), {Form::lineBox(page, QStringLiteral("sitow"))}));
    right->addWidget(Form::frame(page, QStringLiteral("Posta elettronica"), {Form::lineBox(page, QStringLiteral("emailw"))}));
    right->addWidget(phones);
    // Takes up the spare height, so the frames stay together at the top when the window grows.
    right->addStretch();
    auto* layout = new QHBoxLayout(page);
    // Equal stretch factors share the spare width evenly between the two columns.
    layout->addLayout(form, 1);
    layout->addLayout(right, 1);
    return page;
}

// The accounts grid is generated from a table, one row for each entry, and every row is also
// recorded in accounts_. The method appends without clearing the list, so it must run once for
// each window: a second call would record the ten rows again.
QWidget* Ute07::ledgerPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout;
    // A group or account of two digits, a sub-account of six.
    auto number = [page](const char* name, int digits, const QString& tip) {
        QLineEdit* b = Form::lineBox(page, QString::fromLatin1(name), digits);
        b->setAlignment(Qt::AlignCenter);
        // The digit count selects both width and range: 2 gives 40 pixels and 0 to 99, while 6
        // gives 70 pixels and 0 to 999999.
        b->setFixedWidth(digits >= 6 ? 70 : 40);
        // The box is the validator's parent, so the two are destroyed together. An empty box can
        // still be left by the user, since an integer validator treats empty text as unfinished
        // and not as wrong.
        b->setValidator(new QIntValidator(0, digits >= 6 ? 999999 : 99, b));
        b->setToolTip(tip);
        return b;
    };
    // One row of the grid: its caption and the names of the boxes to create.
    struct Def {
        const char* label;
        // The third name is null for the rows that stop at group and account; the others must be
        // given, because they are turned into boxes without a test.
        const char *gr, *co, *so, *des;
    };
    // The order here is both the order on the screen and the order in accounts_. The names are
    // written out in full because they follow no single pattern, as desbanw and Text1 show.
    static const Def defs[] = {
        {"Banca", "grbanw", "cobanw", "sobanw", "desbanw"},
        {"Cassa", "grcasw", "cocasw", "socasw", "descasw"},
        {"Arr.incassi", "grarrw", "coarrw", "soarrw", "desarrw"},
        {"Arr. Pagam.", "grarfw", "coarfw", "soarfw", "desarfw"},
        {"Conto Ricavi", "grricw", "coricw", "soricw", "Text1"},
        {"Conto Acquisti", "gracqw", "coacqw", "soacqw", "Text2"},
        {"Conto Bolli", "grbolw", "cobolw", "sobolw", "desbolw"},
        {"Conto Trasporti", "grtraw", "cotraw", "sotraw", "destraw"},
        {"Gruppo Clienti", "grcliw", "cocliw", nullptr, "Text8"},
        {"Gruppo Forn.", "grforw", "coforw", nullptr, "Text9"},
    };
    int r = 0;
    for (const Def& d : defs) {
        // A braced list is evaluated from left to right, so the boxes are created as group,
        // account, sub-account and description. Qt's default tab order follows creation, so the
        // Tab key moves along the row in the same way.
        const AccountRow a{number(d.gr, 2, kAccountTip), number(d.co, 2, kAccountTip),
                           d.so ? number(d.so, 6, kAccountTip) : nullptr,
                           Form::shownBox(page, QString::fromLatin1(d.des))};
        grid->addWidget(new QLabel(QString::fromLatin1(d.label), page), r, 0);
        grid->addWidget(a.gruppo, r, 1);
        grid->addWidget(a.conto, r, 2);
        // Without a sub-account column 3 stays empty, and the description remains in column 4 in
        // line with the other rows.
        if (a.sottoconto) grid->addWidget(a.sottoconto, r, 3);
        grid->addWidget(a.descrizione, r, 4);
        // Only the pointers are copied; the widgets still belong to the page.
        accounts_.append(a);
        ++r;
    }
    // The row counter carries on from the loop: after ten accounts r is 10, so the two causes take
    // rows 10 and 11. They are not added to accounts_.
    Form::place(grid, r, 0, QStringLiteral("Causale Inc."), number("cauincw", 2, kCauseTip));
    grid->addWidget(Form::shownBox(page, QStringLiteral("dcauinw")), r, 4);
    ++r;
    Form::place(grid, r, 0, QStringLiteral("Causale Pag."), number("caupagw", 2, kCauseTip));
    grid->addWidget(Form::shownBox(page, QStringLiteral("Text4")), r, 4);
    // The number boxes have a fixed width, so the spare width goes to the descriptions.
    grid->setColumnStretch(4, 1);

    arron = Form::option(page, QStringLiteral("arron"), QStringLiteral("No"));
    arros = Form::option(page, QStringLiteral("arros"), QStringLiteral("Si"));
    DBCombo6 = Form::comboBox(page, QStringLiteral("DBCombo6"));
    DBCombo4 = Form::comboBox(page, QStringLiteral("DBCombo4"));
    DBCombo2 = Form::comboBox(page, QStringLiteral("DBCombo2"));
    auto* side = new QVBoxLayout;
    // Ten characters are enough for a date with a four-digit year and separators, such as
    // 31/12/2030.
    side->addWidget(Form::frame(page, QStringLiteral("Data Scadenza Abb."),
                                {Form::lineBox(page, QStringLiteral("datascadenzaabbw"), 10)}));
    side->addWidget(Form::frame(page, QStringLiteral("Arrotondamento Prezzo Vendita"), {arron, arros}));
    side->addWidget(Form::frame(page, QStringLiteral("Aliquota Iva Trasporti"), {DBCombo6}));
    side->addWidget(Form::frame(page, QStringLiteral("Anno contabile Co.Ge."), {DBCombo4}));
    side->addWidget(Form::frame(page, QStringLiteral("Anno contabile produzione"), {DBCombo2}));
    side->addStretch();
    auto* layout = new QHBoxLayout(page);
    // Of the spare width, three quarters go to the accounts and one quarter to the side column.
    layout->addLayout(grid, 3);
    layout->addLayout(side, 1);
    return page;
}

// Six framed groups in a grid of three rows and two columns. The two print frames differ only in
// captions, names and members, so one lambda builds both.
QWidget* Ute07::otherPage()
{
    auto* page = new QWidget(this);
    auto* destination = Form::frame(page, QStringLiteral("Destinazione merci"));
    auto* destForm = new QFormLayout(destination);
    destForm->addRow(QStringLiteral("Intestazione"), Form::lineBox(destination, QStringLiteral("destw"), 50));
    destForm->addRow(QStringLiteral("Indirizzo"), Form::lineBox(destination, QStringLiteral("dintw"), 50));
    destForm->addRow(QStringLiteral("C.A.P."), Form::lineBox(destination, QStringLiteral("dcapw"), 5));
    destForm->addRow(QStringLiteral("Località"), Form::lineBox(destination, QStringLiteral("dlocw"), 20));
    destForm->addRow(QStringLiteral("Prov."), Form::lineBox(destination, QStringLiteral("dprw"), 2));

    // A print frame: its two layouts and the default printer.
    auto printing = [page](const QString& caption, QRadioButton*& a, const QString& nameA, QRadioButton*& b,
                           const QString& nameB, QComboBox*& printer, const QString& printerName) {
        // The pointers are references to the window's members, so building the frame also sets
        // them. Their earlier value is never read.
        a = Form::option(page, nameA, QStringLiteral("Prt10 - A4"));
        b = Form::option(page, nameB, QStringLiteral("Sprint"));
        printer = Form::comboBox(page, printerName);
        // Radio buttons exclude one another among children of the same parent. This page has three
        // pairs, so each pair needs a frame of its own, or a choice in one would undo the choice
        // in another.
        return Form::frame(page, caption,
                           {a, b, Form::frame(page, QStringLiteral("Impostazione Stampante predefinita "), {printer})},
                           Qt::Vertical);
    };
    QWidget* invoices = printing(QStringLiteral("Stampa Fatture "), p1, QStringLiteral("p1"), p2, QStringLiteral("p2"),
                                 DBCombo1, QStringLiteral("DBCombo1"));
    QWidget* reservations = printing(QStringLiteral("Stampa Prenotazioni/Etichette"), pp1, QStringLiteral("pp1"), pp2,
                                     QStringLiteral("pp2"), DBCombo3, QStringLiteral("DBCombo3"));
    sfat = Form::option(page, QStringLiteral("sfat"), QStringLiteral("Da file Fatture"));
    sven = Form::option(page, QStringLiteral("sven"), QStringLiteral("Da file Vendite"));
    auto* fiscal = Form::frame(page, QStringLiteral("Porta stampante fiscale"));
    DBCombo5 = Form::comboBox(fiscal, QStringLiteral("DBCombo5"));
    auto* fiscalForm = new QFormLayout(fiscal);
    // Added without a label, the combo box spans both columns; the caption of the frame already
    // says what it is for.
    fiscalForm->addRow(DBCombo5);
    // Left as free text because the tip allows two forms, an address alone or an address followed
    // by a colon and a port. A strict address pattern would refuse the second.
    QLineEdit* fiscalAddress = Form::lineBox(fiscal, QStringLiteral("indirizzoIpw"));
    fiscalAddress->setToolTip(QStringLiteral("Indirizzo della stampante fiscale (porta 9101), o indirizzo:porta "
                                             "(127.0.0.1:9102)"));
    fiscalForm->addRow(QStringLiteral("Indirizzo IP"), fiscalAddress);
    auto* titles = Form::frame(page, QStringLiteral("Dati per Creazione Articoli Editoria"));
    // Besides holding a value this box acts as a switch: its tip says that entering the code turns
    // on the automatic calculation of the ISBN.
    QLineEdit* nrfix = Form::lineBox(titles, QStringLiteral("nrfixw"), 4);
    nrfix->setToolTip(QStringLiteral("Inserendo questo codice viene automaticamente attivata la funzione di calcolo "
                                     "automatico del numero ISBN"));
    QLineEdit* nrvar = Form::lineBox(titles, QStringLiteral("nrvarw"), 5);
    nrvar->setValidator(new QIntValidator(0, 99999, nrvar));
    auto* titleForm = new QFormLayout(titles);
    titleForm->addRow(QStringLiteral("XXXX = "), nrfix);
    titleForm->addRow(QStringLiteral("YYY ="), nrvar);
    // The pattern shown has 5 + 4 + 3 = 12 digits, which leaves the thirteenth of an ISBN-13, its
    // check digit, to be calculated.
    titleForm->addRow(new QLabel(QStringLiteral("Formato = 97888-XXXX-YYY"), titles));

    auto* layout = new QGridLayout(page);
    layout->addWidget(destination, 0, 0);
    layout->addWidget(invoices, 0, 1);
    layout->addWidget(Form::frame(page, QStringLiteral("Impostazione file Statistiche"), {sfat, sven}, Qt::Vertical), 1, 0);
    layout->addWidget(reservations, 1, 1);
    layout->addWidget(fiscal, 2, 0);
    layout->addWidget(titles, 2, 1);
    return page;
}

// Mail settings, the text of the phone message and the library update address. The print centre
// boxes are named email1w to email4w; emailw, without a number, is a different box on the general
// page.
QWidget* Ute07::mailPage()
{
    auto* page = new QWidget(this);
    auto* invoices = Form::frame(page, QStringLiteral("Invio Fatture"));
    auto* form = new QFormLayout(invoices);
    form->addRow(QStringLiteral("Server di Posta elettronica"), Form::lineBox(invoices, QStringLiteral("serverw")));
    form->addRow(QStringLiteral("Indirizzo Destinatario"), Form::lineBox(invoices, QStringLiteral("postadw")));
    form->addRow(QStringLiteral("Indirizzo mittente"), Form::lineBox(invoices, QStringLiteral("postamw")));
    QLineEdit* pass = Form::lineBox(invoices, QStringLiteral("passmw"), kPasswordMax);
    // The certified mail password on the web page gets the same call, so both password boxes
    // behave alike.
    passwordBox(pass);
    form->addRow(QStringLiteral("Password"), pass);
    form->addRow(QStringLiteral("Schede novità: Redazione"), Form::lineBox(invoices, QStringLiteral("postaredw"), 50));
    form->addRow(QStringLiteral("Schede novità: Servizio catalogo"), Form::lineBox(invoices, QStringLiteral("postacatw"), 50));
    form->addRow(QStringLiteral("Ordini ai distributori"), Form::lineBox(invoices, QStringLiteral("postaordw"), 50));
    // The print centre's four addresses (the dispatch window mails each of them).
    for (int n = 1; n <= 4; ++n)
        form->addRow(QStringLiteral("Centro stampa %1").arg(n),
                     Form::lineBox(invoices, QStringLiteral("email%1w").arg(n), 50));
    // A form row takes one field, so the box and its hint are joined in a small layout that is
    // added as that field.
    auto* prefix = new QHBoxLayout;
    prefix->addWidget(Form::lineBox(invoices, QStringLiteral("prefifaw"), 4));
    prefix->addWidget(new QLabel(QStringLiteral("(max 4 caratteri) "), invoices));
    form->addRow(QStringLiteral("Prefisso fatture"), prefix);

    auto* sms = Form::frame(page, QStringLiteral("Testo  messaggio telefonino"));
    auto* smsForm = new QGridLayout(sms);
    // The two lines take at most 42 + 72 = 114 characters. In a plain SMS of 160 this leaves 46
    // for the title that goes between them.
    Form::place(smsForm, 0, 0, QStringLiteral("Riga1"), Form::lineBox(sms, QStringLiteral("messa1w"), 42));
    smsForm->addWidget(new QLabel(QStringLiteral("Max 42 caratteri"), sms), 0, 2);
    Form::place(smsForm, 1, 0, QStringLiteral("Riga2"), Form::lineBox(sms, QStringLiteral("messa2w"), 72));
    smsForm->addWidget(new QLabel(QStringLiteral("Max 72 caratteri"), sms), 1, 2);
    // Spans the three columns, so the long text does not widen the column of the labels.
    smsForm->addWidget(new QLabel(QStringLiteral("Combinazione messaggio = Riga1 + titolo testo + Riga2"), sms), 2, 0, 1, 3);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(invoices);
    layout->addWidget(sms);
    layout->addWidget(Form::frame(page, QStringLiteral("Indirizzo Aggiornamento archivio libreria"),
                                  {Form::lineBox(page, QStringLiteral("indagglibw"), 42)}));
    layout->addStretch();
    return page;
}

// The certified mail account in a frame of its own, then eight single boxes arranged by a loop.
QWidget* Ute07::webPage()
{
    auto* page = new QWidget(this);
    auto* pec = Form::frame(page, QStringLiteral("Posta elettronica Certificata"));
    auto* form = new QFormLayout(pec);
    form->addRow(QStringLiteral("Nome"), Form::lineBox(pec, QStringLiteral("miapecw")));
    QLineEdit* pass = Form::lineBox(pec, QStringLiteral("miapasw"), kPasswordMax);
    passwordBox(pass);
    form->addRow(QStringLiteral("Password"), pass);
    form->addRow(QStringLiteral("Server Posta Uscita"), Form::lineBox(pec, QStringLiteral("miaserverw")));
    QLineEdit* port = Form::lineBox(pec, QStringLiteral("miaportaw"), 5);
    // Five characters alone would admit 99999; the validator sets the limit at 65535, the highest
    // TCP port.
    port->setValidator(new QIntValidator(0, 65535, port));
    form->addRow(QStringLiteral("Numero Porta Uscita"), port);
    miassl = Form::checkBox(pec, QStringLiteral("miassl"), QStringLiteral("SSL"));
    form->addRow(miassl);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pec);
    // The single boxes two to a row, so the page fits a small screen.
    auto* boxes = new QGridLayout;
    // Position of the next box, from which row and column are derived: at 2 is row 1, column 0,
    // and at 7, the last, is row 3, column 1.
    int at = 0;
    // All entries must have the same pair type for the list to compile, so a new one needs
    // QStringLiteral for both caption and name. It takes the next free place without other
    // changes.
    for (const auto& [caption, name] : {std::pair{QStringLiteral("Posta elettronica SDI"), QStringLiteral("pecsdiw")},
                                        std::pair{QStringLiteral("Codice SDI"), QStringLiteral("codicesdiw")},
                                        std::pair{QStringLiteral("Partita Iva trasmittente"), QStringLiteral("pivatrasw")},
                                        std::pair{QStringLiteral("Cartella PDF/XML fatture vendita"), QStringLiteral("ccw")},
                                        std::pair{QStringLiteral("Conto corrente postale"), QStringLiteral("contopostalew")},
                                        std::pair{QStringLiteral("Autorizzazione tariffa postale"), QStringLiteral("tariffapostalew")},
                                        std::pair{QStringLiteral("Sito FTP pubblico Arianna"), QStringLiteral("ftpariannaw")},
                                        std::pair{QStringLiteral("Indirizzo del negozio web"), QStringLiteral("indirizzositow")}})
    {
        boxes->addWidget(Form::frame(page, caption, {Form::lineBox(page, name)}), at / 2, at % 2);
        ++at;
    }
    layout->addLayout(boxes);
    layout->addStretch();
    return page;
}
