#include "shell/ute07.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "db/database.h"
#include "db/schema.h"
#include "shell/companies.h"
#include "shell/controldb.h"
#include "session/secrets.h"
#include "session/session.h"
#include "session/settings.h"
#include "shell/shellwidgets.h"
#include "ui/entrymanners.h"
#include "ui/registry.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kAccountTip = QStringLiteral("Clicca qui e poi premi F3 per cercare un Sottoconto");
const QString kCauseTip = QStringLiteral("Clicca qui e poi premi F3 per selezionare una Aliquota Iva");
const QString kStoredSecret = QStringLiteral("(memorizzata)");
const int kPasswordMax = 50;

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString numberText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QString();
    return QString::number(qint64(std::llround(v.toDouble())));
}

QVariant numberOf(const QLineEdit* box)
{
    const QString t = box->text().trimmed();
    if (t.isEmpty()) return QVariant();
    return QVariant(qlonglong(t.toLongLong()));
}

QVariant codeOf(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? QVariant() : combo->currentData();
}

QGroupBox* frame(const QString& caption, QWidget* parent)
{
    return new QGroupBox(caption, parent);
}

QRadioButton* option(const QString& caption, const char* name, QWidget* parent)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

QComboBox* list(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

} // namespace

Ute07::Ute07(Session& session, WindowRegistry& registry) : FormWindow(session, registry, QStringLiteral("ute07"))
{
    setWindowTitle(QStringLiteral("Gestione Società"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(generalPage(), QStringLiteral("Dati Generali"));
    SSTab1->addTab(ledgerPage(), QStringLiteral(" Dati Contabilità"));
    SSTab1->addTab(otherPage(), QStringLiteral("Altri Dati"));
    SSTab1->addTab(mailPage(), QStringLiteral("E-Mail"));
    SSTab1->addTab(webPage(), QStringLiteral("WEB"));
    Command4 = new QPushButton(QStringLiteral("Conferma"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setToolTip(QStringLiteral("Aggiorna dati utente"));
    Command6 = new QPushButton(QStringLiteral("Uscita"), this);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setToolTip(QStringLiteral("Uscita programma"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command4);
    buttons->addWidget(Command6);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    resize(820, 560);

    connect(Command4, &QPushButton::clicked, this, &Ute07::conferma);
    connect(Command6, &QPushButton::clicked, this, &Ute07::uscita);

    // Choices that act on the session's settings at once.
    CompanySettings& st = session.settings;
    connect(arron, &QRadioButton::clicked, this, [&st] { st.flag_arrot_prezzi = 0; });
    connect(arros, &QRadioButton::clicked, this, [&st] { st.flag_arrot_prezzi = 1; });
    connect(p1, &QRadioButton::clicked, this, [&st] { st.tipo_stampa_fatt = u"1"; });
    connect(p2, &QRadioButton::clicked, this, [&st] { st.tipo_stampa_fatt = u"2"; });
    connect(pp1, &QRadioButton::clicked, this, [&st] { st.tipo_stampa_pren = u"1"; });
    connect(pp2, &QRadioButton::clicked, this, [&st] { st.tipo_stampa_pren = u"2"; });
    connect(sfat, &QRadioButton::clicked, this, [&st] { st.tipo_statistica = u"F"; });
    connect(sven, &QRadioButton::clicked, this, [&st] { st.tipo_statistica = u"V"; });
    connect(DBCombo1, &QComboBox::activated, this,
            [this](int i) { this->session().num_stampante1 = qint16(DBCombo1->itemData(i).toInt()); });
    connect(DBCombo3, &QComboBox::activated, this,
            [this](int i) { this->session().num_stampante_def = qint16(DBCombo3->itemData(i).toInt()); });
    connect(DBCombo5, &QComboBox::activated, this,
            [this, &st](int i) { st.porta_stampante_fiscale = DBCombo5->itemData(i).toInt(); });
    connect(DBCombo2, &QComboBox::activated, this, [this](int i) {
        this->session().anno_contabile = qint16(leadingNumber(DBCombo2->itemText(i).left(4)));
    });
    connect(DBCombo6, &QComboBox::activated, this,
            [this, &st](int i) { st.iva_trasporto = DBCombo6->itemData(i).toString(); });
    // A password box keeps the stored secret until something is typed in it.
    connect(box(QStringLiteral("passmw")), &QLineEdit::textEdited, this, [this] { passmTyped_ = true; });
    connect(box(QStringLiteral("miapasw")), &QLineEdit::textEdited, this, [this] { miapasTyped_ = true; });
}

QLineEdit* Ute07::addBox(QWidget* parent, const QString& name, const QString& column, int max)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    boxes_.insert(name, b);
    if (!column.isEmpty()) columnOf_.insert(name, column);
    if (max < 0 && !column.isEmpty()) {
        // The box never takes more than the column holds.
        const Table* t = session().schema.table(QStringLiteral("utenti"));
        const Column* c = t ? t->column(column) : nullptr;
        if (c && c->type == ColumnType::Text) max = c->size;
    }
    if (max > 0) b->setMaxLength(max);
    return b;
}

QWidget* Ute07::singleBox(QWidget* page, const QString& caption, const char* name, const char* column)
{
    auto* f = frame(caption, page);
    (new QHBoxLayout(f))->addWidget(addBox(f, QString::fromLatin1(name), QString::fromLatin1(column)));
    return f;
}

QWidget* Ute07::generalPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout;
    auto row = [&](const QString& label, const char* name, const char* column, int max = -1) {
        QLineEdit* b = addBox(page, QString::fromLatin1(name), QString::fromUtf8(column), max);
        form->addRow(label, b);
        return b;
    };
    row(QStringLiteral("Società"), "desutew", "dscutente", 30);
    row(QStringLiteral("Codice F."), "codfiw", "codfis", 16);
    row(QStringLiteral("Partita IVA"), "pivaw", "piva", 11);
    row(QStringLiteral("Indirizzo"), "indirw", "indirizzo", 30);
    row(QStringLiteral("C.A.P."), "capw", "cap", 5);
    row(QStringLiteral("Città"), "cittaw", "località", 20);
    row(QStringLiteral("Prov."), "provw", "pr", 2);
    QLineEdit* attiv = row(QStringLiteral("Nr.porta"), "attivw", "attività", 20);
    attiv->setToolTip(
        QStringLiteral("Porta impostazione per inviare SMS .Se  impostata a 0 esclude il programma di invio SMS"));
    form->addRow(QString(), new QLabel(QStringLiteral("(porta Comm per SMS prenotazioni,0=nessuna porta)"), page));
    row(QStringLiteral("Note :"), "notew", "note");

    auto* bank = frame(QStringLiteral("Banca:"), page);
    auto* bankForm = new QFormLayout(bank);
    bankForm->addRow(QStringLiteral("Nome"), addBox(bank, QStringLiteral("bancaw"), QStringLiteral("banca")));
    bankForm->addRow(QStringLiteral("ABI:"), addBox(bank, QStringLiteral("abiw"), QStringLiteral("abi")));
    bankForm->addRow(QStringLiteral("CAB:"), addBox(bank, QStringLiteral("cabw"), QStringLiteral("cab")));
    bankForm->addRow(QStringLiteral("CIN:"), addBox(bank, QStringLiteral("cinw"), QStringLiteral("cin"), 5));
    auto single = [&](const QString& caption, const char* name, const char* column) {
        return singleBox(page, caption, name, column);
    };
    auto* phones = frame(QStringLiteral("Telefoni:"), page);
    auto* phoneForm = new QFormLayout(phones);
    phoneForm->addRow(QStringLiteral("1° Numero"), addBox(phones, QStringLiteral("tel1w"), QStringLiteral("tel1")));
    phoneForm->addRow(QStringLiteral("2° Numero"), addBox(phones, QStringLiteral("tel2w"), QStringLiteral("tel2")));
    phoneForm->addRow(QStringLiteral("TeleFax"), addBox(phones, QStringLiteral("faxw"), QStringLiteral("fax")));

    auto* right = new QVBoxLayout;
    right->addWidget(bank);
    right->addWidget(single(QStringLiteral("Codice Iban"), "Ibanw", "iban"));
    right->addWidget(single(QStringLiteral("Sito Internet"), "sitow", "sito"));
    right->addWidget(single(QStringLiteral("Posta elettronica"), "emailw", "email"));
    right->addWidget(phones);
    right->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(form, 1);
    layout->addLayout(right, 1);
    return page;
}

QWidget* Ute07::ledgerPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout;
    auto number = [&](const char* name, const char* column, int digits, const QString& tip) {
        QLineEdit* b = addBox(page, QString::fromLatin1(name), QString::fromLatin1(column), digits);
        b->setAlignment(Qt::AlignCenter);
        b->setFixedWidth(digits >= 6 ? 70 : 40);
        b->setValidator(new QIntValidator(0, digits >= 6 ? 999999 : 99, b));
        b->setToolTip(tip);
        numeric_.append(b);
        return b;
    };
    auto description = [&](const char* name, int max = -1) {
        QLineEdit* b = addBox(page, QString::fromLatin1(name), QString(), max);
        b->setReadOnly(true);
        return b;
    };
    struct Def {
        const char* label;
        const char *gr, *co, *so, *des;
        const char *colGr, *colCo, *colSo;
    };
    static const Def defs[] = {
        {"Banca", "grbanw", "cobanw", "sobanw", "desbanw", "grban", "coban", "soban"},
        {"Cassa", "grcasw", "cocasw", "socasw", "descasw", "grcas", "cocas", "socas"},
        {"Arr.incassi", "grarrw", "coarrw", "soarrw", "desarrw", "grarr", "coarr", "soarr"},
        {"Arr. Pagam.", "grarfw", "coarfw", "soarfw", "desarfw", "grarf", "coarf", "soarf"},
        {"Conto Ricavi", "grricw", "coricw", "soricw", "Text1", "grric", "coric", "soric"},
        {"Conto Acquisti", "gracqw", "coacqw", "soacqw", "Text2", "gracq", "coacq", "soacq"},
        {"Conto Bolli", "grbolw", "cobolw", "sobolw", "desbolw", "grbol", "cobol", "sobol"},
        {"Conto Trasporti", "grtraw", "cotraw", "sotraw", "destraw", "grtra", "cotra", "sotra"},
        {"Gruppo Clienti", "grcliw", "cocliw", nullptr, "Text8", "grcli", "cocli", nullptr},
        {"Gruppo Forn.", "grforw", "coforw", nullptr, "Text9", "grfor", "cofor", nullptr},
    };
    int r = 0;
    for (const Def& d : defs) {
        AccountRow a;
        a.label = QString::fromLatin1(d.label);
        a.gruppo = number(d.gr, d.colGr, 2, kAccountTip);
        a.conto = number(d.co, d.colCo, 2, kAccountTip);
        a.sottoconto = d.so ? number(d.so, d.colSo, 6, kAccountTip) : nullptr;
        a.descrizione = description(d.des);
        a.colGruppo = QString::fromLatin1(d.colGr);
        a.colConto = QString::fromLatin1(d.colCo);
        if (d.colSo) a.colSottoconto = QString::fromLatin1(d.colSo);
        grid->addWidget(new QLabel(a.label, page), r, 0);
        grid->addWidget(a.gruppo, r, 1);
        grid->addWidget(a.conto, r, 2);
        if (a.sottoconto) grid->addWidget(a.sottoconto, r, 3);
        grid->addWidget(a.descrizione, r, 4);
        accounts_.append(a);
        ++r;
    }
    for (int i = 0; i < 3; ++i) {
        const AccountRow& a = accounts_[i];
        for (QLineEdit* b : {a.gruppo, a.conto, a.sottoconto}) EntryManners::setOwnEnter(b);
        connect(a.gruppo, &QLineEdit::returnPressed, a.conto, qOverload<>(&QWidget::setFocus));
        connect(a.conto, &QLineEdit::returnPressed, a.sottoconto, qOverload<>(&QWidget::setFocus));
        connect(a.sottoconto, &QLineEdit::returnPressed, this, [this, i] { dcont(i); });
        a.gruppo->installEventFilter(this);
    }
    grid->addWidget(new QLabel(QStringLiteral("Causale Inc."), page), r, 0);
    grid->addWidget(number("cauincw", "cauinc", 2, kCauseTip), r, 1);
    grid->addWidget(description("dcauinw", 20), r, 4);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("Causale Pag."), page), r, 0);
    grid->addWidget(number("caupagw", "caupag", 2, kCauseTip), r, 1);
    grid->addWidget(description("Text4", 20), r, 4);
    grid->setColumnStretch(4, 1);

    auto* expiry = frame(QStringLiteral("Data Scadenza Abb."), page);
    (new QHBoxLayout(expiry))->addWidget(addBox(expiry, QStringLiteral("datascadenzaabbw"), QString(), 10));
    auto* rounding = frame(QStringLiteral("Arrotondamento Prezzo Vendita"), page);
    arron = option(QStringLiteral("No"), "arron", rounding);
    arros = option(QStringLiteral("Si"), "arros", rounding);
    auto* roundingLayout = new QHBoxLayout(rounding);
    roundingLayout->addWidget(arron);
    roundingLayout->addWidget(arros);
    auto* vat = frame(QStringLiteral("Aliquota Iva Trasporti"), page);
    DBCombo6 = list("DBCombo6", vat);
    (new QHBoxLayout(vat))->addWidget(DBCombo6);
    auto* ledgerYear = frame(QStringLiteral("Anno contabile Co.Ge."), page);
    DBCombo4 = list("DBCombo4", ledgerYear);
    (new QHBoxLayout(ledgerYear))->addWidget(DBCombo4);
    auto* stockYear = frame(QStringLiteral("Anno contabile produzione"), page);
    DBCombo2 = list("DBCombo2", stockYear);
    (new QHBoxLayout(stockYear))->addWidget(DBCombo2);

    auto* side = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(expiry), static_cast<QWidget*>(rounding), static_cast<QWidget*>(vat),
                       static_cast<QWidget*>(ledgerYear), static_cast<QWidget*>(stockYear)})
        side->addWidget(w);
    side->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(grid, 3);
    layout->addLayout(side, 1);
    return page;
}

QWidget* Ute07::otherPage()
{
    auto* page = new QWidget(this);
    auto* destination = frame(QStringLiteral("Destinazione merci"), page);
    auto* destForm = new QFormLayout(destination);
    destForm->addRow(QStringLiteral("Intestazione"), addBox(destination, QStringLiteral("destw"), QStringLiteral("dest"), 50));
    destForm->addRow(QStringLiteral("Indirizzo"), addBox(destination, QStringLiteral("dintw"), QStringLiteral("dint"), 50));
    destForm->addRow(QStringLiteral("C.A.P."), addBox(destination, QStringLiteral("dcapw"), QStringLiteral("dcap"), 5));
    destForm->addRow(QStringLiteral("Località"), addBox(destination, QStringLiteral("dlocw"), QStringLiteral("dloc"), 20));
    destForm->addRow(QStringLiteral("Prov."), addBox(destination, QStringLiteral("dprw"), QStringLiteral("dpr"), 2));

    // A print frame: its two layouts and the default printer.
    auto printing = [&](const QString& caption, QRadioButton*& a, const char* nameA, QRadioButton*& b,
                        const char* nameB, QComboBox*& printer, const char* printerName) {
        auto* f = frame(caption, page);
        a = option(QStringLiteral("Prt10 - A4"), nameA, f);
        b = option(QStringLiteral("Sprint"), nameB, f);
        auto* inner = frame(QStringLiteral("Impostazione Stampante predefinita "), f);
        printer = list(printerName, inner);
        (new QHBoxLayout(inner))->addWidget(printer);
        auto* l = new QVBoxLayout(f);
        l->addWidget(a);
        l->addWidget(b);
        l->addWidget(inner);
        return f;
    };
    QWidget* invoices = printing(QStringLiteral("Stampa Fatture "), p1, "p1", p2, "p2", DBCombo1, "DBCombo1");
    QWidget* reservations =
        printing(QStringLiteral("Stampa Prenotazioni/Etichette"), pp1, "pp1", pp2, "pp2", DBCombo3, "DBCombo3");
    auto* statistics = frame(QStringLiteral("Impostazione file Statistiche"), page);
    sfat = option(QStringLiteral("Da file Fatture"), "sfat", statistics);
    sven = option(QStringLiteral("Da file Vendite"), "sven", statistics);
    auto* statLayout = new QVBoxLayout(statistics);
    statLayout->addWidget(sfat);
    statLayout->addWidget(sven);
    auto* fiscal = frame(QStringLiteral("Porta stampante fiscale"), page);
    DBCombo5 = list("DBCombo5", fiscal);
    auto* fiscalForm = new QFormLayout(fiscal);
    fiscalForm->addRow(DBCombo5);
    fiscalForm->addRow(QStringLiteral("Indirizzo IP"), addBox(fiscal, QStringLiteral("indirizzoIpw"), QStringLiteral("indirizzoip")));
    auto* titles = frame(QStringLiteral("Dati per Creazione Articoli Editoria"), page);
    auto* titleForm = new QFormLayout(titles);
    QLineEdit* nrfix = addBox(titles, QStringLiteral("nrfixw"), QStringLiteral("nrfix"), 4);
    nrfix->setToolTip(QStringLiteral("Inserendo questo codice viene automaticamente attivata la funzione di calcolo "
                                     "automatico del numero ISBN"));
    QLineEdit* nrvar = addBox(titles, QStringLiteral("nrvarw"), QStringLiteral("nrvar"), 5);
    nrvar->setValidator(new QIntValidator(0, 99999, nrvar));
    numeric_.append(nrvar);
    titleForm->addRow(QStringLiteral("XXXX = "), nrfix);
    titleForm->addRow(QStringLiteral("YYY ="), nrvar);
    titleForm->addRow(new QLabel(QStringLiteral("Formato = 97888-XXXX-YYY"), titles));

    auto* layout = new QGridLayout(page);
    layout->addWidget(destination, 0, 0);
    layout->addWidget(invoices, 0, 1);
    layout->addWidget(statistics, 1, 0);
    layout->addWidget(reservations, 1, 1);
    layout->addWidget(fiscal, 2, 0);
    layout->addWidget(titles, 2, 1);
    return page;
}

QWidget* Ute07::mailPage()
{
    auto* page = new QWidget(this);
    auto* invoices = frame(QStringLiteral("Invio Fatture"), page);
    auto* form = new QFormLayout(invoices);
    form->addRow(QStringLiteral("Server di Posta elettronica"), addBox(invoices, QStringLiteral("serverw"), QStringLiteral("server")));
    form->addRow(QStringLiteral("Indirizzo Destinatario"), addBox(invoices, QStringLiteral("postadw"), QStringLiteral("postad")));
    form->addRow(QStringLiteral("Indirizzo mittente"), addBox(invoices, QStringLiteral("postamw"), QStringLiteral("postam")));
    QLineEdit* pass = addBox(invoices, QStringLiteral("passmw"), QString(), kPasswordMax);
    passwordBox(pass);
    form->addRow(QStringLiteral("Password"), pass);
    auto* prefix = new QHBoxLayout;
    prefix->addWidget(addBox(invoices, QStringLiteral("prefifaw"), QStringLiteral("prefifa"), 4));
    prefix->addWidget(new QLabel(QStringLiteral("(max 4 caratteri) "), invoices));
    form->addRow(QStringLiteral("Prefisso fatture"), prefix);

    auto* sms = frame(QStringLiteral("Testo  messaggio telefonino"), page);
    auto* smsForm = new QGridLayout(sms);
    smsForm->addWidget(new QLabel(QStringLiteral("Riga1"), sms), 0, 0);
    smsForm->addWidget(addBox(sms, QStringLiteral("messa1w"), QStringLiteral("messa1"), 42), 0, 1);
    smsForm->addWidget(new QLabel(QStringLiteral("Max 42 caratteri"), sms), 0, 2);
    smsForm->addWidget(new QLabel(QStringLiteral("Riga2"), sms), 1, 0);
    smsForm->addWidget(addBox(sms, QStringLiteral("messa2w"), QStringLiteral("messa2"), 72), 1, 1);
    smsForm->addWidget(new QLabel(QStringLiteral("Max 72 caratteri"), sms), 1, 2);
    smsForm->addWidget(new QLabel(QStringLiteral("Combinazione messaggio = Riga1 + titolo testo + Riga2"), sms), 2, 0, 1, 3);
    auto* library = frame(QStringLiteral("Indirizzo Aggiornamento archivio libreria"), page);
    (new QHBoxLayout(library))->addWidget(addBox(library, QStringLiteral("indagglibw"), QStringLiteral("indagglib"), 42));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(invoices);
    layout->addWidget(sms);
    layout->addWidget(library);
    layout->addStretch();
    return page;
}

QWidget* Ute07::webPage()
{
    auto* page = new QWidget(this);
    auto* pec = frame(QStringLiteral("Posta elettronica Certificata"), page);
    auto* form = new QFormLayout(pec);
    form->addRow(QStringLiteral("Nome"), addBox(pec, QStringLiteral("miapecw"), QStringLiteral("miapec")));
    QLineEdit* pass = addBox(pec, QStringLiteral("miapasw"), QString(), kPasswordMax);
    passwordBox(pass);
    form->addRow(QStringLiteral("Password"), pass);
    form->addRow(QStringLiteral("Server Posta Uscita"), addBox(pec, QStringLiteral("miaserverw"), QStringLiteral("miaserver")));
    QLineEdit* port = addBox(pec, QStringLiteral("miaportaw"), QStringLiteral("miaporta"), 5);
    port->setValidator(new QIntValidator(0, 65535, port));
    numeric_.append(port);
    form->addRow(QStringLiteral("Numero Porta Uscita"), port);
    miassl = new QCheckBox(QStringLiteral("SSL"), pec);
    miassl->setObjectName(QStringLiteral("miassl"));
    form->addRow(miassl);
    auto single = [&](const QString& caption, const char* name, const char* column) {
        return singleBox(page, caption, name, column);
    };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pec);
    layout->addWidget(single(QStringLiteral("Posta elettronica SDI"), "pecsdiw", "pecsdi"));
    layout->addWidget(single(QStringLiteral("Codice SDI"), "codicesdiw", "codicesdi"));
    // The folder of the electronic-invoice files has a column of its own.
    layout->addWidget(single(QStringLiteral("Cartella PDF/XML fatture vendita"), "ccw", "cartellafe"));
    layout->addStretch();
    return page;
}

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

void Ute07::fillLists()
{
    auto fill = [](QComboBox* combo, const QList<CodeText>& rows) {
        combo->clear();
        for (const CodeText& r : rows) combo->addItem(r.text, r.code);
        combo->setCurrentIndex(-1);
    };
    Session& s = session();
    try {
        const QList<CodeText> printers = workstationPrinters(s.paths);
        fill(DBCombo1, printers);
        fill(DBCombo3, printers);
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Archivio delle stampanti non leggibile.\n%1").arg(e.driverText()),
                   Msg::Critical);
    }
    if (!s.dati()) return;
    try {
        Database& db = *s.dati();
        fill(DBCombo5, codeTexts(db, QStringLiteral("SELECT numero, descrizione FROM porte ORDER BY descrizione")));
        const QList<CodeText> years = codeTexts(db, QStringLiteral("SELECT anno, anno FROM anni ORDER BY anno"));
        fill(DBCombo2, years);
        fill(DBCombo4, years);
        fill(DBCombo6, codeTexts(db, QStringLiteral("SELECT codali, dscaliquo FROM aliquote ORDER BY dscaliquo")));
    } catch (const DbError& e) {
        mostra_msg(e.fullText(), Msg::Ok, QStringLiteral("Error!"));
    }
}

void Ute07::azzera()
{
    for (QLineEdit* b : std::as_const(boxes_)) {
        b->clear();
        clearField(b);
        b->setPlaceholderText(QString());
    }
    for (QRadioButton* r : {arron, arros, p1, p2, pp1, pp2, sfat, sven}) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    miassl->setChecked(false);
    p1->setChecked(true);
    pp1->setChecked(true);
    arron->setChecked(true);
    session().settings.tipo_stampa_fatt = u"1";
    storedPassm_.clear();
    storedMiapas_.clear();
    passmTyped_ = miapasTyped_ = false;
    fillLists();
}

void Ute07::prepare(const OpenRequest& request)
{
    cod_utente_ = session().cod_utente;
    // No company chosen: what is typed becomes a new company.
    nuova_ = request.values.value(QStringLiteral("nuova")).toBool() || cod_utente_ == 0;
    carica();
    SSTab1->setCurrentIndex(0);
    box(QStringLiteral("desutew"))->setFocus();
}

void Ute07::carica()
{
    azzera();
    Session& s = session();
    if (!s.dati()) return;
    std::optional<QVariantMap> found;
    std::optional<CompanySettings> settings;
    QString keyMissing;
    try {
        if (!nuova_) found = loadCompany(*s.dati(), cod_utente_);
        if (found)
            settings = loadCompanySettings(*s.dati(), cod_utente_, SecretBox::forInstallation(s.paths), &keyMissing);
    } catch (const std::exception& e) {
        mostra_msg(QString::fromLocal8Bit(e.what()), Msg::Ok, QStringLiteral("Error!"));
        return;
    }
    if (!keyMissing.isEmpty()) mostra_msg(keyMissing, Msg::Critical);
    CompanySettings& st = s.settings;
    if (!found) {
        // A new company: the transport VAT of the list is the one in use.
        if (!st.iva_trasporto.isBlank()) scegliCodice(DBCombo6, st.iva_trasporto.trimmed(), st.iva_trasporto.trimmed());
        return;
    }
    const QVariantMap& row = *found;
    auto text = [&](const QString& column) { return row.value(column).toString(); };
    auto isNull = [&](const QString& column) { return row.value(column).isNull(); };

    s.des_utente = text(QStringLiteral("dscutente"));
    for (auto it = columnOf_.cbegin(); it != columnOf_.cend(); ++it) {
        QLineEdit* b = boxes_.value(it.key());
        b->setText(numeric_.contains(b) ? numberText(row.value(it.value())) : text(it.value()));
    }
    // Older rows kept the folder of the electronic invoices in `cc`.
    if (isNull(QStringLiteral("cartellafe"))) box(QStringLiteral("ccw"))->setText(text(QStringLiteral("cc")).trimmed());
    box(QStringLiteral("datascadenzaabbw"))->setText(dateText(row.value(QStringLiteral("datascadenzaabb")).toDate()));
    if (box(QStringLiteral("pecsdiw"))->text().isEmpty()) box(QStringLiteral("pecsdiw"))->setText(indirizzoPecSdi());
    if (box(QStringLiteral("codicesdiw"))->text().isEmpty()) box(QStringLiteral("codicesdiw"))->setText(QStringLiteral("0000000"));
    // The stored passwords are never shown: the boxes only say there is one.
    storedPassm_ = text(QStringLiteral("passm"));
    storedMiapas_ = text(QStringLiteral("miapas"));
    if (!storedPassm_.isEmpty()) box(QStringLiteral("passmw"))->setPlaceholderText(kStoredSecret);
    if (!storedMiapas_.isEmpty()) box(QStringLiteral("miapasw"))->setPlaceholderText(kStoredSecret);
    if (!text(QStringLiteral("miassl")).trimmed().isEmpty())
        miassl->setChecked(leadingNumber(text(QStringLiteral("miassl"))) == 1);

    if (!text(QStringLiteral("ivatra")).trimmed().isEmpty()) st.iva_trasporto = text(QStringLiteral("ivatra"));
    if (!st.iva_trasporto.isBlank()) scegliCodice(DBCombo6, st.iva_trasporto.trimmed(), st.iva_trasporto.trimmed());
    const QString statix = text(QStringLiteral("statix")).trimmed();
    if (!statix.isEmpty()) {
        (statix == u"V" ? sven : sfat)->setChecked(true);
        st.tipo_statistica = statix == u"V" ? u"V" : u"F";
    }
    const QString psf = text(QStringLiteral("psf")).trimmed();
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

bool Ute07::rifiuta(QWidget* field, const QString& message)
{
    mostra_msg(message, Msg::Critical);
    for (int i = 0; i < SSTab1->count(); ++i)
        if (SSTab1->widget(i)->isAncestorOf(field)) SSTab1->setCurrentIndex(i);
    paintField(field, Qt::yellow);
    field->setFocus();
    return false;
}

void Ute07::conferma()
{
    Session& s = session();
    if (!s.dati() || !abilitatoUtenti(*this)) return;
    for (QLineEdit* b : std::as_const(boxes_)) clearField(b);
    clearField(DBCombo2);
    auto t = [this](const char* name) { return box(QString::fromLatin1(name))->text(); };
    const QString name = t("desutew").trimmed();
    if (name.isEmpty()) {
        rifiuta(box(QStringLiteral("desutew")), QStringLiteral("Operazione annullata! :---> SOCIETA' non selzionata !!!"));
        return;
    }
    if (DBCombo2->currentText().trimmed().isEmpty()) {
        rifiuta(DBCombo2, QStringLiteral("Operazione annullata! :---> ANNO non impostato !!!"));
        return;
    }
    if (!t("destw").trimmed().isEmpty() && t("dcapw").trimmed().isEmpty() && t("dlocw").trimmed().isEmpty()
        && t("dprw").trimmed().isEmpty()) {
        rifiuta(box(QStringLiteral("dcapw")),
                QStringLiteral("Operazione annullata! :---> INDIRIZZO DI DESTINAZIONE non completo !!!"));
        return;
    }
    QLineEdit* expiry = box(QStringLiteral("datascadenzaabbw"));
    if (expiry->text().trimmed().isEmpty()) expiry->setText(dateText(s.clock.today()));
    const CtrData checked = ctr_data(expiry->text(), s.clock.today());
    const std::optional<QDate> scadenza =
        checked.esito == CtrData::Valida ? parseItalianDate(checked.normalizzata) : std::nullopt;
    if (!scadenza) {
        rifiuta(expiry, QStringLiteral("La data inserita non è corretta !!!"));
        return;
    }
    expiry->setText(dateText(*scadenza));

    QVariantMap columns;
    for (auto it = columnOf_.cbegin(); it != columnOf_.cend(); ++it) {
        QLineEdit* b = boxes_.value(it.key());
        columns.insert(it.value(), numeric_.contains(b) ? numberOf(b) : QVariant(b->text()));
    }
    columns.insert(QStringLiteral("dscutente"), name);
    columns.insert(QStringLiteral("datascadenzaabb"), *scadenza);
    columns.insert(QStringLiteral("stampa"), QStringLiteral(" "));
    columns.insert(QStringLiteral("psf"), p2->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    columns.insert(QStringLiteral("psp"), pp2->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    columns.insert(QStringLiteral("statix"), sven->isChecked()   ? QStringLiteral("V")
                                             : sfat->isChecked() ? QStringLiteral("F")
                                                                 : QString());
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
        if (QFileInfo::exists(s.percorso_client)) client = Database::open(s.percorso_client);
        const Schema control = controlSchema();
        const SecretBox secrets = SecretBox::forStoring(s.paths, {{s.dati(), &s.schema}, {client.get(), &control}});
        auto typed = [this](const char* name, bool edited) {
            return edited ? std::optional<QString>(box(QString::fromLatin1(name))->text()) : std::nullopt;
        };
        columns.insert(QStringLiteral("passm"), protectedSecret(secrets, storedPassm_, typed("passmw", passmTyped_)));
        columns.insert(QStringLiteral("miapas"), protectedSecret(secrets, storedMiapas_, typed("miapasw", miapasTyped_)));
        saved = saveCompany(*s.dati(), s.schema, cod_utente_, nuova_, columns);
    } catch (const DbError& e) {
        mostra_msg(e.fullText(), Msg::Ok, QStringLiteral("Error!"));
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
    try {
        saveCompanyPrinters(s.paths, s.percorso_client, saved, stampante1, stampante2);
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Stampanti della società non registrate.\n%1").arg(e.driverText()),
                   Msg::Critical);
    }
    close();
    registry().open(QStringLiteral("ute08"));
}

void Ute07::uscita()
{
    close();
    if (FormWindow* main = registry().find(QStringLiteral("main"))) main->reload();
}

void Ute07::dcont(int row)
{
    if (!session().dati() || row < 0 || row >= accounts_.size()) return;
    const AccountRow& a = accounts_[row];
    try {
        if (auto found = subAccountDescription(*session().dati(), cod_utente_, a.gruppo->text().toInt(),
                                               a.conto->text().toInt(), a.sottoconto->text().toLongLong()))
            a.descrizione->setText(*found);
    } catch (const DbError& e) {
        mostra_msg(e.fullText(), Msg::Ok, QStringLiteral("Error!"));
    }
}

void Ute07::cercaSottoconto(int row)
{
    // The chart's sub-account list hands the chosen account back to this row.
    OpenRequest request;
    request.handBack = HandBack(this, [this, row](const Choice& c) {
        const AccountRow& a = accounts_[row];
        a.gruppo->setText(c.text(QStringLiteral("gruppo")));
        a.conto->setText(c.text(QStringLiteral("conto")));
        a.sottoconto->setText(numberText(c.value(QStringLiteral("sottoco"))));
        a.descrizione->setText(c.text(QStringLiteral("descrizione")));
    });
    registry().open(QStringLiteral("pco07a"), request);
}

bool Ute07::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 3 && i < accounts_.size(); ++i) {
        if (watched != accounts_[i].gruppo) continue;
        const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
        if (f3 || event->type() == QEvent::MouseButtonDblClick) {
            cercaSottoconto(i);
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
