/*
 * Collects the criteria of a title search and hands them to the title list, or starts a new title
 * in the editor. Typed criteria stay in their widgets until needed, while month, year and the
 * radio choices are copied into members by signal handlers; criteri() joins the two. selez() sends
 * that value together with the route kept by prepare(), so the opener's route must arrive before
 * the first search. The buttons stay disabled while the list is open and come back through its
 * chiusa signal. eventFilter() adds the keyboard and double-click ways in.
 */
#include "titles/lis01.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "session/session.h"
#include "titles/art06.h"
#include "titles/titlerecord.h"
#include "ui/entrymanners.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Titles;

Lis01::Lis01(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"lis01"_s)
{
    setWindowTitle(u"Gestione Testi"_s);
    auto* heading = new QLabel(u"Ricerca  Testi"_s, this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    heading->setFont(f);

    auto* criteria = new QGroupBox(this);
    auto* grid = new QGridLayout(criteria);
    int row = 0;
    // The row counter is shared with the combo and the month/year line below, so the order of the
    // calls is the order on screen: the first five boxes take rows 0 to 4, the combo 5, the
    // quantities 6 to 10, month and year 11.
    const auto text = [&](const QString& name, const QString& label, bool quantity = false) {
        QLineEdit* box = makeSearchBox(criteria, name, this);
        grid->addWidget(new QLabel(label, criteria), row, 0);
        grid->addWidget(box, row, 1);
        if (quantity) grid->addWidget(new QLabel(u"Operatori  >,<,="_s, criteria), row, 2);
        ++row;
        return box;
    };
    codw = text(u"codw"_s, u"Codice"_s);
    codw->setMaxLength(kTitleCodeLength);
    titw = text(u"titw"_s, u"Titolo"_s);
    autw = text(u"autw"_s, u"Autore"_s);
    ediw = text(u"ediw"_s, u"Editore"_s);
    setw = text(u"setw"_s, u"Distributore"_s);
    collanaw = new QComboBox(criteria);
    collanaw->setObjectName(u"collanaw"_s);
    collanaw->setEditable(true);
    // What the user types is a filter only; without NoInsert, Enter would add it to the list of
    // series.
    collanaw->setInsertPolicy(QComboBox::NoInsert);
    collanaw->installEventFilter(this);
    grid->addWidget(new QLabel(u"Collana"_s, criteria), row, 0);
    grid->addWidget(collanaw, row++, 1);
    giaw = text(u"giaw"_s, u"Giacenza"_s, true);
    giauw = text(u"giauw"_s, u"Giacenza Usato"_s, true);
    venw = text(u"venw"_s, u"Vendita"_s, true);
    acqw = text(u"acqw"_s, u"Acquisto"_s, true);
    resaw = text(u"resaw"_s, u"Proposta resa"_s, true);
    // These two boxes need the filter for their double-click. Qt keeps a filter once per object,
    // so installing it again does not make it run twice.
    for (QLineEdit* box : {ediw, setw}) box->installEventFilter(this);

    mesew = new QListWidget(criteria);
    mesew->setObjectName(u"mesew"_s);
    for (int m = 0; m <= 12; ++m) mesew->addItem(QString::number(m));
    mesew->setMaximumHeight(80);
    DBCombo2 = new QComboBox(criteria);
    DBCombo2->setObjectName(u"DBCombo2"_s);
    grid->addWidget(new QLabel(u"Mese/Anno Ins."_s, criteria), row, 0);
    auto* when = new QHBoxLayout;
    when->addWidget(mesew);
    when->addWidget(DBCombo2);
    grid->addLayout(when, row++, 1);
    // The rows run from 0 to 12, so the row number is the month itself: row 3 gives 3, and row 0
    // gives the same value as no choice. Reordering the items would break this.
    connect(mesew, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { mese_sel_ = qint16(mesew->row(item)); });
    connect(DBCombo2, &QComboBox::activated, this, [this](int i) { anno_sel_ = qint16(DBCombo2->itemData(i).toInt()); });

    auto* selection = new QGroupBox(u"Selezione"_s, this);
    auto* sl = new QHBoxLayout(selection);
    sl->addWidget(new QLabel(u"Tipo ricerca"_s, selection));
    tut = new QRadioButton(u"Tutti"_s, selection);
    dep = new QRadioButton(u"Non depositati"_s, selection);
    pnoinv = new QRadioButton(u"Non inviati"_s, selection);
    tut->setObjectName(u"tut"_s);
    dep->setObjectName(u"dep"_s);
    pnoinv->setObjectName(u"pnoinv"_s);
    for (QRadioButton* b : {tut, dep, pnoinv}) sl->addWidget(b);
    // The two flags exclude each other: each handler sets its own and clears the other, and
    // "Tutti" clears both.
    connect(tut, &QRadioButton::clicked, this, [this] { flag_non_depositati_.clear(); flag_non_inviati_.clear(); });
    connect(dep, &QRadioButton::clicked, this, [this] { flag_non_depositati_ = u"S"_s; flag_non_inviati_.clear(); });
    connect(pnoinv, &QRadioButton::clicked, this, [this] { flag_non_inviati_ = u"E"_s; flag_non_depositati_.clear(); });

    auto* kind = new QGroupBox(u"Tipo"_s, this);
    auto* kl = new QHBoxLayout(kind);
    kl->addWidget(new QLabel(u"Inserimento"_s, kind));
    Option2 = new QRadioButton(u"Testo"_s, kind);
    Option1 = new QRadioButton(u"Rivista"_s, kind);
    Option2->setObjectName(u"Option2"_s);
    Option1->setObjectName(u"Option1"_s);
    kl->addWidget(Option2);
    kl->addWidget(Option1);
    // This choice does not narrow the search: criteri() leaves it out and only nuovo() passes it
    // on.
    connect(Option2, &QRadioButton::clicked, this, [this] { flag_rivista_ = 0; });
    connect(Option1, &QRadioButton::clicked, this, [this] { flag_rivista_ = 1; });

    Command1 = new QPushButton(u"Elenco"_s, this);
    Command2 = new QPushButton(u"Uscita"_s, this);
    Command3 = new QPushButton(u"Nuovo"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command2->setObjectName(u"Command2"_s);
    Command3->setObjectName(u"Command3"_s);
    connect(Command1, &QPushButton::clicked, this, &Lis01::selez);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(Command3, &QPushButton::clicked, this, &Lis01::nuovo);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(criteria);
    layout->addWidget(selection);
    layout->addWidget(kind);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Command1, Command3, Command2}) buttons->addWidget(b);
    layout->addLayout(buttons);

    // Every opening starts from "Testo" and "Tutti", with no year or month.
    tut->setChecked(true);
    // Checking a button from code does not emit clicked, so the handlers above do not run here.
    // The starting choice therefore has to agree with the members' initial values: both flags
    // empty and flag_rivista_ 0.
    Option2->setChecked(true);
    // Without a company database the two combos stay empty, but a series can still be typed.
    if (Database* db = session.dati()) {
        attempt([&] {
            Query q = run(*db, u"SELECT descrizione FROM collane ORDER BY descrizione"_s);
            while (q.next()) collanaw->addItem(q.value(0).toString());
            // The blank entry carries 0, so choosing it takes a chosen year off again.
            DBCombo2->addItem(QString(), 0);
            Query y = run(*db, u"SELECT anno FROM anni ORDER BY anno"_s);
            while (y.next()) DBCombo2->addItem(y.value(0).toString(), y.value(0).toInt());
        });
    }
    // Qt makes the first item added to an empty combo the current one. Left so, the first series
    // would be read by criteri() as a filter nobody chose.
    collanaw->setCurrentIndex(-1);
    collanaw->setEditText(QString());
    // Only the display is emptied: activated fires on a user's choice alone, so anno_sel_ keeps
    // its 0.
    DBCombo2->setCurrentIndex(-1);
}

// Keeps the opener's route for the searches to come. An empty description leaves the title box as
// it is.
void Lis01::prepare(const OpenRequest& request)
{
    route_ = request.route;
    // A search started from a description box looks for that description.
    const QString descrizione = request.values.value(u"des_articolo_cerca"_s).toString().trimmed();
    if (!descrizione.isEmpty()) titw->setText(descrizione);
}

// The order in which Up and Down move, and also the set of widgets where Enter can start a search.
// The month list, the year combo and the radio buttons are not part of it.
QList<QWidget*> Lis01::ordine() const
{
    return {codw, titw, autw, ediw, setw, collanaw, giaw, giauw, venw, acqw, resaw};
}

// Takes the text boxes as they are at the moment of the call, but year, month and flags from the
// members. The distributor's text goes into filtro_settore, whatever that name suggests.
CriteriTitoli Lis01::criteri() const
{
    CriteriTitoli k;
    k.cod_articolo = codw->text().left(kTitleCodeLength);
    k.filtro_titolo = titw->text();
    k.filtro_autore = autw->text();
    k.des_editore_filtro = ediw->text();
    k.filtro_settore = setw->text();
    k.filtro_collana = collanaw->currentText();
    k.filtro_giacenza = giaw->text();
    k.filtro_giacenza2 = giauw->text();
    k.filtro_venduto = venw->text();
    k.filtro_acquistato = acqw->text();
    k.filtro_resa = resaw->text();
    k.anno_sel = anno_sel_;
    k.mese_sel = mese_sel_;
    k.flag_non_depositati = flag_non_depositati_;
    k.flag_non_inviati = flag_non_inviati_;
    return k;
}

// Switches the buttons only. Enter calls selez() directly and so still works while they are off.
void Lis01::abilita(bool on)
{
    for (QPushButton* b : {Command1, Command2, Command3}) b->setEnabled(on);
}

void Lis01::selez()
{
    abilita(false);
    OpenRequest r;
    r.values = valoriCriteri(criteri());
    r.route = route_;
    // Set after the route is copied, so a mode that came with the opener's route is replaced while
    // its receiver is kept.
    r.route.modo_ricerca_art = TitleRoute::Mode::Gestione;
    auto* list = dynamic_cast<Art06*>(registry().open(u"art06"_s, r));
    if (!list) {
        // With no list window there will be no chiusa signal, so the buttons have to be enabled
        // again here or they would stay off.
        abilita(true);
        return;
    }
    // Enter may run a second search on a list that is still open; the unique connection keeps
    // listaChiusa() from being attached to it twice.
    connect(list, &Art06::chiusa, this, &Lis01::listaChiusa, Qt::UniqueConnection);
}

// Everything needed later is copied into locals before close(), so nothing after it depends on
// this window still being there. The discounts are 0 unless a publisher was picked here.
void Lis01::nuovo()
{
    WindowRegistry& windows = registry();
    const qint16 rivista = flag_rivista_;
    const double sconto1 = sconto1_distrib_, sconto = sconto_distrib_;
    close();
    OpenRequest r;
    r.route.modo_ricerca_art = TitleRoute::Mode::Gestione;
    // A new title starts with a code of blanks at full length, not with an empty string.
    r.values.insert(u"cod_articolo"_s, QString(kTitleCodeLength, u' '));
    r.values.insert(u"des_distributore"_s, QString());
    r.values.insert(u"des_articolo_sel"_s, QString());
    r.values.insert(u"doc_nuovo"_s, u"S"_s);
    r.values.insert(u"flag_rivista"_s, int(rivista));
    r.values.insert(u"sconto1_distrib"_s, sconto1);
    r.values.insert(u"sconto_distrib"_s, sconto);
    apriEditoreTitolo(windows, r);
}

bool Lis01::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && (watched == ediw || watched == setw)) {
        auto* box = static_cast<QLineEdit*>(watched);
        const bool publisher = box == ediw;
        OpenRequest r;
        r.values.insert(publisher ? u"cod_editore"_s : u"cod_distributore"_s, 0);
        // Opening the publisher pick-list drops the discounts of the one before.
        if (publisher) sconto1_distrib_ = sconto_distrib_ = 0;
        // A distributor's choice ends with the text; a publisher's also stores the two discounts
        // that nuovo() will propose.
        r.handBack = HandBack(box, [this, box, publisher](const Choice& c) {
            box->setText(c.text(publisher ? u"dsceditore"_s : u"dscdistrib"_s));
            if (!publisher) return;
            sconto1_distrib_ = c.value(u"sconto1_distrib"_s).toDouble();
            sconto_distrib_ = c.value(u"sconto_distrib"_s).toDouble();
        });
        registry().open(publisher ? u"for04a"_s : u"for04"_s, r);
        // The event stops here, so the box does not also select the word under the pointer.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QList<QWidget*> order = ordine();
        // Arrows are tried first; a key that moved the focus must not reach the box as well.
        if (EntryManners::stepWithArrows(order, watched, key)) return true;
        const qsizetype at = order.indexOf(static_cast<QWidget*>(watched));
        // Enter searches from the text boxes only. In the series combo it is left to the combo,
        // where it belongs to choosing an entry.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && at >= 0 && watched != collanaw) {
            selez();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
