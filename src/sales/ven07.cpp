/*
 * Runs one counter sale, from the first code typed or scanned to its lines and totals on screen.
 * prepare settles the tables and the sale's key, and load rebuilds the window from the database
 * under that key. A code then goes from eanwEnter to carica, which leaves the work to
 * Sales::carica and shows the line and totals that come back. lines_ and the grid hold the same
 * lines in the same order, key_.numero is 0 while the sale has no number, and filling_ marks row
 * changes made by the program.
 */
#include "sales/ven07.h"
#include "sales/ven07texts.h"

#include "core/messages.h"
#include "devices/fiscalcommands.h"
#include "db/query.h"
#include "parties/customer.h"
#include "sales/salevoucher.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "common/lookups.h"
#include "ui/listing.h"
#include "ui/registry.h"
#include "core/boxvalues.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QStyle>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales::Ven07Texts;
using namespace Sales;

Ven07::Ven07(Session& session, WindowRegistry& registry, std::shared_ptr<SaleReceipt> receipt)
    : FormWindow(session, registry, u"ven07"_s), receipt_(std::move(receipt))
{
    setWindowTitle(u"Gestione Vendita "_s);
    build();
}

Ven07::~Ven07() = default;

// The lines of the sale as the grid shows them; the cover price and the
// discount of a line that is not a voucher can be edited, each edit priced
// again by the logic at once.
LinesSpec Ven07::gridSpec()
{
    LinesSpec spec;
    // Each key needs its value in gridLine. The flag before the width opens a column to editing,
    // and only prezzo and sconto have it set.
    spec.columns = {{u"bns"_s, u"Ns"_s, LineColumn::Whole, false, 400},
                    {u"articoli"_s, u"Codice"_s, LineColumn::Text, false, 1600},
                    {u"descrizione"_s, u"Descrizione"_s, LineColumn::Text, false, 4500},
                    {u"quantita"_s, u"Quantita"_s, LineColumn::Whole, false, 800},
                    {u"prezzo"_s, u"PrzCop"_s, LineColumn::Money, true, 1000},
                    {u"sconto"_s, u"Sconto"_s, LineColumn::Money, true, 700},
                    {u"przsco"_s, u"Przsco"_s, LineColumn::Money, false, 800, u"##0.00"_s},
                    {u"vgia"_s, u"Gia"_s, LineColumn::Whole, false, 600},
                    {u"totrig"_s, u"Totale"_s, LineColumn::Money, false, 1100},
                    {u"anno"_s, u"anno"_s, LineColumn::Whole, false, 1400}};
    // The line decides, not the column: "chiusa", worked out in gridLine, shuts the whole row.
    spec.cellEditable = [](const QVariantMap& line, const QString&) { return !line.value(u"chiusa"_s).toBool(); };
    // A line the database failed to price again keeps what it showed.
    spec.recalculate = [this](QVariantMap& line, const QString&) {
        // The cells hold Currency units rather than decimal amounts, so they must be read back
        // with fromUnits. An empty optional accepts the edit; a blank Refusal turns it down
        // without a text of its own.
        const bool priced = lineEdited(qint32(line.value(u"bns"_s).toLongLong()),
                                       Currency::fromUnits(line.value(u"prezzo"_s).toLongLong()),
                                       Currency::fromUnits(line.value(u"sconto"_s).toLongLong()));
        return priced ? std::optional<Refusal>() : std::optional<Refusal>(Refusal{});
    };
    return spec;
}

// Amounts go in as Currency units to match the Money columns; sconto is a double and passes
// through Currency first. "anno" is the year of the sale's key, the same on every row. "chiusa" is
// no column: it exists for cellEditable and is true for vouchers and for lines whose usato is "A".
QVariantMap Ven07::gridLine(const SaleLine& l) const
{
    return {{u"bns"_s, qint64(l.bns)},
            {u"articoli"_s, l.articoli},
            {u"descrizione"_s, l.descrizione},
            {u"quantita"_s, qint64(l.quantita)},
            {u"prezzo"_s, l.prezzo.units()},
            {u"sconto"_s, Currency::fromDouble(l.sconto).units()},
            {u"przsco"_s, l.przsco.units()},
            {u"vgia"_s, qint64(l.vgia)},
            {u"totrig"_s, l.totrig.units()},
            {u"anno"_s, qint64(key_.anno)},
            {u"chiusa"_s, l.usato == u"A" || l.buono()}};
}

// Widgets are made first, then laid out, and most signals are connected last, so setting the
// window up does not set off the handlers.
void Ven07::build()
{
    numerw = Form::totalBox(this, u"numerw"_s);
    dataw = Form::lineBox(this, u"dataw"_s);
    codcliw = Form::lineBox(this, u"codcliw"_s);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    perscow = Form::numberBox(this, u"perscow"_s);
    eanw = Form::lineBox(this, u"eanw"_s, 15);   // the longest title code
    descrw = Form::lineBox(this, u"descrw"_s);
    quantiw = Form::totalBox(this, u"quantiw"_s);
    totcow = Form::totalBox(this, u"totcow"_s);
    totscw = Form::totalBox(this, u"totscw"_s);
    Txttot = Form::totalBox(this, u"Txttot"_s);
    acconti = Form::label(this, u"acconti"_s, QString());
    acconti->hide();
    codicelotteriaw = Form::lineBox(this, u"codicelotteriaw"_s);
    numprew = Form::lineBox(this, u"numprew"_s);
    // Enter in these five boxes has a handler of its own, connected further down.
    for (QLineEdit* b : {eanw, codcliw, descliw, perscow, numprew}) EntryManners::setOwnEnter(b);

    grid_ = new LinesModel(gridSpec(), session().clock, this);
    DBGrid1 = Form::readOnlyGrid(this, u"DBGrid1"_s);
    DBGrid1->setModel(grid_);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A price is edited on purpose only: a code scanned while the grid has
    // the focus must not land in a cell.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Every column in view without scrolling sideways, the scroll bar of a
    // long sale beside them.
    for (int c = 0; c < grid_->columnCount(); ++c) setListColumnWidth(DBGrid1, c, grid_->spec().columns.at(c).widthTwips);
    // Must follow the loop above, because it reads the header's total length, which is the sum of
    // the widths just set.
    DBGrid1->setMinimumWidth(DBGrid1->horizontalHeader()->length() + style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                             + 2 * DBGrid1->frameWidth() + 4);
    // Connected after setModel, since a view gets a new selection model with each model and a
    // connection to the former one would be lost. The filling_ test keeps vedo and showScanned
    // from passing for a choice by the user; an invalid index comes when no row is current.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!filling_ && current.isValid()) lineSelected(current.row());
            });

    txtStatus = Form::memoBox(this, u"txtStatus"_s);
    txtStatus->setReadOnly(true);
    txtStatus->setMaximumHeight(80);

    Command8 = Form::button(this, u"Command8"_s, u"Stampa scontrino"_s);
    appF = Form::checkBox(this, u"appF"_s, u"App"_s);
    arroto = Form::checkBox(this, u"arroto"_s, u"Arrotondamenti"_s);
    conta = Form::checkBox(this, u"conta"_s, u"Contanti"_s);
    Command10 = Form::button(this, u"Command10"_s, u"Test stampante"_s);
    Command7 = Form::button(this, u"Command7"_s, u"Vendita"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Acquisto"_s);
    for (QPushButton* b : {Command7, Command3}) {
        // A blinking button keeps its place.
        QSizePolicy p = b->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        b->setSizePolicy(p);
    }
    DBCombo4 = Form::comboBox(this, u"DBCombo4"_s);
    Command9 = Form::button(this, u"Command9"_s, u"Tutti"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Abbuoni"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Fattura"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(1000);

    auto* top = new QGridLayout;
    Form::place(top, 0, 0, u"Numero"_s, numerw);
    Form::place(top, 0, 2, u"Data"_s, dataw);
    Form::place(top, 1, 0, u"Cliente"_s, codcliw);
    top->addWidget(descliw, 1, 2, 1, 3);
    top->addWidget(Form::frame(this, u"% Sco."_s, {perscow}), 0, 4);
    auto* code = Form::frame(this, u"Codice Titolo e Descrizione"_s, {eanw, descrw});
    // Spare width is shared one part to the code and three to the description. The cast relies on
    // Form::frame arranging its widgets in a QBoxLayout.
    static_cast<QBoxLayout*>(code->layout())->setStretch(0, 1);
    static_cast<QBoxLayout*>(code->layout())->setStretch(1, 3);

    auto* totals = new QHBoxLayout;
    totals->addWidget(Form::frame(this, u"Quantità"_s, {quantiw}));
    totals->addWidget(Form::frame(this, u"Importo"_s, {totcow}));
    totals->addWidget(Form::frame(this, u"Tot.Sconto"_s, {totscw}));
    totals->addWidget(Form::frame(this, u"Importo Netto"_s, {Txttot}));

    auto* receiptFrame = Form::frame(this, u"Scontrino"_s);
    auto* rl = new QGridLayout(receiptFrame);
    rl->addWidget(Command8, 0, 0, 1, 2);
    rl->addWidget(appF, 1, 0);
    rl->addWidget(conta, 1, 1);
    rl->addWidget(arroto, 2, 0, 1, 2);
    rl->addWidget(Command10, 3, 0, 1, 2);
    auto* reservations = Form::frame(this, u" Prenotazioni"_s);
    auto* pl = new QGridLayout(reservations);
    Form::place(pl, 0, 0, u"Anno"_s, DBCombo4);
    Form::place(pl, 1, 0, u"Numero"_s, numprew);
    pl->addWidget(Command9, 2, 0, 1, 2);

    auto* side = new QVBoxLayout;
    side->addWidget(receiptFrame);
    side->addWidget(Form::frame(this, u"Codice Lotteria degli Scontrini"_s, {codicelotteriaw}));
    side->addWidget(Form::frame(this, u"Usato"_s, {Command7, Command3}));
    side->addWidget(reservations);
    side->addStretch();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, Command4, Command5, Command6, Command2}) buttons->addWidget(b);

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(code);
    left->addWidget(DBGrid1, 1);
    left->addLayout(totals);
    left->addWidget(acconti, 0, Qt::AlignRight);
    left->addLayout(buttons);
    left->addWidget(txtStatus);

    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(side);
    // 1100 is a floor, not a fixed width: a layout needing 1240 opens at 1240, one needing 900 at
    // 1100.
    resize(std::max(1100, minimumSizeHint().width()), 640);

    // The windows these buttons open come with their own work.
    Command1->setEnabled(registry().has(u"ven01b"_s));
    Command9->setEnabled(registry().has(u"ven07p"_s));

    connect(eanw, &QLineEdit::returnPressed, this, &Ven07::eanwEnter);
    // The description shown is that of the title the program put in the code
    // box (chosen in the search, a line picked): another code typed or
    // scanned clears it, never a question, since a scanned code sells at once.
    connect(eanw, &QLineEdit::textEdited, descrw, &QLineEdit::clear);
    connect(codcliw, &QLineEdit::returnPressed, this, &Ven07::codcliwEnter);
    connect(descliw, &QLineEdit::returnPressed, this, &Ven07::descliwEnter);
    connect(perscow, &QLineEdit::returnPressed, this, &Ven07::perscowEnter);
    connect(numprew, &QLineEdit::returnPressed, this, &Ven07::numprewEnter);
    // The button passes true, where Enter in an empty code box passes false.
    connect(Command8, &QPushButton::clicked, this, [this] { chiudi(true); });
    connect(Command7, &QPushButton::clicked, this, &Ven07::vendita);
    connect(Command3, &QPushButton::clicked, this, &Ven07::acquisto);
    connect(Command10, &QPushButton::clicked, this, &Ven07::testStampante);
    connect(Command1, &QPushButton::clicked, this, &Ven07::abbuoni);
    connect(Command9, &QPushButton::clicked, this, &Ven07::tutti);
    connect(Command4, &QPushButton::clicked, this, &Ven07::stampa);
    connect(Command5, &QPushButton::clicked, this, &Ven07::fattura);
    connect(Command6, &QPushButton::clicked, this, &Ven07::elimina);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(appF, &QCheckBox::clicked, this, &Ven07::appClicked);
    // clicked, unlike toggled, stays silent when the program calls setChecked, so load and
    // showCustomer can set the box without writing back to cliente_.
    connect(arroto, &QCheckBox::clicked, this,
            [this](bool ticked) { cliente_.flag_arrotondamento = ticked ? u"S"_s : u"N"_s; });
    // Acts only when the text is exactly 8 characters long: "ab12cd34" is shown and kept as
    // "AB12CD34". The blocker stops the corrected text from calling this handler a second time.
    connect(codicelotteriaw, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.size() != 8) return;
        const QString upper = text.toUpper();
        if (upper != text) {
            const QSignalBlocker block(codicelotteriaw);
            codicelotteriaw->setText(upper);
        }
        codice_lotteria_ = upper;
    });
    connect(Timer1, &QTimer::timeout, this, &Ven07::tick);
    // eventFilter sees the events of these widgets alone; one given a case there must be added
    // here too.
    for (QWidget* w : {static_cast<QWidget*>(eanw), static_cast<QWidget*>(codcliw), static_cast<QWidget*>(descliw),
                       static_cast<QWidget*>(Command2), static_cast<QWidget*>(DBGrid1)})
        w->installEventFilter(this);
    Timer1->start();
}

// ---- Opening and loading --------------------------------------------------------

bool Ven07::currentSaleDone() const
{
    // True when a new sale may take this one's place: it has no number yet, has no lines, or its
    // header carries a lock.
    return key_.numero == 0 || lines_.isEmpty() || bloccoVendita(header_) != SaleLock::Nessuno;
}

void Ven07::prepare(const OpenRequest& request)
{
    attendeTitoli_ = true;
    if (!session().dati()) {
        // No company, no sales: the window does not stay.
        setEnabled(false);
        mostra_msg(kNoCompany, Msg::Information);
        // Queued, so the close runs from the event loop, once the opening that called prepare has
        // returned.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    setEnabled(true);
    const QVariantMap& v = request.values;
    qint32 numero = request.documento.num_documento;
    // The number comes from the document reference first and from the values only when that is 0.
    // If both are 0 the request is for a new sale.
    if (numero == 0) numero = v.value(u"num_doc_nuovo"_s).toInt();
    // The toolbar asks for a new sale: a sale in progress is not dropped.
    if (isVisible() && numero == 0 && !currentSaleDone()) return;
    // A missing value and 0 both mean 1, the tables newSale uses. The refusal to drop a sale in
    // progress has to stand above this point, before tables_ and key_ change.
    int archivio = v.value(u"archivio_vendite"_s, 1).toInt();
    if (archivio == 0) archivio = 1;
    tables_ = SaleTables::per(archivio);
    // A request without a year falls back on the session's accounting year.
    key_ = SaleKey{session().cod_utente,
                   request.documento.anno_documento != 0 ? request.documento.anno_documento : session().anno_contabile,
                   numero};
    doc_nuovo_ = request.documento.doc_nuovo ? u"S"_s : v.value(u"doc_nuovo"_s).toString();
    da_ven01_ = v.value(u"da_ven01"_s).toString() == u"S";
    da_ven01a_ = v.value(u"da_ven01a"_s).toString() == u"S";
    load();
    offriBuonoDovuto();
}

// Callers set tables_, key_ and doc_nuovo_ first. The members are reset before anything is read,
// so a failure halfway does not leave the former sale's header, lines or customer in them, and the
// last step logged shows how far the reading came.
void Ven07::load()
{
    txtStatus->clear();
    cliente_ = clienteGenerico();
    cod_listino_ = session().settings.cod_listino.trimmed();
    cod_cli_fattura_ = 0;
    usato_ = Usato::Nessuno;
    stampa_ricevuta_usato_ = false;
    header_.reset();
    lines_.clear();
    logstato(u"1 Inizio"_s);
    const QDate today = session().clock.today();
    attempt([&] {
        Database& db = *session().dati();
        header_ = leggiTestata(db, tables_, key_);
        if (!header_) key_.numero = 0;   // no such sale of this company: a new one
        if (header_) {
            cliente_.cod_cliente = header_->cliente;
            cod_cli_fattura_ = header_->numfa;
            // The sale's price list replaces the session's, and showCustomer may replace it again.
            // With A in the session, B on the sale and C on the customer, C holds; if the customer
            // has none, B does.
            if (!header_->codlis.trimmed().isEmpty()) cod_listino_ = header_->codlis.trimmed();
            dataw->setText((header_->dataor.isValid() ? header_->dataor : today).toString(u"dd/MM/yyyy"_s));
        } else {
            dataw->setText(today.toString(u"dd/MM/yyyy"_s));
        }
        logstato(u"2 Leggo testata"_s);
        // The generic customer is complete already and needs no reading; for any other code the
        // header gave only the number, so the rest is fetched here.
        if (cliente_.cod_cliente != Parties::genericCustomer) {
            if (std::optional<ClienteVendita> c = Sales::anagr(db, cliente_.cod_cliente)) {
                cliente_ = *c;
            } else {
                // The sale's customer is gone: its code stays, with no name.
                const qint32 code = cliente_.cod_cliente;
                cliente_ = clienteGenerico();
                cliente_.cod_cliente = code;
                cliente_.des_cliente.clear();
            }
        }
        showCustomer();
        // A receipt in doubt keeps the "App" box it was sent with.
        if (header_ && header_->inDubbio)
            if (const std::optional<ScontrinoInDubbio> d = leggiDubbio(db, tables_, key_))
                appF->setChecked(d->tipo != TipoScontrino::Intero);
        logstato(u"3 Leggo movimenti"_s);
        lines_ = leggiRighe(db, tables_, key_);
        logstato(u"4 Controllo usato"_s);
        totcow->clear();
        // One such line is enough to put the whole sale in purchase mode. A sale just marked as
        // new skips the search.
        if (doc_nuovo_ != u"S") {
            for (const SaleLine& l : lines_)
                if (l.acquistoUsato()) {
                    // The purchase of used copies resumes.
                    usato_ = Usato::Acquisto;
                    stampa_ricevuta_usato_ = true;
                }
        }
        logstato(u"5 step"_s);
        // The position of the next line: with three lines stored it is 4.
        num_riga_ = int(lines_.size()) + 1;
        vedo();
        numerw->setText(QString::number(key_.numero));
        logstato(u"6 step"_s);
        // Has to come after the lines are read, because showTotals takes the deposits from lines_.
        caltot();
        logstato(u"7 step"_s);
        arroto->setChecked(cliente_.flag_arrotondamento != u"N");
        // The mark serves one load only, so a later reread of the same sale does look for used
        // copies.
        doc_nuovo_ = u"N"_s;
        {
            // Filling the list changes its current entry, and with signals blocked that is not
            // announced as a choice.
            const QSignalBlocker block(DBCombo4);
            Form::fillChoices(DBCombo4, yearList(db));
        }
        logstato(u"8 step"_s);
        const QString year = QString::number(today.year());
        // The current year is added when the list lacks it, so the search below finds an entry: a
        // list of 2022 and 2023 opened in 2024 gains 2024 and stands on it.
        if (DBCombo4->findText(year) < 0) DBCombo4->addItem(year);
        DBCombo4->setCurrentIndex(DBCombo4->findText(year));
        logstato(u"8Bis step"_s);
        logstato(u"9 step"_s);
    });
    // Outside the attempt, so even after a failed reading the modes are painted and the code box
    // is empty and ready.
    paintModes();
    eanw->clear();
    descrw->clear();
    eanw->setFocus();
}

void Ven07::rereadShown()
{
    // The sale as stored, whatever the step that failed meant to write.
    load();
}

// Starts over on tables 1, even if the sale shown came from others. Number 0 makes load treat the
// sale as new and go back to the generic customer. The voucher, "App" and lottery values are
// cleared here because load does not reset them.
void Ven07::newSale()
{
    tables_ = SaleTables::per(1);
    key_ = SaleKey{session().cod_utente, session().anno_contabile, 0};
    doc_nuovo_ = u"S"_s;
    buono_app_ = false;
    rif_buono_.clear();
    appF->setChecked(false);
    codicelotteriaw->clear();
    codice_lotteria_.clear();
    load();
}

void Ven07::showCustomer()
{
    codcliw->setText(QString::number(cliente_.cod_cliente));
    descliw->setText(cliente_.des_cliente);
    perscow->setText(cliente_.sconto_cliente.format(u"###,##0.00"));
    // Any flag but "N" ticks the box, so a customer with an empty flag has rounding on.
    arroto->setChecked(cliente_.flag_arrotondamento != u"N");
    // Showing a customer also settles the price list: its own code takes over, and an empty one
    // leaves the list chosen before.
    if (!cliente_.codlis.isEmpty()) cod_listino_ = cliente_.codlis;
}

void Ven07::logstato(const QString& text)
{
    txtStatus->appendPlainText(session().clock.now().time().toString(u"HH:mm:ss"_s) + u": "_s + text);
    txtStatus->moveCursor(QTextCursor::End);
}

void Ven07::vedo()
{
    // Filling the grid and placing the current row would otherwise reach lineSelected as if the
    // user had picked a line.
    filling_ = true;
    QList<QVariantMap> shown;
    for (const SaleLine& l : lines_) shown.append(gridLine(l));
    grid_->setLines(shown);
    // A long sale shows its last line, a short one its first.
    if (!lines_.isEmpty()) {
        // With 24 lines the grid stands on row 0, with 25 on row 24, the last one.
        const int row = lines_.size() > 24 ? int(lines_.size()) - 1 : 0;
        DBGrid1->setCurrentIndex(grid_->index(row, 0));
        DBGrid1->scrollTo(grid_->index(row, 0));
    }
    filling_ = false;
}

// Has no attempt of its own, unlike caltot, so a database error goes to the caller. The totals are
// not refreshed here either.
void Ven07::reloadLines()
{
    lines_ = leggiRighe(*session().dati(), tables_, key_);
    num_riga_ = int(lines_.size()) + 1;
    vedo();
}

// The line scanned joins the grid, current and in view, without reading the
// sale again.
void Ven07::showScanned(const SaleLine& line)
{
    // Added at the end of both lists, so a row number means the same line in the grid and in
    // lines_.
    lines_.append(line);
    grid_->addLine(gridLine(line));
    num_riga_ = int(lines_.size()) + 1;
    const QModelIndex last = grid_->index(int(lines_.size()) - 1, 0);
    filling_ = true;
    DBGrid1->setCurrentIndex(last);
    DBGrid1->scrollTo(last);
    filling_ = false;
}

// If the sum cannot be read, the totals shown before stay as they are.
void Ven07::caltot()
{
    attempt([this] { showTotals(Sales::caltot(*session().dati(), tables_, key_)); });
}

void Ven07::showTotals(const SaleTotals& t)
{
    // Kept because carica sends these totals along with the next line.
    totali_ = t;
    quantiw->setText(Currency::fromWhole(t.quantita).format(u"###,##0"));
    totcow->setText(t.lordo.format(u"#,###,##0.00"));
    Txttot->setText(t.daPagare().format(u"#,###,##0.00"));
    QStringList deposits;
    // Deposits come from lines_, not from the totals passed in, so lines_ must be up to date
    // before this is called.
    for (const AccontoVendita& a : Sales::acconti(lines_)) deposits << testoAcconto(a);
    acconti->setText(deposits.join(u'\n'));
    acconti->setVisible(!deposits.isEmpty());
    totscw->setText(t.sconto.format(u"###,##0.00"));
    // Only puts the typed discount into its usual form; a text that is no amount stays as typed.
    if (const std::optional<Currency> s = typedAmount(perscow->text())) perscow->setText(s->format(u"###,##0.00"));
}

// Gathers what a line needs to know of the sale's header. An unreadable date gives nothing, and
// carica then stops before any database work.
std::optional<DatiTestata> Ven07::datiTestata()
{
    const std::optional<QDate> date = typedDate(dataw->text(), session().clock.today());
    if (!date) {
        mostra_msg(kDataErrata, Msg::Information);
        // Needed after the message, since mostra_msg has just moved the focus to the code box.
        dataw->setFocus();
        return std::nullopt;
    }
    DatiTestata d;
    d.dataor = *date;
    d.cliente = cliente_;
    d.codlis = cod_listino_;
    return d;
}

// Every message shown through here ends with the focus in the code box, ready for the next scan. A
// caller wanting another box must focus it afterwards.
int Ven07::mostra_msg(const QString& prompt, int style, const QString& title)
{
    const int answer = FormWindow::mostra_msg(prompt, style, title);
    eanw->setFocus();
    return answer;
}

// ---- The code box -------------------------------------------------------------------

void Ven07::eanwEnter()
{
    const QString text = eanw->text();
    // Enter on an empty box, or on one starting with a space, goes on to close the sale. The
    // emptiness test comes first because front() needs at least one character.
    if (text.isEmpty() || text.front() == u' ') {
        chiudi(false);
        return;
    }
    // Nine or more characters, or anything that is not a whole number, go to carica; "1234" falls
    // through to the short numbers below.
    if (text.size() >= 9 || !isWholeNumber(text)) {
        // A code that is no number is a title code whatever its length ("ABBUONO").
        carica(text);
        return;
    }
    // Two to six digits go to caricap with the clock's year, not the session's: "1234" is passed
    // as 1234. Six digits also keep toInt well within range.
    if (text.size() >= 2 && text.size() <= 6) caricap(qint16(session().clock.today().year()), text.toInt());
    // 1, 7 or 8 digits are nothing.
}

void Ven07::caricaCodice(const QString& code)
{
    // Put in the box first, so a code refused by carica stands there selected just like a typed
    // one. setText does not emit textEdited, so the description is kept.
    eanw->setText(code);
    carica(code);
    eanw->setFocus();
}

// Tries to add one line for the code. The request takes the key, header data, mode and totals as
// they stand now; the window changes only after the outcome is known to be Aggiunta.
void Ven07::carica(const QString& code)
{
    const std::optional<DatiTestata> dati = datiTestata();
    if (!dati) return;
    RichiestaRiga r;
    r.tabelle = tables_;
    r.chiave = key_;
    r.testata = *dati;
    r.codice = code;
    r.usato = usato_;
    r.ora = session().clock.now();
    r.totali = totali_;
    EsitoRiga e;
    // On a database error no line or total on screen has changed, and the code stays selected for
    // another try or the next scan.
    if (!attempt([&] { e = Sales::carica(*session().dati(), r); })) {
        eanw->selectAll();
        return;
    }
    switch (e.esito) {
    case EsitoRiga::Esito::AnnoDiverso: mostra_msg(kAnnoDiverso, Msg::Critical); break;
    case EsitoRiga::Esito::TitoloInesistente: mostra_msg(kTitoloInesistente, Msg::Critical); break;
    case EsitoRiga::Esito::Registrata: mostra_msg(kGiaRegistrata, Msg::Critical); break;
    case EsitoRiga::Esito::Fatturata: mostra_msg(kGiaFatturata, Msg::Information); break;
    case EsitoRiga::Esito::InDubbio: mostra_msg(venditaInDubbio(key_.numero), Msg::Critical); break;
    case EsitoRiga::Esito::Aggiunta: break;
    }
    // Every outcome but Aggiunta has shown its message above and ends here, with the sale as it
    // was.
    if (e.esito != EsitoRiga::Esito::Aggiunta) {
        // The next scan replaces the code refused.
        eanw->setFocus();
        eanw->selectAll();
        return;
    }
    // The first line of a new sale brings its number: key_ goes from 0 to, say, 57. lines_ and the
    // grid are emptied before showScanned adds the line, so it becomes row 0 and num_riga_ becomes
    // 2.
    if (e.chiave.numero != key_.numero) {
        // A sale numbered by this line: it holds this line only.
        key_ = e.chiave;
        numerw->setText(QString::number(key_.numero));
        lines_.clear();
        grid_->setLines({});
        attempt([this] { header_ = leggiTestata(*session().dati(), tables_, key_); });
    }
    if (e.buono) buono_app_ = true;
    // The line goes in before the totals, since showTotals reads the deposits from lines_.
    showScanned(e.riga);
    showTotals(e.totali);
    eanw->clear();
    descrw->clear();
    // A warning, not a refusal: by now the line is part of the sale and on screen.
    if (e.prezzoZero) mostra_msg(kPrezzoZero, Msg::Critical);
    eanw->setFocus();
}

// ---- Events ----------------------------------------------------------------------------

void Ven07::openTitleSearch()
{
    attendeTitoli_ = true;
    OpenRequest r;
    r.route.modo_vendita = TitleRoute::Sale::VenditaBanco;
    // The title chosen comes back through titleChosen, which fills the boxes but sells nothing.
    r.route.target = HandBack(this, [this](const Choice& c) { titleChosen(c); });
    registry().open(u"lis01"_s, r);
}

void Ven07::titleChosen(const Choice& c)
{
    const QString code = rightTrimmed(c.text(u"codart"_s));
    QString description = c.text(u"desart"_s);
    // The description is read again from the database; if the title is missing there or the
    // reading fails, the one that came with the choice is used.
    attempt([&] {
        if (const std::optional<TitoloBanco> t = leggiTitolo(*session().dati(), code)) description = t->desart;
    });
    // The code waits in the box for Enter, which takes it through eanwEnter like a typed one.
    eanw->setText(code);
    descrw->setText(description.trimmed());
    show();
    raise();
    activateWindow();
    eanw->setFocus();
}

// Returning true ends the event here, so the widget does not handle it as well; whatever matches
// no case goes on to FormWindow.
bool Ven07::eventFilter(QObject* watched, QEvent* event)
{
    const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    const bool f4 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if (watched == eanw && (f3 || doubleClick)) {
        openTitleSearch();
        return true;
    }
    if (watched == codcliw && (f3 || doubleClick)) {
        const QString text = codcliw->text().trimmed();
        if (!text.isEmpty() && !isWholeNumber(text)) {
            mostra_msg(kNumeriNonValidi, Msg::Information);
            codcliw->setFocus();
            return true;
        }
        // An empty code becomes 0 before the pick-list opens.
        if (text.isEmpty()) codcliw->setText(u"0"_s);
        openCustomerPickList();
        return true;
    }
    if (watched == codcliw && f4) {
        openCustomerEditor();
        return true;
    }
    if (watched == descliw && doubleClick) {
        descliwEnter();
        return true;
    }
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        // Enter leads back to the code box, and so does a code typed or
        // scanned while the grid has the focus, which lands there (a cell
        // being edited has the keys to itself).
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            eanw->setFocus();
            eanw->selectAll();
            return true;
        }
        const QString text = key->text();
        // Control combinations stay with the grid. The first character is placed here and the rest
        // of a scan follows the focus: of "9788" the grid gets the 9 and the code box the
        // remaining keys.
        if (!text.isEmpty() && text.front().isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
            eanw->setFocus();
            eanw->setText(text);
            return true;
        }
    }
    if (watched == Command2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on this button goes to creota, whereas a click closes the window.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            creota();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void Ven07::closeEvent(QCloseEvent* event)
{
    // Stopped first, so no tick arrives while the window is closing.
    Timer1->stop();
    WindowRegistry& windows = registry();
    // The flags and the registry are copied before the base class handles the close, so nothing
    // below reads a member of this window.
    const bool ven01 = da_ven01_, ven01a = da_ven01a_;
    FormWindow::closeEvent(event);
    // The lists this sale was opened from come back to the front; one that the registry does not
    // find is passed over, not opened anew.
    for (const auto& [shown, name] : {std::pair{ven01, u"ven01"_s}, std::pair{ven01a, u"ven01a"_s}})
        if (shown)
            if (FormWindow* list = windows.find(name)) {
                list->show();
                list->raise();
                list->activateWindow();
            }
}
