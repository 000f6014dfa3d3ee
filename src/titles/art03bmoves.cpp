// The title editor's work on what moved the title: stock variations, the
// sales recount, the lists of "Movimenti", the moves through the working
// selection, the reorder proposal into a waiting supplier order and the
// reservation window. Layout and the rest of the editor: art03b.cpp.

#include "titles/art03b.h"

#include "core/boxvalues.h"
#include "db/listquery.h"
#include "session/session.h"
#include "titles/art06.h"
#include "titles/art06a.h"
#include "titles/stockvariation.h"
#include "titles/titlemovements.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

const QColor kAttendere(0, 230, 0);
const QColor kTerminata(173, 205, 137);

} // namespace

void riempiElenco(QTableView* grid, Database& db, const Titles::Movimenti::Elenco& e, QVariantMap values)
{
    auto* model = qobject_cast<ListModel*>(grid->model());
    if (!model) {
        model = new ListModel(grid);
        grid->setModel(model);
    }
    for (const QString& f : e.money) model->setShownAs(f, shownAsMoney(u"###,##0.00"_s));
    for (const QString& f : e.dates) model->setShownAs(f, shownAsDate());
    values.insert(e.values);
    model->setQuery(db, e.sql, values, 200);
    for (int c = 0; c < e.headings.size(); ++c) model->setHeaderData(c, Qt::Horizontal, e.headings.at(c));
    for (int c = 0; c < e.twips.size(); ++c)
        if (e.twips.at(c) > 0) setListColumnWidth(grid, c, e.twips.at(c));
    for (int c = 0; c < model->columnCount(); ++c) grid->setColumnHidden(c, e.shown > 0 && c >= e.shown);
}

void Art03b::collegaMovimenti()
{
    Frame11->installEventFilter(this);
    connect(Command3, &QPushButton::clicked, this, [this] { apriPrenotazione(Titles::Navigazione::Apertura::Nuova); });
    connect(flex1, &QTableView::clicked, this,
            [this](const QModelIndex& i) { apriPrenotazione(Titles::Navigazione::Apertura::Riga, i.row()); });
    connect(Command5, &QPushButton::clicked, this, [this] {
        // A title not stored has no sales record to write.
        if (stato_ == Stato::Esistente) calc_vend();
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        des_articolo_sel_ = desarw->text().left(50);
        if (tab == 1 && stato_ != Stato::Nuovo) vedo_tutto();
    });
}

// --- Variations --------------------------------------------------------------------

void Art03b::creo_varia()
{
    varia(int(Titles::Variazioni::Tipo::Giacenza));
}

void Art03b::creo_varia_usato()
{
    varia(int(Titles::Variazioni::Tipo::Usato));
}

void Art03b::varia(int tipo)
{
    const auto t = Titles::Variazioni::Tipo(tipo);
    if (t == Titles::Variazioni::Tipo::Giacenza)
        registraVariazione(t, variaw, qinvw);
    else
        registraVariazione(t, variauw, usatow);
}

// --- Recount and lists ------------------------------------------------------------

void Art03b::calc_vend()
{
    Database* db = session().dati();
    if (!db || code_.blank) return;
    Command5->setText(u"Attendere prego"_s);
    Form::paint(Command5, kAttendere);
    Command5->repaint();
    std::optional<Titles::Movimenti::Ricalcolo> r;
    const QString tipo = session().settings.tipo_statistica.trimmed();
    attempt([&] { r = Titles::Movimenti::calc_vend(*db, code_, session().anno_contabile, tipo, session().clock.today()); });
    if (r) {
        ricontati_ = r->campi;
        if (record_)
            for (auto it = r->campi.cbegin(); it != r->campi.cend(); ++it) record_->insert(it.key(), it.value());
        // The sales list shares the recount's rows: the working year's from now on.
        if (vedo_in_corso_ != 0)
            attempt([&] {
                riempiElenco(vendite, *db, Titles::Movimenti::elencoVendite(tipo, session().anno_contabile), codeValues(code_));
            });
    }
    Command5->setText(u"Elaborazione terminata"_s);
    Form::paint(Command5, kTerminata);
    Command5->repaint();
}

void Art03b::vedo_tutto()
{
    if (vedo_in_corso_ != 0) return;
    vedo_in_corso_ = 1;
    Database* db = session().dati();
    if (!db) return;
    attempt([&] {
        for (const Titles::Movimenti::Elenco& e : Titles::Movimenti::elenchi(session().settings.tipo_statistica.trimmed()))
            if (auto* grid = findChild<QTableView*>(e.grid)) riempiElenco(grid, *db, e, codeValues(code_));
    });
}

void Art03b::prenotatiAggiornati(const QString& codart, qint64 qpreno)
{
    if (TitleCode::of(codart).trimmed != code_.trimmed) return;
    prenow->setText(QString::number(qpreno));
    // The list is read at the first visit to "Movimenti", and again from then on.
    Database* db = session().dati();
    if (!db || vedo_in_corso_ == 0) return;
    attempt([&] {
        for (const Titles::Movimenti::Elenco& e : Titles::Movimenti::elenchi(session().settings.tipo_statistica.trimmed()))
            if (e.grid == flex1->objectName()) riempiElenco(flex1, *db, e, codeValues(code_));
    });
}

// --- Moves through the selection -------------------------------------------------------

void Art03b::indietro()
{
    muovi(Titles::Navigazione::Verso::Indietro, true);
}

void Art03b::avanti()
{
    muovi(Titles::Navigazione::Verso::Avanti, true);
}

void Art03b::muovi(Titles::Navigazione::Verso verso, bool toolbar)
{
    const qint32 cnt = cnt_selezione_.value_or(0);
    if (toolbar && !Titles::Navigazione::toolbarMuove(verso, cnt)) return;
    Database* db = session().dati();
    if (!db) return;
    std::optional<Titles::Navigazione::Posizione> p;
    if (!attempt([&] { p = Titles::Navigazione::prossimo(*db, cnt, verso); }) || !p) return;
    OpenRequest r = opener_;
    r.values.insert(u"cod_articolo"_s, p->codart);
    r.values.insert(u"cnt_selezione"_s, p->cnt);
    // The list the editor came from follows, while it is open.
    const bool daScelta = opener_.values.value(u"da_art06a"_s).toString() == u"S";
    const bool daLista = opener_.route.modo_ricerca_art == TitleRoute::Mode::Gestione;
    if (toolbar && (daScelta || daLista) && opener_.values.contains(u"riga_griglia_sel"_s)) {
        const int row = opener_.values.value(u"riga_griglia_sel"_s).toInt() + (verso == Titles::Navigazione::Verso::Indietro ? -1 : 1);
        r.values.insert(u"riga_griglia_sel"_s, row);
        FormWindow* list = registry().find(daScelta ? u"art06a"_s : u"art06"_s);
        if (auto* art06 = qobject_cast<Art06*>(list)) {
            art06->rendiCorrente(row);
        } else if (auto* scelta = qobject_cast<ListaRiordino*>(list)) {
            scelta->rendiCorrente(row);
        } else if (auto* grid = list ? list->findChild<QTableView*>(u"flex1"_s) : nullptr; grid && grid->model()) {
            if (row >= 0 && row < grid->model()->rowCount()) grid->setCurrentIndex(grid->model()->index(row, 0));
        }
    }
    riapri(r);
}

void Art03b::riapri(const OpenRequest& request)
{
    // Another title closes this one as closing the editor would.
    if (!mayDiscard()) return;
    // The editor opens afresh on the title once this one is gone.
    WindowRegistry* windows = &registry();
    connect(
        this, &QObject::destroyed, QCoreApplication::instance(),
        [windows, request] {
            if (auto* w = dynamic_cast<Art03b*>(windows->open(u"art03b"_s, request))) w->qtariow->setFocus();
        },
        Qt::QueuedConnection);
    close();
}

// --- Reorder proposal -------------------------------------------------------------

void Art03b::confermaProposta()
{
    // A reorder quantity typed by hand clears the title's reorder mark.
    flag_asterisco_ = u" "_s;
    const QString testo = qtariow->text();
    const AttesaOrdine attesa = attesaOrdine();
    if (!salva()) return;
    // Only an order editor still open waits for the proposal.
    proponiInOrdine(attesa, code_.trimmed, testo);
}

// --- Reservations -----------------------------------------------------------------

void Art03b::prenotazioni()
{
    apriPrenotazione(Titles::Navigazione::Apertura::Nuova, -1, true);
}

void Art03b::apriPrenotazione(Titles::Navigazione::Apertura apertura, int row, bool senzaCliente)
{
    apriPrenotazioneDa(flex1, apertura, row, senzaCliente);
}
