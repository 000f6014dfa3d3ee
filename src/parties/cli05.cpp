#include "parties/cli05.h"

#include "core/fixedtext.h"
#include "core/messages.h"
#include "parties/customerarchive.h"
#include "db/query.h"
#include "db/schema.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kYellow = u"background-color: #ffff00;"_s;
const QString kLightGreen = u"background-color: rgb(128, 255, 128);"_s;
const QString kNonTrovato = u"ATTENZIONE !!!. Codice Cliente non trovato !!!"_s;
const QString kConferma = u"Sei sicuro di voler cancellare questo Cliente ..."_s;
const QString kNonEliminabile = u"Questo Cliente non può essere eliminato  ..."_s;
const QString kContanti = u"Contanti"_s;

// Widths of the history grids' columns, in twips (1/1440 inch).
const int historyTwips[] = {600, 800, 1200, 1200, 1100, 700, 1000};

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// An empty stored text shows as one blank in some boxes, as it always has.
QString orBlank(const QString& s)
{
    return s.isEmpty() ? u" "_s : s;
}

// Shows the row whose key is `key` when it exists with a description;
// otherwise the list keeps what it shows.
void selectKey(QComboBox* combo, const QVariant& key)
{
    if (!combo) return;
    const int i = combo->findData(key);
    if (i >= 0 && !combo->itemText(i).trimmed().isEmpty()) combo->setCurrentIndex(i);
}

void fillCombo(QComboBox* combo, Database& db, const QString& sql, bool numericKey, bool withNone = false)
{
    if (!combo) return;
    const QSignalBlocker block(combo);
    combo->clear();
    if (withNone) combo->addItem(QString(), 0);
    Query q = run(db, sql);
    while (q.next()) {
        const QVariant key = numericKey ? QVariant(qint32(q.value(0).toLongLong())) : QVariant(q.value(0).toString());
        combo->addItem(q.value(1).toString(), key);
    }
    combo->setCurrentIndex(-1);
}

void fillGrid(QTableWidget* grid, const HistoryGrid& h)
{
    grid->clear();
    grid->setColumnCount(int(h.headings.size()));
    grid->setHorizontalHeaderLabels(h.headings);
    grid->setRowCount(int(h.rows.size()));
    for (int r = 0; r < h.rows.size(); ++r)
        for (int c = 0; c < h.rows[r].size(); ++c) grid->setItem(r, c, new QTableWidgetItem(h.rows[r][c]));
    for (int c = 0; c < grid->columnCount() && c < int(std::size(historyTwips)); ++c)
        setListColumnWidth(grid, c, historyTwips[c]);
}

QTableWidget* historyGrid(const QString& name, QWidget* parent)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();   // the leading fixed column, zero wide
    return g;
}

// A labelled field in a grid: the label in `col`, the field after it.
struct Cell {
    QString label;
    QWidget* field;
    int row, col, span = 1;
};

void place(QGridLayout* grid, std::initializer_list<Cell> cells)
{
    QWidget* parent = grid->parentWidget();
    for (const Cell& c : cells) {
        grid->addWidget(new QLabel(c.label, parent), c.row, c.col);
        grid->addWidget(c.field, c.row, c.col + 1, 1, c.span);
    }
}

// A switch, option or button with its given name.
template <class W>
W* named(const QString& name, const QString& caption, QWidget* parent = nullptr)
{
    auto* w = new W(caption, parent);
    w->setObjectName(name);
    return w;
}

// A frame holding its widgets one after the other.
QGroupBox* row(QGroupBox* frame, QList<QWidget*> widgets, Qt::Orientation o = Qt::Vertical)
{
    QBoxLayout* l = o == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(frame)) : new QHBoxLayout(frame);
    for (QWidget* w : widgets) l->addWidget(w);
    return frame;
}

QGroupBox* frame(const QString& title, QWidget* parent, const QString& name = QString())
{
    auto* f = new QGroupBox(title, parent);
    if (!name.isEmpty()) f->setObjectName(name);
    return f;
}

} // namespace

Cli05::Cli05(Session& session, WindowRegistry& registry, CustomerEditor editor)
    : FormWindow(session, registry, editor == CustomerEditor::Standard ? u"cli05"_s : u"cli05b"_s), editor_(editor)
{
    setWindowTitle(editor == CustomerEditor::Standard ? u"Gestione Clienti"_s : u"Editoria-Gestione Clienti"_s);
    build();
}

int Cli05::columnWidth(const QString& column) const
{
    const Table* t = session().schema.table(u"clienti"_s);
    const Column* c = t ? t->column(column) : nullptr;
    return c && c->size > 0 ? c->size : 32767;
}

QLineEdit* Cli05::box(const QString& name, int maxLength, QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setMaxLength(maxLength);
    return b;
}

QComboBox* Cli05::list(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    connect(c, &QComboBox::activated, this, [this, c] { picked(c); });
    return c;
}

void Cli05::build()
{
    const bool standard = editor_ == CustomerEditor::Standard;

    auto* cliente = frame(u"Cliente"_s, this);
    Codicew = box(u"Codicew"_s, 6, cliente);
    Codicew->setReadOnly(true);
    Codicew->setAlignment(Qt::AlignCenter);
    QFont bold = Codicew->font();
    bold.setBold(true);
    Codicew->setFont(bold);
    desclw = box(u"desclw"_s, 45, cliente);
    descli2w = box(u"descli2w"_s, 45, cliente);
    auto* cg = new QGridLayout(cliente);
    place(cg, {{u"Codice "_s, Codicew, 0, 0}, {u"Descrizione"_s, desclw, 0, 2}});
    cg->addWidget(descli2w, 1, 3);
    cg->setColumnStretch(3, 1);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(u"SSTab1"_s);
    auto* generali = new QWidget;
    auto* altri = new QWidget;
    auto* movimenti = new QWidget;
    SSTab1->addTab(generali, u"Dati Generali"_s);
    SSTab1->addTab(altri, u"Altri Dati"_s);
    SSTab1->addTab(movimenti, standard ? u"Movimenti"_s : u"Prenotazioni"_s);

    // "Dati Generali".
    codfiw = box(u"codfiw"_s, 16, generali);
    pivaw = box(u"pivaw"_s, 11, generali);
    pivaw->setAlignment(Qt::AlignCenter);
    indirw = box(u"indirw"_s, 45, generali);
    capw = box(u"capw"_s, 5, generali);
    capw->setAlignment(Qt::AlignCenter);
    cittaw = box(u"cittaw"_s, 20, generali);
    provw = box(u"provw"_s, 2, generali);
    naziow = box(u"naziow"_s, 35, generali);
    auto* g = new QGridLayout(generali);
    place(g, {{u"Codice F."_s, codfiw, 0, 0},
              {u"Partita IVA"_s, pivaw, 0, 2},
              {u"Indirizzo"_s, indirw, 1, 0, 3},
              {u"C.A.P."_s, capw, 2, 0},
              {u"Città"_s, cittaw, 2, 2},
              {u"Prov."_s, provw, 2, 4},
              {u"e-mail"_s, naziow, 3, 0, 3}});

    // Boxes the editors do not limit hold what their columns can.
    auto* telefoni = frame(u"Telefoni:"_s, generali);
    tel1w = box(u"tel1w"_s, columnWidth(u"telefono1"_s), telefoni);
    tel2w = box(u"tel2w"_s, columnWidth(u"telefono2"_s), telefoni);
    faxw = box(u"faxw"_s, columnWidth(u"fax"_s), telefoni);
    place(new QGridLayout(telefoni),
          {{u"1° Numero"_s, tel1w, 0, 0}, {u"2° Numero"_s, tel2w, 1, 0}, {u"TeleFax"_s, faxw, 2, 0}});
    g->addWidget(telefoni, 4, 0, 1, 3);

    Check2 = named<QCheckBox>(u"Check2"_s, u"Attivo"_s);
    Check1 = named<QCheckBox>(u"Check1"_s, u"Sospeso"_s);
    g->addWidget(row(frame(u"Stato"_s, generali), {Check2, Check1}), 4, 3, 1, 3);

    auto* banca = frame(u"Banca:"_s, generali);
    bancaw = box(u"bancaw"_s, columnWidth(u"banca"_s), banca);
    abiww = box(u"abiww"_s, columnWidth(u"abi"_s), banca);
    cabww = box(u"cabww"_s, columnWidth(u"cab"_s), banca);
    ccw = box(u"ccw"_s, columnWidth(u"cc"_s), banca);
    place(new QGridLayout(banca), {{u"Nome"_s, bancaw, 0, 0, 5},
                                   {u"ABI:"_s, abiww, 1, 0},
                                   {u"CAB:"_s, cabww, 1, 2},
                                   {u"C/C:"_s, ccw, 1, 4}});
    g->addWidget(banca, 5, 0, 1, 6);

    Ibanw = box(u"Ibanw"_s, 50, generali);
    g->addWidget(row(frame(u"Codice Iban"_s, generali), {Ibanw}), 6, 0, 1, 3);
    codcontaw = box(u"codcontaw"_s, 5, generali);
    codcontaw->setAlignment(Qt::AlignCenter);
    g->addWidget(row(frame(u"Codice Contabilità"_s, generali), {codcontaw}), 6, 3, 1, 3);
    if (standard) {
        cuuw = box(u"cuuw"_s, 6, generali);
        cuuw->setAlignment(Qt::AlignCenter);
        cuuw->setFont(bold);
        g->addWidget(row(frame(u"Codice Univoco Ufficio"_s, generali), {cuuw}), 7, 0, 1, 3);
        ipaw = box(u"ipaw"_s, 10, generali);
        g->addWidget(row(frame(u"Codice IPA"_s, generali), {ipaw}), 7, 3, 1, 3);
    }

    // "Altri Dati".
    auto* a = new QGridLayout(altri);
    sconw = box(u"sconw"_s, 6, altri);
    sconw->setAlignment(Qt::AlignCenter);
    sconw->setFont(bold);
    EntryManners::setDecimal(sconw);
    dtattiw = box(u"dtattiw"_s, 10, altri);
    dtattiw->setReadOnly(true);
    dtattiw->setAlignment(Qt::AlignCenter);
    place(a, {{u"Sconto "_s, sconw, 0, 0}, {u"Data Attiv."_s, dtattiw, 0, 2}});
    if (standard) {
        pecw = box(u"pecw"_s, 50, altri);
        codiceaew = box(u"codiceaew"_s, 10, altri);
        place(a, {{u"Pec"_s, pecw, 1, 0}, {u"Codice SDI"_s, codiceaew, 1, 2}});
    }
    const auto framed = [&](const QString& title, QWidget* w, int at, int col) {
        a->addWidget(row(frame(title, altri), {w}), at, col, 1, 2);
    };
    DBCombo2 = list(u"DBCombo2"_s, altri);
    framed(u"Pagamenti"_s, DBCombo2, 2, 0);
    DBCombo6 = list(u"DBCombo6"_s, altri);
    framed(u"Tipologia"_s, DBCombo6, 2, 2);
    DBCombo1 = list(u"DBCombo1"_s, altri);
    framed(u"Agente"_s, DBCombo1, 3, 0);
    DBCombo4 = list(u"DBCombo4"_s, altri);
    framed(u"Cliente Fatturazione"_s, DBCombo4, 3, 2);
    if (standard) {
        DBCombo3 = list(u"DBCombo3"_s, altri);
        framed(u"Tipo Documento fatturazione"_s, DBCombo3, 4, 0);
    }

    auto* bolli = frame(u"Bolli"_s, altri);
    Check6 = named<QCheckBox>(u"Check6"_s, QString(), bolli);
    Check6->setToolTip(u"Spuntare questo campo per calcolare in fattura l'importo bolli "_s);
    impbolw = box(u"impbolw"_s, 15, bolli);
    impbolw->setAlignment(Qt::AlignCenter);
    EntryManners::setDecimal(impbolw);
    auto* bl = new QHBoxLayout(bolli);
    bl->addWidget(Check6);
    bl->addWidget(new QLabel(u"Importo"_s, bolli));
    bl->addWidget(impbolw);
    a->addWidget(bolli, 5, 0, 1, 2);
    fidow = box(u"fidow"_s, 15, altri);
    fidow->setAlignment(Qt::AlignCenter);
    framed(u"Fido"_s, fidow, 5, 2);

    Option1 = named<QRadioButton>(u"Option1"_s, u"Bolla"_s);
    Option2 = named<QRadioButton>(u"Option2"_s, u"Fattura"_s);
    auto* tipo = row(frame(u"Tipo Documento"_s, altri), {Option1, Option2}, Qt::Horizontal);
    tipo->setToolTip(u"Tipo documento da emettere al momneto della consegna merce"_s);
    a->addWidget(tipo, 6, 0, 1, 2);

    Check3 = named<QCheckBox>(u"Check3"_s, standard ? u"Cliente Estero"_s : u"Dsk dati esterni"_s);
    Check4 = named<QCheckBox>(u"Check4"_s, u"Fatt.Unica"_s);
    Check4->setToolTip(u"Fattura unica al Cliente"_s);
    auto* gestioni = frame(standard ? u"Gestioni e Nazioni"_s : u"Gestioni"_s, altri, u"Frame6"_s);
    if (standard) {
        DBCombo5 = list(u"DBCombo5"_s, gestioni);
        row(gestioni, {Check3, DBCombo5}, Qt::Horizontal);
        framed(u"Fattura Unica"_s, Check4, 4, 2);
    } else {
        row(gestioni, {Check4, Check3}, Qt::Horizontal);
    }
    a->addWidget(gestioni, 6, 2, 1, 2);
    Check5 = named<QCheckBox>(u"Check5"_s, u"No calcolo arrotondamento prezzi di vendita"_s, altri);
    a->addWidget(Check5, 7, 0, 1, 4);
    notew = new QPlainTextEdit(altri);
    notew->setObjectName(u"notew"_s);
    notew->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(a, {{u"Note :"_s, notew, 8, 0, 3}});

    // "Movimenti" / "Prenotazioni".
    auto* ml = new QVBoxLayout(movimenti);
    vendite = historyGrid(u"vendite"_s, movimenti);
    contod = historyGrid(u"contod"_s, movimenti);
    ml->addWidget(row(frame(u"Vendite-Fatture"_s, movimenti), {vendite}));
    ml->addWidget(row(frame(u"DDT Conto Deposito/Vendita"_s, movimenti), {contod}));

    Command4 = named<QPushButton>(u"Command4"_s, QString(), this);
    Command4->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command4->setToolTip(u"Aggiorna dati Cliente"_s);
    Command3 = named<QPushButton>(u"Command3"_s, standard ? u"Elimina"_s : QString(), this);
    Command3->setToolTip(u"Elimina Cliente"_s);
    if (!standard) Command3->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Command1 = named<QPushButton>(u"Command1"_s, u"Sedi "_s, this);
    Command6 = named<QPushButton>(u"Command6"_s, QString(), this);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Command6->setToolTip(u"Uscita Programma"_s);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command4, Command3, Command1, Command6}) buttons->addWidget(b);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cliente);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);

    // Colours: what the focus, a click or a pick paints, and what chiaro restores.
    QList<QWidget*> fields{Codicew, desclw, codfiw, pivaw, indirw, capw, cittaw, provw, naziow,
                           tel1w,   tel2w,  faxw,   bancaw, abiww, cabww, ccw,    sconw, dtattiw, notew};
    paintOnFocus_ = fields + QList<QWidget*>{DBCombo1, DBCombo2, DBCombo4, Command4};
    if (DBCombo3) paintOnFocus_.append(DBCombo3);
    paintOnClick_ = QList<QWidget*>{codfiw, pivaw,  indirw, capw, cittaw, provw, naziow, tel1w, tel2w, faxw,
                                    bancaw, abiww,  cabww,  ccw,  sconw,  dtattiw, notew, fidow, impbolw};
    painted_ = fields + QList<QWidget*>{fidow, impbolw, DBCombo1, DBCombo2, DBCombo4, DBCombo6, Command4};
    for (QWidget* w : {static_cast<QWidget*>(codiceaew), static_cast<QWidget*>(DBCombo3), static_cast<QWidget*>(DBCombo5)})
        if (w) painted_.append(w);

    // Enter follows three fixed chains across the tabs; elsewhere it does nothing.
    const QList<QList<QWidget*>> chains{
        {Codicew, desclw, tel1w, Command4},
        {codfiw, pivaw, indirw, capw, cittaw, provw, naziow, DBCombo2, tel1w, Command4},
        {tel2w, faxw, bancaw, abiww, cabww, ccw, sconw, dtattiw, DBCombo1, DBCombo3, notew, DBCombo4, Command4},
    };
    for (QList<QWidget*> chain : chains) {
        chain.removeAll(nullptr);
        for (int i = 0; i + 1 < chain.size(); ++i) enterNext_.insert(chain[i], chain[i + 1]);
    }
    const QList<QWidget*> all = findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || w == notew || w == Command4) {
            EntryManners::setOwnEnter(w);
            w->installEventFilter(this);
        }
    }

    connect(Check2, &QCheckBox::clicked, this, [this] {
        work_.stato = u"A"_s;
        Check1->setChecked(false);
    });
    connect(Check1, &QCheckBox::clicked, this, [this] {
        work_.stato = u"S"_s;
        Check2->setChecked(false);
    });
    connect(Check3, &QCheckBox::clicked, this, [this](bool on) { work_.disk = on ? u"S"_s : u" "_s; });
    connect(Check4, &QCheckBox::clicked, this, [this](bool on) { work_.unica = on ? u"S"_s : u" "_s; });
    connect(Check5, &QCheckBox::clicked, this, [this](bool on) { work_.arro = on ? u"N"_s : u" "_s; });
    connect(Check6, &QCheckBox::clicked, this, [this](bool on) { work_.bolli = on ? u"S"_s : u" "_s; });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { vedo_tutto(); });
    connect(Command4, &QPushButton::clicked, this, [this] { creo(); });
    connect(Command3, &QPushButton::clicked, this, [this] { elimina(); });
    connect(Command6, &QPushButton::clicked, this, [this] { uscita(); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        OpenRequest r;
        r.values = {{u"cod_cliente"_s, work_.codcliente}, {u"des_cliente"_s, fixedText(desclw->text(), 45)},
                    {u"cod_agente_sel"_s, work_.agente}};
        this->registry().open(u"sed02"_s, r);
    });
}

void Cli05::prepare(const OpenRequest& request)
{
    request_ = request;
    const QSignalBlocker block(SSTab1);
    SSTab1->setCurrentIndex(editor_ == CustomerEditor::Standard ? 1 : 0);
    for (QTableWidget* grid : {vendite, contod}) {
        grid->clear();
        grid->setRowCount(0);
        grid->setColumnCount(0);
    }
    load(request.values.value(u"cod_cliente"_s).toInt());
    if (desclw->isEnabled())
        desclw->setFocus();
    else
        Command4->setFocus();
}

void Cli05::fillLists()
{
    Database& db = *session().dati();
    fillCombo(DBCombo2, db, u"SELECT tcod, tdsc FROM tabsca ORDER BY tdsc"_s, true);
    fillCombo(DBCombo6, db, u"SELECT tcod, tdsc FROM tabsca ORDER BY tdsc"_s, true, true);
    fillCombo(DBCombo4, db, u"SELECT codcliente, dsccliente FROM clienti ORDER BY dsccliente"_s, true);
    fillCombo(DBCombo1, db, u"SELECT codage, dscagente FROM agenti ORDER BY dscagente"_s, true);
    fillCombo(DBCombo3, db, u"SELECT coddoc, dscdoc FROM tipodoc WHERE posi = 'V' ORDER BY dscdoc"_s, false);
    fillCombo(DBCombo5, db, u"SELECT sigla, descrizione FROM nazioni ORDER BY sigla"_s, false);
}

void Cli05::load(qint32 code)
{
    work_ = Cliente();
    work_.codcliente = code;
    // The window may be showing another customer: every box starts empty.
    for (QLineEdit* b : findChildren<QLineEdit*>()) b->clear();
    notew->clear();
    for (QCheckBox* c : findChildren<QCheckBox*>()) c->setChecked(false);
    Option2->setChecked(true);
    desclw->setEnabled(true);
    try {
        fillLists();
        azzera();
        chiaro();
        if (code != 0) {
            if (const std::optional<Cliente> c = loadCustomer(*session().dati(), code))
                display(*c);
            else
                mostra_msg(kNonTrovato, Msg::Information);
        } else {
            Check2->setChecked(true);
            work_.stato = u"A"_s;
            work_.codlis = session().settings.cod_listino.str();
            selectKey(DBCombo2, defaultPaymentTerms);
            dtattiw->setText(dateText(session().clock.today()));
        }
    } catch (const DbError& e) {
        mostra_msg(e.fullText(), 0, u"Error!"_s);
    }
    if (blank(work_.codlis)) work_.codlis = session().settings.cod_listino.str();
    Codicew->setText(QString::number(work_.codcliente));
}

void Cli05::display(const Cliente& c)
{
    work_ = c;
    desclw->setText(c.dsccliente);
    desclw->setEnabled(c.codcliente != genericCustomer);
    descli2w->setText(c.descli2);
    codfiw->setText(orBlank(c.codfis));
    pivaw->setText(c.piva);
    indirw->setText(c.indirizzo);
    capw->setText(c.cap);
    cittaw->setText(c.citta);
    provw->setText(c.provincia);
    naziow->setText(orBlank(c.nazione));
    tel1w->setText(orBlank(c.telefono1));
    tel2w->setText(orBlank(c.telefono2));
    faxw->setText(orBlank(c.fax));
    bancaw->setText(orBlank(c.banca));
    abiww->setText(c.abi);
    cabww->setText(c.cab);
    ccw->setText(c.cc);
    Ibanw->setText(c.iban);
    codcontaw->setText(QString::number(c.codconta));
    sconw->setText(c.sconto.format(u"0.####"));
    dtattiw->setText(dateText(c.dtatti));
    impbolw->setText(c.impbol.format(u"0.####"));
    fidow->setText(c.fido.format(u"###,###,##0"));
    notew->setPlainText(c.note);
    if (cuuw) cuuw->setText(c.cuu);
    if (ipaw) ipaw->setText(c.ipa);
    if (pecw) pecw->setText(c.pec);
    if (codiceaew) codiceaew->setText(c.codiceae);
    Check6->setChecked(c.bolli == u"S");
    Check5->setChecked(c.arro == u"N");
    (c.bofa == u"B" ? Option1 : Option2)->setChecked(true);
    Check1->setChecked(c.stato == u"S");
    Check2->setChecked(c.stato != u"S");
    Check3->setChecked(c.disk == u"S");
    Check4->setChecked(c.unica == u"S");
    anagr();
    selectKey(DBCombo4, c.codfat);
    selectKey(DBCombo3, c.coddocu);
    selectKey(DBCombo5, c.siglanazione);
}

void Cli05::chiaro()
{
    for (QWidget* w : std::as_const(painted_)) w->setStyleSheet(QString());
}

void Cli05::paint(QWidget* w)
{
    chiaro();
    w->setStyleSheet(kYellow);
}

void Cli05::azzera()
{
    for (QLineEdit* b : {codfiw, pivaw, indirw, capw, cittaw, provw, tel1w, tel2w, faxw, bancaw, abiww, cabww, ccw,
                         naziow, dtattiw})
        b->clear();
    notew->clear();
    sconw->setText(u"0"_s);
    work_.stato = u" "_s;
    work_.disk = u" "_s;
    work_.desfat.clear();
    work_.dtatti = QDate();
    work_.codfat = work_.agente = work_.codpagamento = work_.codpagamento2 = 0;
    work_.cogru = work_.cocon = 0;
    work_.cosot = 0;
}

void Cli05::anagr()
{
    if (work_.codpagamento != 0) selectKey(DBCombo2, work_.codpagamento);
    if (work_.codpagamento2 != 0) selectKey(DBCombo6, work_.codpagamento2);
    selectKey(DBCombo1, work_.agente);
}

void Cli05::picked(QComboBox* combo)
{
    if (combo != DBCombo6) paint(combo);
    const QVariant key = combo->currentData();
    if (combo == DBCombo2) {
        work_.codpagamento = key.toInt();
    } else if (combo == DBCombo6) {
        work_.codpagamento2 = key.toInt();
    } else if (combo == DBCombo1) {
        work_.agente = key.toInt();
    } else if (combo == DBCombo4) {
        work_.codfat = key.toInt();
        work_.desfat = fixedText(combo->currentText(), 45);
    } else if (combo == DBCombo3) {
        work_.coddocu = key.toString();
    } else if (combo == DBCombo5) {
        work_.siglanazione = key.toString();
    }
}

void Cli05::showPayment(qint32 code)
{
    const int i = DBCombo2->findData(code);
    if (i >= 0) {
        DBCombo2->setCurrentIndex(i);
        return;
    }
    DBCombo2->addItem(kContanti, code);
    DBCombo2->setCurrentIndex(DBCombo2->count() - 1);
}

void Cli05::bringForward(QWidget* w)
{
    for (int i = 0; i < SSTab1->count(); ++i)
        if (SSTab1->widget(i)->isAncestorOf(w) && SSTab1->currentIndex() != i) SSTab1->setCurrentIndex(i);
}

void Cli05::refuse(const CustomerRefusal& refusal)
{
    mostra_msg(refusal.message, Msg::Critical);
    QWidget* w = nullptr;
    switch (refusal.field) {
    case CustomerField::None: return;
    case CustomerField::DBCombo2:
        chiaro();
        DBCombo2->setStyleSheet(kLightGreen);
        return;
    case CustomerField::desclw: w = desclw; break;
    case CustomerField::indirw: w = indirw; break;
    case CustomerField::cittaw: w = cittaw; break;
    case CustomerField::capw: w = capw; break;
    case CustomerField::pivaw: w = pivaw; break;
    case CustomerField::codiceaew: w = codiceaew; break;
    case CustomerField::sconw: w = sconw; break;
    case CustomerField::impbolw: w = impbolw; break;
    case CustomerField::fidow: w = fidow; break;
    case CustomerField::codcontaw: w = codcontaw; break;
    }
    if (!w) return;
    bringForward(w);
    w->setFocus();
    paint(w);
}

void Cli05::creo()
{
    const bool standard = editor_ == CustomerEditor::Standard;
    CustomerEntry e;
    e.row = work_;
    Cliente& r = e.row;
    r.dsccliente = desclw->text();
    r.descli2 = descli2w->text();
    r.codfis = codfiw->text();
    r.piva = pivaw->text();
    r.indirizzo = indirw->text();
    r.cap = capw->text();
    r.citta = cittaw->text();
    r.provincia = provw->text();
    r.nazione = naziow->text();
    r.telefono1 = tel1w->text();
    r.telefono2 = tel2w->text();
    r.fax = faxw->text();
    r.banca = bancaw->text();
    r.abi = abiww->text();
    r.cab = cabww->text();
    r.cc = ccw->text();
    r.iban = Ibanw->text();
    r.note = notew->toPlainText();
    r.bofa = Option1->isChecked() ? u"B"_s : u"F"_s;
    if (standard) {
        r.cuu = cuuw->text();
        r.ipa = ipaw->text();
        r.codiceae = codiceaew->text();
        r.pec = pecw->text();
    }
    e.sconto = sconw->text();
    e.impbol = impbolw->text();
    e.fido = fidow->text();
    e.codconta = codcontaw->text();
    e.paymentShown = !DBCombo2->currentText().isEmpty();

    Session& s = session();
    const CustomerSaveContext context{editor_, s.cod_utente, s.settings.gruppo_clienti, s.settings.conto_clienti,
                                      s.clock.today()};
    const std::optional<CustomerRefusal> refusal = checkCustomer(e, context);
    if (e.paymentDefaulted) {
        work_.codpagamento = r.codpagamento;
        showPayment(r.codpagamento);
    }
    if (refusal) {
        refuse(*refusal);
        return;
    }
    CustomerSaveResult result;
    try {
        result = saveCustomer(*s.dati(), context, r);
    } catch (const DbError& err) {
        mostra_msg(err.fullText(), 0, u"Error!"_s);
        return;
    }
    if (result.refusal) {
        refuse(*result.refusal);
        return;
    }
    work_ = r;
    handBack(result.code);
}

void Cli05::handBack(qint32 code)
{
    std::optional<QVariantMap> saved;
    try {
        saved = customerChoice(*session().dati(), code);
    } catch (const DbError& e) {
        mostra_msg(e.fullText(), 0, u"Error!"_s);
    }
    // Marked as saved here: a window that took the pick form's hand-back
    // (the counter sale) treats a customer saved by the editor the pick form
    // opened as one made for it.
    if (saved) saved->insert(u"da_editore"_s, true);
    const HandBack back = request_.handBack;
    WindowRegistry& windows = registry();
    close();
    if (saved && back.deliver(Choice(*saved))) return;
    if (FormWindow* list = windows.find(u"cli03"_s)) list->reload();
}

void Cli05::elimina()
{
    const qint32 code = work_.codcliente;
    if (code == genericCustomer) return;
    if (mostra_msg(kConferma, Msg::YesNo) != Msg::AnswerYes) return;
    CustomerDeletion outcome = CustomerDeletion::NotFound;
    if (code != 0) {
        try {
            outcome = deleteCustomer(*session().dati(), session().schema, code);
        } catch (const DbError& e) {
            mostra_msg(e.fullText(), 0, u"Error!"_s);
            return;
        }
    }
    if (outcome != CustomerDeletion::Deleted) {
        mostra_msg(kNonEliminabile, Msg::Critical);
        return;
    }
    WindowRegistry& windows = registry();
    close();
    if (FormWindow* list = windows.find(u"cli03"_s)) list->reload();
}

void Cli05::uscita()
{
    const bool opener = request_.handBack.isLive();
    WindowRegistry& windows = registry();
    close();
    if (opener) return;
    if (FormWindow* list = windows.find(u"cli03"_s)) {
        list->show();
        list->raise();
        list->activateWindow();
    }
}

void Cli05::vedo_tutto()
{
    try {
        Database& db = *session().dati();
        fillGrid(vendite, customerSales(db, work_.codcliente, session().settings.tipo_statistica == u"F"));
        fillGrid(contod, customerOpenDeliveries(db, work_.codcliente));
    } catch (const DbError& e) {
        mostra_msg(e.fullText(), 0, u"Error!"_s);
    }
}

bool Cli05::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (paintOnFocus_.contains(w)) paint(w);
        break;
    case QEvent::MouseButtonPress:
        if (paintOnClick_.contains(w)) paint(w);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) break;
        if (w == Command4) {
            creo();
            return true;
        }
        if (QWidget* next = enterNext_.value(w)) {
            bringForward(next);
            next->setFocus();
        }
        return true;
    }
    default:
        break;
    }
    return false;
}
