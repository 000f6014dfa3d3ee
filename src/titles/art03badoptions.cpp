/*
 * Runs the adoptions tab of a title editor: fills the list from the database, copies a clicked row
 * into the entry boxes, and adds or deletes adoptions. The list, the entry boxes and `chosen_` are
 * kept in step here, and `code_` holds the title that `chosen_` belongs to. The slots and scelta()
 * therefore call seguiTitolo() before they touch the choice. Adding and deleting both end by
 * reporting the changed boxes and reloading the list.
 */
#include "titles/art03badoptions.h"

#include "core/fixedtext.h"
#include "session/session.h"
#include "titles/adoptions.h"
#include "ui/formwindow.h"
#include "ui/listing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTabBar>

using namespace Qt::StringLiterals;
using namespace Titles;

namespace {

const QString kCancellaAdozione = u"Sei sicuro di voler cancellare questa adozione ..."_s;

// An editable combo can hold a text its list lacks. The index goes to -1 first because that change
// clears the edit text, so setEditText must come after it. In a fixed combo an unknown text gives
// -1, which leaves nothing selected.
void showIn(QComboBox* combo, const QString& text)
{
    const int at = combo->findText(text);
    if (combo->isEditable() && at < 0) {
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
        return;
    }
    combo->setCurrentIndex(at);
}

} // namespace

Art03bAdoptions::Art03bAdoptions(Editor editor, std::function<void()> boxesChanged)
    : QObject(editor.window), e_(std::move(editor)), w_(*e_.window), boxesChanged_(std::move(boxesChanged)),
      model_(new ListModel(this))
{
    e_.adoz->setModel(model_);
    for (QPushButton* b : {e_.Command8, e_.Command9}) b->setEnabled(true);
    connect(e_.adoz, &QTableView::clicked, this, [this](const QModelIndex& i) { riga(i.row()); });
    connect(e_.Command8, &QPushButton::clicked, this, &Art03bAdoptions::aggiungi);
    connect(e_.Command9, &QPushButton::clicked, this, &Art03bAdoptions::elimina);
    // tabBarClicked also fires for the tab already in front, so clicking it again reloads the
    // list. A click beside the tabs gives index -1, whose text is empty and matches nothing.
    connect(e_.SSTab1->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (e_.SSTab1->tabText(index) == u"Adozioni") vedo_ado();
    });
}

void Art03bAdoptions::seguiTitolo()
{
    if (e_.cod_articolo() == code_) return;
    code_ = e_.cod_articolo();
    chosen_.reset();
}

std::optional<qint32> Art03bAdoptions::scelta()
{
    seguiTitolo();
    return chosen_ ? std::optional<qint32>(chosen_->codins) : std::nullopt;
}

void Art03bAdoptions::vedo_ado()
{
    seguiTitolo();
    Database* db = w_.session().dati();
    if (!db) return;
    w_.attempt([&] { model_->setQuery(*db, adozioniSql(), codeValues(TitleCode::of(code_)), 0); });
    static const int widths[] = {2000, 2200, 2200, 2205, 1000, 600, 600};
    for (int c = 0; c < 7; ++c) setListColumnWidth(e_.adoz, c, widths[c]);
}

void Art03bAdoptions::riga(int row)
{
    seguiTitolo();
    // The model may hold fewer rows than the caller expects, so a row outside it leaves the boxes
    // and the choice untouched.
    if (row < 0 || row >= model_->rowCount()) return;
    const auto cell = [this, row](int column) { return model_->data(model_->index(row, column), Qt::EditRole); };
    e_.docentew->setText(cell(0).toString());
    e_.facoltaw->setText(cell(1).toString());
    e_.insegnaw->setText(cell(2).toString());
    e_.corsodlw->setText(cell(3).toString());
    showIn(e_.DBCombo1, cell(4).toString());
    showIn(e_.cfuw, cell(5).toString());
    showIn(e_.semw, cell(6).toString());
    e_.Universitaw->setText(cell(kAdozioneUniversita).toString());
    chosen_ = Adozione{qint32(cell(kAdozioneCodins).toLongLong()), cell(kAdozioneId).toLongLong()};
    boxesChanged_();
}

void Art03bAdoptions::aggiungi()
{
    seguiTitolo();
    Database* db = w_.session().dati();
    // A title without a code has nothing to hang an adoption on.
    if (!db || TitleCode::of(code_).blank) return;
    const AdozioneBoxes boxes{e_.docentew->text(), e_.facoltaw->text(), e_.insegnaw->text(),
                              e_.corsodlw->text(), e_.Universitaw->text(), e_.DBCombo1->currentText(),
                              e_.cfuw->currentText(), e_.semw->currentText()};
    Adozione made;
    if (!w_.attempt([&] {
            made = aggiungiAdozione(*db, TitleCode::of(code_), rightTrimmed(e_.desarw->text().left(50)), boxes);
        }))
        return;
    // Reached only when the insert succeeded; after a failure the boxes keep what was typed and
    // the former choice stands.
    chosen_ = made;
    // The combos `cfuw` and `semw` are not reset and keep their values for the next add.
    for (QLineEdit* b : {e_.docentew, e_.facoltaw, e_.insegnaw, e_.corsodlw, e_.Universitaw}) b->clear();
    showIn(e_.DBCombo1, QString());
    boxesChanged_();
    vedo_ado();
}

void Art03bAdoptions::elimina()
{
    seguiTitolo();
    // The second button, No, is the default, so a hasty Enter deletes nothing.
    if (w_.mostra_msg(kCancellaAdozione, Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes) return;
    Database* db = w_.session().dati();
    if (!db) return;
    // Nothing chosen deletes nothing; the chosen one stays chosen, so a
    // second delete finds nothing, and neither does a delete of one another
    // workstation deleted meanwhile (its number perhaps another's by now).
    if (chosen_ && !w_.attempt([&] { eliminaAdozione(*db, TitleCode::of(code_), *chosen_); })) return;
    // The boxes are emptied even when no adoption was chosen; only a failed delete returns earlier
    // and leaves them filled.
    for (QLineEdit* b : {e_.docentew, e_.insegnaw, e_.corsodlw, e_.facoltaw, e_.Universitaw}) b->clear();
    showIn(e_.DBCombo1, QString());
    boxesChanged_();
    vedo_ado();
}
