/*
 * Builds the supplier part of a master editor: contact, bank and payment boxes, the state check
 * boxes and the counter account, with each data box tied to its column as a field. The group
 * column is chosen by the caller, since its name varies. The counter account is typed in three
 * boxes, and its description is looked up in the chart of accounts when a row is loaded and when
 * Enter is pressed in the last of them.
 */
#include "parties/suppliereditor.h"

#include "db/query.h"
#include "parties/distributors.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "core/boxvalues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A length of 0 leaves Qt's default limit in place. The parent widget owns the box.
QLineEdit* box(QWidget* parent, const char* name, int length = 0)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    if (length > 0) b->setMaxLength(length);
    return b;
}

QLineEdit* centred(QLineEdit* b)
{
    b->setAlignment(Qt::AlignCenter);
    return b;
}

} // namespace

SupplierEditor::SupplierEditor(Session& session, WindowRegistry& registry, Config config, const QString& groupColumn)
    : MasterEditorWindow(session, registry, std::move(config))
{
    QWidget* p = body();
    codfiw = box(p, "codfiw", 35);
    pivaw = box(p, "pivaw", 35);
    indirw = box(p, "indirw", 30);
    capw = box(p, "capw", 20);
    cittaw = box(p, "cittaw", 20);
    provw = box(p, "provw");
    naziow = box(p, "naziow", 35);
    tel1w = box(p, "tel1w");
    tel2w = box(p, "tel2w");
    faxw = box(p, "faxw");
    bancaw = box(p, "bancaw");
    abiww = box(p, "abiww");
    cabww = box(p, "cabww");
    ccw = box(p, "ccw");
    notew = new QPlainTextEdit(p);
    notew->setObjectName(QStringLiteral("notew"));
    notew->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBCombo2 = new QComboBox(p);
    DBCombo2->setObjectName(QStringLiteral("DBCombo2"));
    const QString tip = QStringLiteral("Clicca qui e poi premi F3 per cercare un Sottoconto");
    grdw = centred(box(p, "grdw", 2));
    codw = centred(box(p, "codw", 2));
    sodw = centred(box(p, "sodw", 6));
    for (QLineEdit* b : {grdw, codw, sodw}) b->setToolTip(tip);
    grdw->setMaximumWidth(40);
    codw->setMaximumWidth(40);
    sodw->setMaximumWidth(80);
    desdw = box(p, "desdw");
    desdw->setReadOnly(true);
    // Shows the looked-up description only: it takes no focus or typing, and it is not added as a
    // field below.
    desdw->setFocusPolicy(Qt::NoFocus);
    Check2 = new QCheckBox(QStringLiteral("Attivo"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check1 = new QCheckBox(QStringLiteral("Sospeso"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    nameRow_->addWidget(Check2, 0, 4);
    nameRow_->addWidget(Check1, 0, 5);

    const QList<std::pair<QLineEdit*, const char*>> texts = {
        {codfiw, "codfis"}, {pivaw, "piva"},      {indirw, "indirizzo"}, {capw, "cap"},   {cittaw, "citta"},
        {provw, "provincia"}, {naziow, "nazione"}, {tel1w, "telefono1"}, {tel2w, "telefono2"}, {faxw, "fax"},
        {bancaw, "banca"},  {abiww, "abi"},       {cabww, "cab"},        {ccw, "cc"}};
    // The order and pairing here decide which column each box belongs to; a new text box needs an
    // entry here as well as its creation above.
    for (const auto& [b, column] : texts) addField(textField(b, QString::fromLatin1(column)));
    addField(memoField(notew, QStringLiteral("note")));
    addField(choiceField(DBCombo2, QStringLiteral("codpagamento")));
    // The counter account is read from its boxes at the save, typed with or without Enter.
    addField(wholeField(grdw, groupColumn, QString(), 16));
    addField(wholeField(codw, QStringLiteral("cocon"), QString(), 16));
    // Six characters allow 999999, beyond the 32767 of a signed 16-bit number, hence 32 here; the
    // two-character group and account stop at 99 and fit in 16.
    addField(wholeField(sodw, QStringLiteral("cosot"), QString(), 32));

    // Without a database the payment list stays empty, and the window can still be built.
    if (session.dati()) {
        attempt([&] {
            fillChoices(DBCombo2, masterList(*session.dati(), QStringLiteral("tabsca"), QStringLiteral("tcod"),
                                             QStringLiteral("tdsc")));
        }, Msg::Critical);
    }
    // The signal comes only from a choice made by the user, not from setCurrentIndex, so code that
    // changes the selection leaves the mark as it is.
    connect(DBCombo2, &QComboBox::activated, this, [this] { EntryManners::markValid(DBCombo2, false); });
    EntryManners::setOwnEnter(sodw);
    // The filter lets eventFilter see Enter in this box before the box itself does.
    sodw->installEventFilter(this);
}

RecordCheck SupplierEditor::paymentCheck()
{
    // The test runs when the check is evaluated, not when it is built, so it sees the current
    // selection. Index -1, no choice made, is what it refuses; the last function then marks the
    // box until the user picks an entry.
    return RecordCheck{DBCombo2, [this] { return DBCombo2->currentIndex() < 0; },
                       QStringLiteral("Il campo Pagamento deve essere inserito !!!"), Msg::Critical,
                       [this] { EntryManners::markValid(DBCombo2, true); }};
}

void SupplierEditor::azzeraContatti()
{
    // The notes, the counter account and the check boxes are not touched here.
    for (QLineEdit* b : {codfiw, pivaw, indirw, capw, cittaw, provw, naziow, tel1w, tel2w, faxw, bancaw, abiww, cabww, ccw})
        b->clear();
    // Index -1 selects nothing, so paymentCheck refuses until a payment is chosen again.
    DBCombo2->setCurrentIndex(-1);
}

void SupplierEditor::rowLoaded(const std::optional<QVariantMap>& row)
{
    // State S ticks only Check1 and A only Check2; another value unticks both. With no row the
    // check boxes keep their state.
    if (row) {
        const QString stato = row->value(QStringLiteral("stato")).toString();
        Check1->setChecked(stato == u"S");
        Check2->setChecked(stato == u"A");
    }
    // Looks up the description from what the boxes hold now, so they must be filled before this
    // point.
    dcont();
}

void SupplierEditor::dcont()
{
    if (!session().dati()) return;
    // The numbers come from the box texts, not from the loaded row, so an unsaved entry is looked
    // up too. With 20, 5 and 137 typed, the search is for sub-account 137 under group 20, account
    // 5 of the session's company.
    const Parties::LedgerPlace place{session().cod_utente, qint16(leadingWhole(grdw->text(), 16)),
                                     qint16(leadingWhole(codw->text(), 16))};
    attempt([&] {
        if (const auto name = Parties::subAccountName(*session().dati(), place, qint32(leadingWhole(sodw->text(), 32))))
            desdw->setText(*name);
    }, Msg::Critical);
}

void SupplierEditor::contropartita()
{
    dcont();
    // The focus goes on to the button whether or not the sub-account was found.
    Command4->setFocus();
}

bool SupplierEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sodw && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key and Enter the one on the keypad. Returning true ends the key
        // press here, so the box does not handle it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            contropartita();
            return true;
        }
    }
    // Other events, and those of other widgets, go on to the base class, whose own filtering would
    // otherwise be lost.
    return MasterEditorWindow::eventFilter(watched, event);
}
