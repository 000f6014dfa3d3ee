/*
 * Finds a title through the title list and moves it to another code. selez() opens the list on the
 * six criteria, and the title chosen there is written back into the same boxes, so the code box
 * serves both as a criterion and as the old code of the change. modifica() reads that box and the
 * new code, and repeats cambiaCodice() until it gives an answer other than a request for
 * confirmation. The old code may also be typed by hand, with no search before it.
 */
#include "titles/lis02.h"

#include "core/fixedtext.h"
#include "core/messages.h"
#include "db/database.h"
#include "session/session.h"
#include "titles/art06.h"
#include "titles/codechange.h"
#include "titles/titlerecord.h"
#include "ui/entrymanners.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Titles;

Lis02::Lis02(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"lis02"_s)
{
    setWindowTitle(u"Gestione Testi"_s);
    auto* heading = new QLabel(u"Cambio codice ISBN"_s, this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    heading->setFont(f);

    auto* Frame4 = new QGroupBox(u"Ricerca Testo"_s, this);
    Frame4->setObjectName(u"Frame4"_s);
    auto* grid = new QGridLayout(Frame4);
    int row = 0;
    // Builds a labelled criterion on the next row; the search button then takes the row after the
    // last one.
    const auto box = [&](const QString& name, const QString& label) {
        QLineEdit* b = makeSearchBox(Frame4, name, this);
        grid->addWidget(new QLabel(label, Frame4), row, 0);
        grid->addWidget(b, row++, 1);
        return b;
    };
    codw = box(u"codw"_s, u"Codice"_s);
    codw->setMaxLength(kTitleCodeLength);
    titw = box(u"titw"_s, u"Titolo"_s);
    autw = box(u"autw"_s, u"Autore"_s);
    ediw = box(u"ediw"_s, u"Editore"_s);
    disbw = box(u"disbw"_s, u"Distributore"_s);
    setw = box(u"setw"_s, u"Settore"_s);
    Command1 = new QPushButton(u"Ricerca"_s, Frame4);
    Command1->setObjectName(u"Command1"_s);
    grid->addWidget(Command1, row, 1);

    Frame1 = new QGroupBox(u"Nuovo codice"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    auto* nl = new QGridLayout(Frame1);
    newcodw = new QLineEdit(Frame1);
    newcodw->setObjectName(u"newcodw"_s);
    newcodw->setMaxLength(kTitleCodeLength);
    Command3 = new QPushButton(u"Modifica"_s, Frame1);
    Command3->setObjectName(u"Command3"_s);
    nl->addWidget(new QLabel(u"Codice"_s, Frame1), 0, 0);
    nl->addWidget(newcodw, 0, 1);
    nl->addWidget(Command3, 0, 2);

    Command2 = new QPushButton(this);
    Command2->setObjectName(u"Command2"_s);
    Command2->setToolTip(u"Uscita"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    connect(Command1, &QPushButton::clicked, this, &Lis02::selez);
    connect(Command3, &QPushButton::clicked, this, &Lis02::modifica);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(Frame4);
    layout->addWidget(Frame1);
    layout->addWidget(Command2, 0, Qt::AlignRight);
}

// The new code's box is left out on purpose of the key handling: Enter there starts no search.
QList<QLineEdit*> Lis02::ordine() const
{
    return {codw, titw, autw, ediw, disbw, setw};
}

void Lis02::selez()
{
    CriteriTitoli k;
    k.cod_articolo = codw->text().left(kTitleCodeLength);
    k.filtro_titolo = titw->text();
    k.filtro_autore = autw->text();
    k.des_editore_filtro = ediw->text();
    // The names cross over here: the distributor's box fills filtro_settore, while the box called
    // setw, the sector, fills filtro_settore_art. Swapping them would search the wrong field.
    k.filtro_settore = disbw->text();
    k.filtro_settore_art = setw->text();
    OpenRequest r;
    r.values = valoriCriteri(k);
    r.route.modo_ricerca_art = TitleRoute::Mode::CambioCodice;
    // Runs when a title is chosen in the list. Distributor and sector keep what was typed, since
    // the choice fills only the other four boxes.
    r.route.target = HandBack(this, [this](const Choice& c) {
        // Trailing blanks are cut because this text is later passed to cambiaCodice() as the old
        // code.
        codw->setText(rightTrimmed(c.text(u"codart"_s)));
        titw->setText(c.text(u"desart"_s));
        autw->setText(c.text(u"autore"_s));
        ediw->setText(c.text(u"editore"_s));
        // The list may cover this window, so it is shown, raised and made active for the user to
        // go on with the new code.
        show();
        raise();
        activateWindow();
    });
    registry().open(u"art06"_s, r);
}

void Lis02::modifica()
{
    if (codw->text().isEmpty()) {
        mostra_msg(u"ATTENZIONE !!!. Devi prima inserire il Nuovo codice Testo da sostituire ..."_s, Msg::Critical);
        codw->setFocus();
        return;
    }
    if (newcodw->text().isEmpty()) {
        mostra_msg(u"ATTENZIONE !!!. Devi prima inserire il Nuovo codice ISBN ..."_s, Msg::Critical);
        newcodw->setFocus();
        return;
    }
    Database* db = session().dati();
    if (!db) return;
    CambioCodice result;
    CambioCodice::RigheSottoNuovo accettate;
    // The first pass accepts no removals. If 3 rows lie under the new code, the answer is
    // DaConfermare with 3; after a yes, the second pass carries that 3. Should there be 4 rows by
    // then, the counts differ, nothing changes and the question comes again with 4.
    for (;;) {
        // A failed change has altered nothing in the database, so leaving here keeps both codes in
        // their boxes for another try.
        if (!attempt([&] { result = cambiaCodice(*db, codw->text(), newcodw->text(), accettate); }, Msg::Critical))
            return;
        if (result.esito != CambioCodice::Esito::DaConfermare) break;
        // Rows under the new code go only once the user has read how many.
        if (mostra_msg(domandaRigheSottoNuovo(result.daTogliere), Msg::YesNo | Msg::Critical | Msg::DefaultButton2)
            != Msg::AnswerYes) {
            newcodw->setFocus();
            return;
        }
        // Exactly the counts shown to the user are accepted, never a general permission to remove.
        accettate = result.daTogliere;
    }
    switch (result.esito) {
    case CambioCodice::Esito::NonTrovato:
    // DaConfermare cannot get past the loop; it is listed so that the switch names every outcome.
    case CambioCodice::Esito::DaConfermare: return;
    case CambioCodice::Esito::Uguale:
        mostra_msg(u"ATTENZIONE !!!. Il nuovo codice è uguale al codice da sostituire ..."_s, Msg::Critical);
        newcodw->setFocus();
        return;
    case CambioCodice::Esito::InUso:
        mostra_msg(u"ATTENZIONE !!!. Il nuovo codice appartiene già ad un altro Testo ..."_s, Msg::Critical);
        newcodw->setFocus();
        return;
    case CambioCodice::Esito::Fatto: break;
    }
    // Takes "Modifica" away once the change is done, as the old code still in the box no longer
    // names a title. A widget hidden this way stays hidden even when a later search calls show()
    // on the window.
    Frame1->hide();
    mostra_msg(u"ATTENZIONE !!!. elaborazione terminata con successo ..."_s, Msg::Information);
}

// Up and Down move between the criteria and Enter searches from any of them; other keys go on to
// the base class.
bool Lis02::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QList<QLineEdit*> boxes = ordine();
        // A list of QLineEdit pointers does not convert to a list of QWidget pointers, so it is
        // copied element by element.
        const QList<QWidget*> order(boxes.begin(), boxes.end());
        if (EntryManners::stepWithArrows(order, watched, key)) return true;
        const qsizetype at = order.indexOf(static_cast<QWidget*>(watched));
        if (at >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            selez();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
