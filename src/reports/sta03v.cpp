/*
 * Lists the single sale lines behind one publisher's statistics, with their totals, and lets the
 * user open a title or refresh the costs. prepare fixes the selection in scelta_ once; carica and
 * aggiornaCosti both build their query from it, so the two show the same set of lines. rigaScelta
 * keeps cod_articolo_ in step with the current grid row, and visualizzaTesto relies on it. After a
 * successful cost update the window closes itself and, through chiudeOpener_, its opener; on an
 * ordinary close the opener comes forward instead.
 */
#include "reports/sta03v.h"

#include "core/currency.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

namespace {

// Describes one grid column: vedo applies the heading and width by position and the format by
// field name.
struct Colonna {
    const char* campo;      // the query's column
    const char* titolo;     // the grid's heading
    int twips;
    const char* formato;    // empty: the field's own text
};

// The order must be that of the query's columns, since headings and widths go by index. The code
// has to stay first, because rigaScelta reads column 0.
const Colonna kColonne[] = {
    {"codice", "Codice", 1500, ""},       {"titolo", "Titolo", 3000, ""},
    {"data", "Data", 1200, ""},           {"prz_cop", "Prz_Cop", 800, "###,##0.00"},
    {"sconto", "Sconto", 800, "##0.00"},  {"przsco", "PrzSco", 800, "###,##0.00"},
    {"costo", "Costo", 800, "##0.00"},    {"marg", "Marg", 800, "##0.00"},
    {"quantita", "Quantita", 800, ""},    {"importo", "Importo", 1000, "###,##0.00"},
};

const char* const kDidascalie[6] = {"Prz.copertina", "", "Vendite", "....................", "Costi", "Marg. Med."};

// Turns a value that holds no valid date into the null QDate, which stands for an open bound;
// carica then leaves that date box blank.
QDate boundOf(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d : QDate();
}

} // namespace

Sta03v::Sta03v(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, u"sta03v"_s), model_(new ListModel(this))
{
    setWindowTitle(u"Statistica Vendite "_s);
    desutew = Form::shownBox(this, u"desutew"_s);
    desutew->setFont(QFont(u"Courier New"_s));
    data1w = Form::shownBox(this, u"data1w"_s);
    data2w = Form::shownBox(this, u"data2w"_s);
    DBGrid1 = Form::readOnlyGrid(this, u"DBGrid1"_s);
    DBGrid1->setModel(model_);
    for (int i = 1; i <= 6; ++i) mew.append(Form::totalBox(this, u"mew"_s + QString::number(i)));
    Command1 = Form::button(this, u"Command1"_s, u"Visualizza testo"_s, u"Visualizza dati testo"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Aggiorna Costi"_s,
                            u"Aggiorna costi prodotti sulle vendite da anagrafica testi"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s);

    auto* editore = Form::frame(this, u"Editore"_s, {desutew});
    auto* date = Form::frame(this, u"Selezione Date"_s);
    auto* gd = new QGridLayout(date);
    Form::place(gd, 0, 0, u"Dal"_s, data1w);
    Form::place(gd, 0, 2, u"Al"_s, data2w);
    auto* totali = Form::frame(this, u"Totali fatturato"_s);
    auto* gt = new QGridLayout(totali);
    const int larghezze[6] = {1452, 975, 1215, 1095, 1335, 975};
    for (int i = 0; i < 6; ++i) {
        gt->addWidget(new QLabel(QString::fromLatin1(kDidascalie[i]), totali), 0, i);
        // The widths are in twips and belong to the boxes by index, so 1452 goes to mew1 and 975
        // to mew2.
        mew[i]->setMinimumWidth(twipsToPixels(larghezze[i]));
        gt->addWidget(mew[i], 1, i);
    }
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(totali, 1);
    bottoni->addWidget(Command1);
    bottoni->addWidget(Command5);
    bottoni->addWidget(Command2);

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(editore, 1);
    top->addWidget(date);
    v->addLayout(top);
    v->addWidget(DBGrid1, 1);
    v->addLayout(bottoni);
    resize(1100, 600);
    setCancelButton(Command2);

    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &Sta03v::rigaScelta);
    connect(Command1, &QPushButton::clicked, this, &Sta03v::visualizzaTesto);
    connect(Command5, &QPushButton::clicked, this, &Sta03v::aggiornaCosti);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

void Sta03v::prepare(const OpenRequest& request)
{
    // Its content is fixed at load: opened again, it only comes to the front.
    if (loaded_) return;
    loaded_ = true;
    const QVariantMap& v = request.values;
    // An opener that sends no user code gets the session's; a code of 0 that was sent is kept.
    scelta_.codutente = v.contains(u"cod_utente"_s) ? qint16(v.value(u"cod_utente"_s).toInt()) : session().cod_utente;
    scelta_.anno_sel = qint16(v.value(u"anno_sel"_s).toInt());
    scelta_.data_dal = boundOf(v.value(u"data_dal"_s));
    scelta_.data_al = boundOf(v.value(u"data_al"_s));
    scelta_.des_editore_filtro = v.value(u"des_editore_filtro"_s).toString();
    scelta_.testi = Testi(v.value(u"testi"_s, int(Testi::Tutti)).toInt());
    carica();
}

void Sta03v::carica()
{
    // Emptied first, so that a failed or empty load shows no totals and leaves no title chosen.
    for (QLineEdit* b : mew) b->clear();
    data1w->clear();
    data2w->clear();
    cod_articolo_.clear();
    if (Database* db = session().dati()) {
        TotaliDettaglio t;
        const bool ok = attempt([&] {
            // Loading rewrites the margins of the sold lines, so it must precede the query that
            // displays them.
            t = caricaDettaglio(*db, scelta_);
            const QueryDettaglio q = queryDettaglio(scelta_);
            model_->setQuery(*db, q.sql, q.values, 500);
        });
        if (ok && t.righe) {
            // The sixth total, the mean margin, uses a shorter number format than the five before
            // it.
            for (int i = 0; i < 6; ++i) mew[i]->setText(t.totali[i].format(i == 5 ? u"###,##0.00" : u"###,###,##0.00"));
            if (scelta_.data_dal.isValid()) data1w->setText(scelta_.data_dal.toString(u"dd/MM/yyyy"_s));
            if (scelta_.data_al.isValid()) data2w->setText(scelta_.data_al.toString(u"dd/MM/yyyy"_s));
        }
    }
    vedo();
    desutew->setText(scelta_.des_editore_filtro);
}

void Sta03v::vedo()
{
    for (int c = 0; c < int(std::size(kColonne)); ++c) {
        const Colonna& k = kColonne[c];
        model_->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(k.titolo));
        const QString formato = QString::fromLatin1(k.formato);
        const QString campo = QString::fromLatin1(k.campo);
        // The discount is not a money field, so it needs its own formatting and is tested before
        // the general case. Columns with an empty format, such as the quantity, get no formatter.
        if (campo == u"sconto") {
            // A percentage held as a plain number.
            model_->setShownAs(campo, [formato](const QVariant& x) -> QVariant {
                // A missing discount stays blank instead of appearing as zero. The format is
                // captured by value because the function outlives this pass of the loop.
                return x.isNull() ? QVariant() : QVariant(formatNumber(x.toDouble(), formato));
            });
        } else if (campo == u"data") {
            model_->setShownAs(campo, shownAsDate());
        } else if (!formato.isEmpty()) {
            model_->setShownAs(campo, shownAsMoney(formato));
        }
        setListColumnWidth(DBGrid1, c, k.twips);
    }
}

void Sta03v::rigaScelta()
{
    // Cleared before the checks, so an invalid index or a blank code leaves no earlier title
    // behind for visualizzaTesto to open.
    cod_articolo_.clear();
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid()) return;
    // EditRole asks for the underlying value rather than the text formatted for display.
    const QString code = model_->index(current.row(), 0).data(Qt::EditRole).toString().trimmed();
    if (!code.isEmpty()) cod_articolo_ = code;
}

void Sta03v::visualizzaTesto()
{
    if (cod_articolo_.trimmed().isEmpty()) {
        mostra_msg(kSelezionareTesto, Msg::Critical);
        return;
    }
    OpenRequest r;
    r.values.insert(u"cod_articolo"_s, cod_articolo_);
    r.route.modo_ricerca_art = TitleRoute::Mode::Gestione;
    registry().open(u"art03b"_s, r);
}

void Sta03v::aggiornaCosti()
{
    Database* db = session().dati();
    if (!db || model_->rowCount() == 0) return;
    const QString caption = Command5->text();
    Command5->setText(u"Attendere"_s);
    Command5->setStyleSheet(u"QPushButton { background-color: #80ff80; }"_s);
    // The update below runs inside this click, before the event loop can paint again, so the
    // waiting caption has to be drawn at once.
    Command5->repaint();
    const bool ok = attempt([&] {
        // The full qualification is needed: inside this method the bare name would find the method
        // itself, which takes no arguments.
        Reports::Statistiche::aggiornaCosti(*db, scelta_);
        const QueryDettaglio q = queryDettaglio(scelta_);
        model_->setQuery(*db, q.sql, q.values, 500);
    });
    // The button gets its caption and colour back before the outcome is tested, so a failed update
    // leaves it ready for another try.
    Command5->setText(caption);
    Command5->setStyleSheet(QString());
    if (!ok) return;
    vedo();
    // Both result windows close: the publisher statistics' selection comes back.
    chiudeOpener_ = true;
    // closeEvent runs within this call and reads chiudeOpener_, which is why the flag is set
    // first.
    close();
}

void Sta03v::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // The base class settles whether the close is accepted, so the test follows it. While the
    // registry is closing all windows, the opener is neither closed nor raised from here.
    if (!event->isAccepted() || registry().closingAll()) return;
    FormWindow* opener = registry().find(u"sta03w"_s);
    if (!opener) return;
    if (chiudeOpener_) {
        // Closing the opener runs its own closeEvent, which brings the selection window forward.
        opener->close();
        return;
    }
    opener->show();
    opener->raise();
    opener->activateWindow();
}
