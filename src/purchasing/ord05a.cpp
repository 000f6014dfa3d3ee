/*
 * Lists the supplier notes open to one load, lets a click change a note's mark and imports them
 * into that load. apri has to run first: it stores the load whose keys the later queries use and
 * reads bolle_, which vedo copies into the grid in the same order, so a grid row is also an index
 * into bolle_. Conferma and Uscita both end in ritorna, which wakes the editor and has it read the
 * load again after an import.
 */
#include "purchasing/ord05a.h"

#include "purchasing/ord11.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

Ord05a::Ord05a(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, u"ord05a"_s), model_(new QStandardItemModel(this))
{
    setWindowTitle(u"Importa Bolle Fornitori"_s);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(model_);
    Command1 = Form::button(this, u"Command1"_s, u"Conferma"_s, u"Importa bolle fornitori"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s, u"Uscita Programma"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(flex1, 1);
    v->addLayout(Form::buttonRow({Command1, Command3}));
    resize(900, 480);
    connect(flex1, &QTableView::clicked, this, [this](const QModelIndex& i) { segna(i.row()); });
    connect(Command1, &QPushButton::clicked, this, &Ord05a::elabora);
    connect(Command3, &QPushButton::clicked, this, [this] { ritorna(false); });
    setCancelButton(Command3);
}

void Ord05a::apri(const Carico& carico)
{
    carico_ = carico;
    setWindowTitle(u"Importa Bolle distributori distrib : "_s + carico.des_distributore.leftJustified(45));
    attempt([this] { bolle_ = bolleDaCaricare(*session().dati(), carico_.codutente, carico_.cod_distributore); });
    vedo();
}

void Ord05a::vedo()
{
    // clear drops the headings together with the rows, so the labels are set again on each redraw.
    model_->clear();
    model_->setHorizontalHeaderLabels({QString(), u"Sel"_s, u"numbol"_s, u"DataBo"_s, u"distrib"_s, u"NumOrd"_s,
                                       u"DataOrd"_s, u"tipodoc"_s, u"anno"_s, u"codutente"_s});
    for (const BollaDaCaricare& b : bolle_) {
        QList<QStandardItem*> row;
        for (const QString& s : {QString(), b.selezione, b.numbol, b.datbol.toString(u"dd/MM/yyyy"_s), b.dscfornitore,
                                 QString::number(b.numero), b.dataor.toString(u"dd/MM/yyyy"_s), b.tipodoc,
                                 QString::number(b.anno), QString::number(b.codutente)})
            row.append(new QStandardItem(s));
        model_->appendRow(row);
    }
    // The widths are twips, fifteen to a pixel, and the division drops the remainder: 1000 gives
    // 66 pixels. The columns from the seventh on keep the default width.
    const int larghezze[] = {200, 400, 700, 1000, 2000, 1000};
    for (int c = 0; c < 6; ++c) flex1->setColumnWidth(c, larghezze[c] / 15);
}

void Ord05a::segna(int row)
{
    if (row < 0 || row >= bolle_.size()) return;
    std::optional<QString> nuovo;
    if (!attempt([&] { nuovo = segnaBolla(*session().dati(), carico_.codutente, bolle_[row].anno, bolle_[row].numero); }))
        return;
    // No value back means there is no new mark to show. Otherwise bolle_ and the Sel cell change
    // together, after the database call has succeeded, so the grid does not run ahead of what is
    // stored.
    if (!nuovo) return;
    bolle_[row].selezione = *nuovo;
    model_->item(row, 1)->setText(*nuovo);
}

void Ord05a::elabora()
{
    EsitoImporto e;
    if (!attempt([&] { e = importaBolle(*session().dati(), carico_); })) return;
    // A refusal leaves this window open with its marks, and the editor is not read again.
    if (e.refusal) {
        mostra_msg(e.refusal->message, e.refusal->style);
        return;
    }
    ritorna(true);
}

// Back to the load editor, loaded again after an import.
void Ord05a::ritorna(bool ricarica)
{
    close();
    if (auto* editor = qobject_cast<Ord11*>(registry().find(u"ord11"_s))) {
        if (ricarica) editor->carica();
        editor->setEnabled(true);
        editor->show();
        editor->raise();
        editor->activateWindow();
    }
}
