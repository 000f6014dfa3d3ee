/*
 * Shows one supplier price list in a form and saves it, as a change to a stored list or as a new
 * one, depending on the mode. Opening goes through prepare, which puts today in the date box and
 * then loads the requested list with carica or proposes a code. The steps are tied together by
 * original_: carica sets it to the stored code, conferma hands it to savePriceList, and in
 * creation it stays empty. A save that succeeds closes the window; the other outcomes leave it
 * open with the typed values.
 */
#include "tables/ord07.h"

#include "db/database.h"
#include "session/session.h"
#include "tables/pricelists.h"
#include "core/boxvalues.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Ord07::Ord07(Session& session, WindowRegistry& registry, Mode mode)
    : FormWindow(session, registry, mode == Mode::Modifica ? u"ord07"_s : u"ord07a"_s), mode_(mode)
{
    setWindowTitle(u"Tabelle"_s);
    auto* heading = new QLabel(mode == Mode::Modifica ? u"Modifica Listino Fornitore"_s : u"Creazione Listino Fornitore"_s, this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    codlisw = new QLineEdit(this);
    codlisw->setObjectName(u"codlisw"_s);
    codlisw->setMaxLength(2);
    deslisw = new QLineEdit(this);
    deslisw->setObjectName(u"deslisw"_s);
    deslisw->setMaxLength(45);
    datvalw = new QLineEdit(this);
    datvalw->setObjectName(u"datvalw"_s);
    datvalw->setMaxLength(10);
    notew = new QPlainTextEdit(this);
    notew->setObjectName(u"notew"_s);
    notew->installEventFilter(this);
    Command4 = new QPushButton(u"Conferma"_s, this);
    Command4->setObjectName(u"Command4"_s);
    Command6 = new QPushButton(u"Uscita"_s, this);
    Command6->setObjectName(u"Command6"_s);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Codice"_s, this), 0, 0);
    grid->addWidget(codlisw, 0, 1);
    grid->addWidget(new QLabel(u"Es: 01,02, A1,B1 ecc."_s, this), 0, 2);
    grid->addWidget(new QLabel(u"Descrizione"_s, this), 1, 0);
    grid->addWidget(deslisw, 1, 1, 1, 2);
    grid->addWidget(new QLabel(u"Data Inizio Validità"_s, this), 2, 0);
    grid->addWidget(datvalw, 2, 1);
    grid->addWidget(new QLabel(u"GG/MM/AA"_s, this), 2, 2);
    grid->addWidget(new QLabel(u"N o t e"_s, this), 3, 0, Qt::AlignTop);
    grid->addWidget(notew, 3, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command4);
    buttons->addWidget(Command6);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(560, 320);

    connect(Command4, &QPushButton::clicked, this, &Ord07::conferma);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    if (mode_ == Mode::Modifica) {
        // With no list shown yet, the code typed chooses it.
        connect(codlisw, &QLineEdit::editingFinished, this, [this] {
            // After a load original_ is set, so retyping the code renames the list rather than
            // loading another: with "A1" loaded and "A2" typed, conferma passes original "A1" and
            // new code "A2".
            if (!original_ && !codlisw->text().trimmed().isEmpty()) carica(codlisw->text());
        });
    }
}

void Ord07::prepare(const OpenRequest& request)
{
    // Fills the form once. Without a database prepared_ stays false, so a later call can still do
    // it; after that a repeated call leaves the user's typing alone.
    if (prepared_ || !session().dati()) return;
    prepared_ = true;
    const QString today = session().clock.today().toString(u"dd/MM/yyyy"_s);
    // Set before carica, which overwrites it only when the list has a valid stored date.
    datvalw->setText(today);
    if (mode_ == Mode::Modifica) {
        const QString code = request.values.value(u"cod_listino"_s).toString();
        if (!code.trimmed().isEmpty()) carica(code);
    } else {
        attempt([&] { codlisw->setText(Tables::proposePriceListCode(*session().dati())); }, Msg::Critical);
    }
}

void Ord07::carica(const QString& code)
{
    std::optional<Tables::PriceList> list;
    // A failed read and an unknown code both leave the form and original_ as they were. An unknown
    // code gets no message here; conferma refuses it later if original_ is still empty.
    if (!attempt([&] { list = Tables::readPriceList(*session().dati(), code); }, Msg::Critical) || !list) return;
    original_ = list->codlis;
    codlisw->setText(list->codlis);
    deslisw->setText(list->dsclistino);
    // The stored start of validity; today only when none is stored.
    if (list->datval.isValid()) datvalw->setText(list->datval.toString(u"dd/MM/yyyy"_s));
    notew->setPlainText(list->note);
}

// The checks run in the order date, code, description, loaded list; the first to fail shows its
// message and returns before anything is written.
void Ord07::conferma()
{
    const QDate today = session().clock.today();
    if (datvalw->text().trimmed().isEmpty()) {
        mostra_msg(u"Inserire la data di validità !!!"_s, Msg::Information);
        return;
    }
    const std::optional<QDate> date = typedDate(datvalw->text(), today);
    if (!date) {
        mostra_msg(u"La data inserita non è corretta !!!"_s, Msg::Information);
        return;
    }
    // A code is two letters or digits in both windows: a distributor names its list by two characters.
    if (codlisw->text().trimmed().size() < 2) {
        // The box holds at most two characters, so passing this check means both are non-blank:
        // "A1" passes, while "A" and "A " trim to one character and are refused.
        mostra_msg(u"ATTENZIONE ! ! ! . Immettere due lettere o numeri nel codice Listino. (Es. 0A,05,AA,A1, ecc..) !!!"_s,
                   Msg::Critical);
        codlisw->setFocus();
        return;
    }
    if (deslisw->text().trimmed().isEmpty()) {
        mostra_msg(u"ATTENZIONE ! ! ! . Immettere la descrizione del Listino !!!"_s, Msg::Critical);
        deslisw->setFocus();
        return;
    }
    // An empty original_ is what creation passes to savePriceList, so a change with no list loaded
    // must stop here.
    if (mode_ == Mode::Modifica && !original_) {
        mostra_msg(u"ATTENZIONE ! ! ! . Listino inesistente: indicare il codice di un Listino esistente !!!"_s,
                   Msg::Critical);
        codlisw->setFocus();
        return;
    }
    const Tables::PriceList list{codlisw->text(), deslisw->text(), *date, notew->toPlainText()};
    Tables::PriceListSave done{};
    if (!attempt([&] { done = Tables::savePriceList(*session().dati(), session().schema, original_, list); },
                 Msg::Critical))
        return;
    // Only Saved closes the window. Duplicate and InUse go back to the code box, since the code is
    // what was refused.
    switch (done) {
    case Tables::PriceListSave::Saved:
        close();
        return;
    case Tables::PriceListSave::Duplicate:
        mostra_msg(u"ATTENZIONE ! ! ! . Il codice Listino inserito esiste già !!!"_s, Msg::Critical);
        codlisw->setFocus();
        return;
    case Tables::PriceListSave::Missing:
        mostra_msg(u"ATTENZIONE ! ! ! . Il Listino non esiste più: nulla è stato salvato !!!"_s, Msg::Critical);
        return;
    case Tables::PriceListSave::InUse:
        mostra_msg(u"ATTENZIONE ! ! ! . Il codice di un Listino usato dai Distributori non può essere cambiato !!!"_s,
                   Msg::Critical);
        codlisw->setFocus();
        return;
    }
}

bool Ord07::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the notes moves on to the confirm button.
    if (watched == notew && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The main Enter key and the keypad one both count. Returning true keeps the line break
        // out of the notes; Shift+Enter goes on to the box and still breaks the line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            Command4->setFocus();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
