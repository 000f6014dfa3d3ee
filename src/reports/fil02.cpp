/*
 * Two search windows, one for sales and one for purchases, gather a party, a document type and
 * ranges of numbers and dates, run the search for this workstation and open the list of results.
 * Both follow the same path: prepare() resets the boxes, eventFilter() handles focus colour,
 * lookup keys and Enter, and elabora() validates, searches and opens the list. The chosen type is
 * held in a member apart from its combo, and the purchase window also keeps supplier and article
 * in members that its lookups read. The search must succeed before the list is opened, since only
 * the selection's bounds and names are passed on, not the rows.
 */
#include "reports/fil02.h"

#include "core/dates.h"
#include "core/fixedtext.h"
#include "reports/ricerche.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/partyboxes.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Reports::Ricerche;

namespace {

const QColor kBianco(255, 255, 255);
const QColor kVerde(128, 255, 128);

// The searches paint their boxes themselves: white, and light green for the
// one with the cursor, in place of the usual yellow.
void colora(QWidget* box, const QColor& c)
{
    // The rule is limited to the widget's class, as in "QComboBox { background-color: #80ff80; }"
    // for the green. A box that is not a combo is styled as a QLineEdit, so a new kind of box in
    // boxes() needs its own case here. Each call replaces the whole style sheet of the box.
    const char* kind = qobject_cast<QComboBox*>(box) ? "QComboBox" : "QLineEdit";
    box->setStyleSheet(u"%1 { background-color: %2; }"_s.arg(QLatin1String(kind), c.name()));
}

int tasto(QEvent* event)
{
    // The cast is valid only for a key press, so the type is tested first. Other events give 0,
    // which equals none of the keys compared below, and the filters can test the key without
    // looking at the event type.
    return event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
}

bool invio(int key)
{
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both must be
    // accepted.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QPushButton* pulsante(QWidget* parent, const QString& name, const QString& tip, QStyle::StandardPixmap icon)
{
    QPushButton* b = Form::button(parent, name, QString(), tip);
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

void riempiTipi(QComboBox* combo, const QList<Tipo>& types)
{
    combo->clear();
    for (const Tipo& t : types) combo->addItem(t.dscdoc, t.coddoc);
    // Adding items to an empty combo selects the first one; -1 takes that back, so that no type
    // looks chosen while cod_tipo_doc_ is empty. The code travels as item data, and tipoScelto()
    // reads it from there.
    combo->setCurrentIndex(-1);
}

// A whole number read from a box, or the message naming it (focus on it).
std::optional<qint32> numeroDa(FormWindow& w, QLineEdit* box, const QString& label)
{
    const std::optional<qint32> n = intero(box->text());
    if (!n) {
        w.mostra_msg(numeroErrato(label), Msg::Ok);
        box->setFocus();
    }
    // An empty result means the user has already been told, so callers just return without a
    // message of their own.
    return n;
}

QVariant limite(QDate d)
{
    // An open bound travels as the number 0, not as an invalid date. Reports::Movimenti::limite()
    // reads it back the same way: a date as it is, 0 as no bound.
    return d.isValid() ? QVariant(d) : QVariant(0);
}

} // namespace

// --- FIL02 ----------------------------------------------------------------------------------

Fil02::Fil02(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"FIL02"_s)
{
    form_ = new RecordForm(this);
    QFont courier(u"Liberation Mono"_s);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    codcliw->setFont(courier);
    descliw->setFont(courier);
    Form::fitText(descliw, 45);
    indirw = Form::shownBox(this, u"indirw"_s);
    capw = Form::shownBox(this, u"capw"_s);
    cittaw = Form::shownBox(this, u"cittaw"_s);
    prw = Form::shownBox(this, u"prw"_s);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    numdaw = Form::lineBox(this, u"numdaw"_s, 9);
    numaaw = Form::lineBox(this, u"numaaw"_s, 9);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    Command1 = pulsante(this, u"Command1"_s, u"Visualizza Listino"_s, QStyle::SP_FileDialogContentsView);
    Command2 = pulsante(this, u"Command2"_s, u"Uscita programma"_s, QStyle::SP_DialogCloseButton);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);

    auto* Frame1 = new QGroupBox(u"Cliente"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    auto* c = new QGridLayout(Frame1);
    Form::place(c, 0, 0, u"Codice"_s, codcliw);
    c->addWidget(descliw, 0, 2, 1, 4);
    Form::place(c, 1, 0, u"Indirizzo"_s, indirw, 5);
    Form::place(c, 2, 0, u"Cap"_s, capw);
    Form::place(c, 2, 2, u"Città"_s, cittaw);
    Form::place(c, 2, 4, u"Prov."_s, prw);
    auto* Frame2 = new QGroupBox(u"Documenti"_s, this);
    Frame2->setObjectName(u"Frame2"_s);
    auto* d = new QGridLayout(Frame2);
    Form::place(d, 0, 0, u"Tipo Documento"_s, DBCombo1, 3);
    Form::place(d, 1, 0, u"Dal Numero"_s, numdaw);
    Form::place(d, 1, 2, u"Al Numero"_s, numaaw);
    Form::place(d, 2, 0, u"Dalla Data"_s, data1w);
    Form::place(d, 2, 2, u"Alla Data"_s, data2w);
    auto* g = new QGridLayout(this);
    g->addWidget(Frame1, 0, 0);
    g->addWidget(Frame2, 1, 0);
    g->addWidget(ProgressBar1, 2, 0);
    g->addLayout(Form::buttonRow({Command1, Command2}), 3, 0);

    // The customer code closes the chain because Enter there is handled in eventFilter(), which
    // looks the customer up and moves to Command1.
    form_->setEntryChain({numdaw, numaaw, data1w, data2w, codcliw});
    // Qt runs the filter installed last first, so installing these after the entry chain lets this
    // window see a key before a filter installed earlier on the same box.
    for (QWidget* w : boxes()) w->installEventFilter(this);
    // The name is not in boxes(), since it is never painted, yet it needs the filter for its F3
    // lookup.
    descliw->installEventFilter(this);
    // `activated` comes only from a choice by the user, so the setCurrentIndex(-1) in riempiTipi()
    // does not run tipoScelto().
    connect(DBCombo1, &QComboBox::activated, this, &Fil02::tipoScelto);
    connect(Command1, &QPushButton::clicked, this, &Fil02::elabora);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);
    setWindowTitle(u"Ricerche "_s);
}

QList<QWidget*> Fil02::boxes() const
{
    // The list has two uses: the boxes that get the event filter and the boxes that chiaro()
    // repaints. One added here gets both.
    return {data1w, data2w, numdaw, numaaw, codcliw, DBCombo1};
}

void Fil02::chiaro()
{
    // Whitening them all before one is painted green keeps a single box marked, without having to
    // remember which one it was.
    for (QWidget* w : boxes()) colora(w, kBianco);
}

void Fil02::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    // Brought forward by the invoice list: everything stays as it was.
    if (isVisible()) return;
    cod_tipo_doc_.clear();
    for (QLineEdit* b : {codcliw, descliw, indirw, capw, cittaw, prw, data1w, data2w}) b->clear();
    numdaw->setText(u"0"_s);
    numaaw->setText(u"0"_s);
    chiaro();
    if (Database* db = session().dati()) {
        QList<Tipo> types;
        // If the read fails, `types` stays empty and the window still opens, with no type to
        // choose.
        attempt([&] { types = tipi(*db); });
        riempiTipi(DBCombo1, types);
    }
    numdaw->setFocus();
}

void Fil02::tipoScelto()
{
    if (DBCombo1->currentIndex() < 0) return;
    chiaro();
    colora(DBCombo1, kVerde);
    // Kept at 13 characters for the list window, while elabora() trims it for the search. The
    // combo has no blank entry, so a chosen type can be replaced but is cleared only by the next
    // prepare().
    cod_tipo_doc_ = fixedText(DBCombo1->currentData().toString(), 13);
}

void Fil02::anagr()
{
    const std::optional<qint32> code = intero(codcliw->text());
    if (!code || !session().dati()) return;
    std::optional<QVariantMap> c;
    // The boxes are written only after a customer is found. With an unreadable code, a failed read
    // or an unknown customer they keep what they showed.
    if (!attempt([&] { c = cliente(*session().dati(), *code); }) || !c) return;
    descliw->setText(c->value(u"nome"_s).toString());
    indirw->setText(c->value(u"indirizzo"_s).toString());
    capw->setText(c->value(u"cap"_s).toString());
    cittaw->setText(c->value(u"citta"_s).toString());
    prw->setText(c->value(u"provincia"_s).toString());
}

void Fil02::scegliCliente(QWidget* from)
{
    // The boxes go in by position: code, name, address, postal code, city, province. The one the
    // user started from decides the key: the code box passes its number, or 0 if it cannot be
    // read, and the name box passes its text.
    PartyBoxes boxes{codcliw, descliw, indirw, capw, cittaw, prw};
    boxes.pick(this, from == codcliw ? QVariantMap{{u"cod_cliente"_s, intero(codcliw->text()).value_or(0)}}
                                     : QVariantMap{{u"des_cliente"_s, descliw->text()}});
}

void Fil02::elabora()
{
    Database* db = session().dati();
    if (!db) return;
    SelezioneVendite s;
    s.codutente = session().cod_utente;
    s.nome = descliw->text().left(45);
    // The pairs hold pointers into `s`, so each date read lands in the selection itself. The first
    // one that cannot be read stops the search before the numbers are looked at.
    for (auto [box, into] : {std::pair{data1w, &s.dal}, std::pair{data2w, &s.al}}) {
        const std::optional<QDate> d = dataVendite(box->text());
        if (!d) {
            mostra_msg(kDataErrata, Msg::Information);
            return;
        }
        *into = *d;
    }
    // The boxes are checked one by one with a return after each, so the user gets one message at a
    // time and the focus stays on the box it names.
    const std::optional<qint32> da = numeroDa(*this, numdaw, u"Dal Numero"_s);
    if (!da) return;
    const std::optional<qint32> a = numeroDa(*this, numaaw, u"Al Numero"_s);
    if (!a) return;
    const std::optional<qint32> cli = numeroDa(*this, codcliw, u"Codice"_s);
    if (!cli) return;
    s.numDa = *da;
    s.numA = *a;
    s.cliente = *cli;
    s.tipo = cod_tipo_doc_.trimmed();
    // The search goes first and its failure ends here, so the list does not open on a search that
    // did not complete. The number of rows found is not looked at; Fil04::elabora() does stop when
    // there are none.
    if (!attempt([&] { cercaVendite(*db, session().postazione, s); })) return;
    OpenRequest r;
    r.values = {{u"data_dal"_s, limite(s.dal)}, {u"data_al"_s, limite(s.al)}, {u"cod_cliente"_s, s.cliente},
                {u"des_cliente"_s, s.nome}, {u"num_da"_s, s.numDa}, {u"num_a"_s, s.numA},
                {u"cod_tipo_doc"_s, cod_tipo_doc_}};
    registry().open(u"fil03"_s, r);
}

bool Fil02::eventFilter(QObject* watched, QEvent* event)
{
    // Focus only repaints and falls through, so the box still handles the event. The name box is
    // not painted, and the combo turns green when a type is chosen, in tipoScelto().
    if (event->type() == QEvent::FocusIn && watched != descliw && watched != DBCombo1) {
        chiaro();
        colora(static_cast<QWidget*>(watched), kVerde);
    }
    const int key = tasto(event);
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    // A double click opens the lookup from the code box only; in the name box it keeps its usual
    // effect of selecting a word. Returning true keeps the key from going on to the box.
    if ((watched == codcliw && (key == Qt::Key_F3 || dbl)) || (watched == descliw && key == Qt::Key_F3)) {
        scegliCliente(static_cast<QWidget*>(watched));
        return true;
    }
    // With an empty code there is nothing to look up, but the focus still moves to Command1, so a
    // search without a customer can be started from the keyboard.
    if (watched == codcliw && invio(key)) {
        if (!codcliw->text().trimmed().isEmpty()) anagr();
        Command1->setFocus();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

// --- FIL04 ----------------------------------------------------------------------------------

Fil04::Fil04(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"FIL04"_s)
{
    form_ = new RecordForm(this);
    codforw = Form::lineBox(this, u"codforw"_s, 9);
    desforw = Form::lineBox(this, u"desforw"_s, 45);
    Form::fitText(desforw, 45);
    indirw = Form::lineBox(this, u"indirw"_s);
    capw = Form::lineBox(this, u"capw"_s);
    cittaw = Form::lineBox(this, u"cittaw"_s);
    prw = Form::lineBox(this, u"prw"_s);
    codar1w = Form::lineBox(this, u"codar1w"_s, 15);
    desar1w = Form::lineBox(this, u"desar1w"_s);
    codar2w = Form::lineBox(this, u"codar2w"_s, 15);
    desar2w = Form::lineBox(this, u"desar2w"_s);
    numdaw = Form::lineBox(this, u"numdaw"_s, 9);
    numaaw = Form::lineBox(this, u"numaaw"_s, 9);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    Command1 = pulsante(this, u"Command1"_s, u"Visualizza Listino"_s, QStyle::SP_FileDialogContentsView);
    Command2 = pulsante(this, u"Command2"_s, u"Uscita programma"_s, QStyle::SP_DialogCloseButton);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 50004);

    auto* Frame1 = new QGroupBox(u"Fornitore"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    auto* f = new QGridLayout(Frame1);
    Form::place(f, 0, 0, u"Codice"_s, codforw);
    f->addWidget(desforw, 0, 2, 1, 4);
    Form::place(f, 1, 0, u"Indirizzo"_s, indirw, 5);
    Form::place(f, 2, 0, u"Cap"_s, capw);
    Form::place(f, 2, 2, u"Città"_s, cittaw);
    Form::place(f, 2, 4, u"Prov."_s, prw);
    auto* Frame2 = new QGroupBox(u"Articoli"_s, this);
    Frame2->setObjectName(u"Frame2"_s);
    auto* t = new QGridLayout(Frame2);
    Form::place(t, 0, 0, u"Dall'Articolo"_s, codar1w);
    Form::place(t, 0, 2, u"Descrizione"_s, desar1w);
    Form::place(t, 1, 0, u"All'Articolo"_s, codar2w);
    Form::place(t, 1, 2, u"Descrizione"_s, desar2w);
    auto* Frame3 = new QGroupBox(u"Documenti"_s, this);
    Frame3->setObjectName(u"Frame3"_s);
    auto* d = new QGridLayout(Frame3);
    Form::place(d, 0, 0, u"Tipo Documento"_s, DBCombo1, 3);
    Form::place(d, 1, 0, u"Dal Numero"_s, numdaw);
    Form::place(d, 1, 2, u"Al Numero"_s, numaaw);
    Form::place(d, 2, 0, u"Dalla Data"_s, data1w);
    Form::place(d, 2, 2, u"Alla Data"_s, data2w);
    auto* g = new QGridLayout(this);
    g->addWidget(Frame1, 0, 0);
    g->addWidget(Frame2, 1, 0);
    g->addWidget(Frame3, 2, 0);
    g->addWidget(ProgressBar1, 3, 0);
    g->addLayout(Form::buttonRow({Command1, Command2}), 4, 0);

    // Two chains with a gap between them: eventFilter() bridges it, taking Enter from codforw to
    // codar1w and from codar1w to codar2w, because both steps have lookups to do.
    form_->setEntryChain({numdaw, numaaw, data1w, data2w, codforw});
    form_->setEntryChain({codar2w, Command1});
    for (QWidget* w : boxes()) w->installEventFilter(this);
    desforw->installEventFilter(this);
    // `textEdited` fires for typing but not for setText(), so the date that dataBreve() writes
    // back does not call it again.
    connect(data1w, &QLineEdit::textEdited, this, [this] { dataBreve(data1w, data2w); });
    connect(data2w, &QLineEdit::textEdited, this, [this] { dataBreve(data2w, codar1w); });
    connect(DBCombo1, &QComboBox::activated, this, &Fil04::tipoScelto);
    connect(Command1, &QPushButton::clicked, this, &Fil04::elabora);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);
    setWindowTitle(u"Ricerche acquisti"_s);
}

QList<QWidget*> Fil04::boxes() const
{
    return {numdaw, numaaw, data1w, data2w, codforw, codar1w, codar2w, DBCombo1};
}

void Fil04::chiaro()
{
    for (QWidget* w : boxes()) colora(w, kBianco);
}

void Fil04::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    // scegliFornitore() and lis01 open other windows over this one; a search that is still visible
    // must come back with its entries, so the reset below is skipped.
    if (isVisible()) return;
    ProgressBar1->hide();
    cod_tipo_doc_.clear();
    cod_distributore_ = 0;
    des_distributore_.clear();
    for (QLineEdit* b : {codforw, desforw, indirw, capw, cittaw, prw, codar1w, desar1w, codar2w, desar2w, data2w})
        b->clear();
    // The range starts at 1 January of the session clock's year and its end is left empty;
    // elabora() skips an empty date. The clock is the session's, as in dataBreve() and elabora(),
    // so all three agree on today.
    data1w->setText(u"01/01/"_s + QString::number(session().clock.today().year()));
    numdaw->setText(u"0"_s);
    numaaw->setText(u"0"_s);
    chiaro();
    if (Database* db = session().dati()) {
        QList<Tipo> types;
        attempt([&] { types = tipi(*db, u"A"_s); });
        riempiTipi(DBCombo1, types);
    }
    numdaw->setFocus();
}

void Fil04::tipoScelto()
{
    if (DBCombo1->currentIndex() < 0) return;
    chiaro();
    colora(DBCombo1, kVerde);
    cod_tipo_doc_ = fixedText(DBCombo1->currentData().toString(), 13);
}

void Fil04::dataBreve(QLineEdit* box, QWidget* next)
{
    // Acts at exactly four characters: "150" returns at once and "1503" is tried as a short date.
    // If ctr_data() does not accept the four, the text and the focus stay, so a longer date can be
    // typed on.
    if (box->text().size() != 4) return;
    const CtrData c = ctr_data(box->text(), session().clock.today());
    if (c.esito != CtrData::Valida) return;
    box->setText(c.normalizzata.trimmed());
    next->setFocus();
}

void Fil04::anagr()
{
    // Works from cod_distributore_ and cod_articolo_, not from the boxes, so a caller sets the
    // member it has changed before calling. An unknown supplier leaves its boxes alone without a
    // message, whereas an unknown article is reported and des_articolo_da_ keeps its value.
    Database* db = session().dati();
    if (!db) return;
    std::optional<QVariantMap> f;
    if (!attempt([&] { f = fornitore(*db, cod_distributore_); })) return;
    if (f) {
        desforw->setText(f->value(u"nome"_s).toString());
        des_distributore_ = f->value(u"nome"_s).toString();
        capw->setText(f->value(u"cap"_s).toString());
        indirw->setText(f->value(u"indirizzo"_s).toString());
        cittaw->setText(f->value(u"citta"_s).toString());
        prw->setText(f->value(u"provincia"_s).toString());
    }
    std::optional<QString> t;
    if (!attempt([&] { t = descrizioneTitolo(*db, cod_articolo_); })) return;
    if (!t) {
        mostra_msg(kArticoloAssente, Msg::Critical);
        return;
    }
    des_articolo_da_ = *t;
}

void Fil04::scegliFornitore(bool byCode)
{
    // Only one criterion is passed on and the other is emptied, so a leftover name cannot narrow a
    // search by code, nor a leftover code a search by name. A code that cannot be read counts as
    // 0.
    if (byCode) {
        des_distributore_.clear();
        cod_distributore_ = qint32(intero(codforw->text()).value_or(0));
    } else {
        cod_distributore_ = 0;
        des_distributore_ = desforw->text();
    }
    OpenRequest r;
    r.values = {{u"cod_distributore"_s, cod_distributore_}, {u"des_distributore"_s, des_distributore_}};
    // Runs when the supplier window hands back a choice. Members and boxes are filled together
    // because anagr() reads the members and elabora() reads the boxes. The window is then shown
    // and raised, since another one was in front.
    r.handBack = HandBack(this, [this](const Choice& c) {
        cod_distributore_ = qint32(c.value(u"coddistrib"_s).toLongLong());
        des_distributore_ = c.text(u"dscdistrib"_s);
        codforw->setText(QString::number(cod_distributore_));
        desforw->setText(des_distributore_);
        indirw->setText(c.text(u"indirizzo"_s));
        capw->setText(c.text(u"cap"_s));
        cittaw->setText(c.text(u"citta"_s));
        prw->setText(c.text(u"provincia"_s));
        show();
        raise();
        activateWindow();
    });
    registry().open(u"for04"_s, r);
}

void Fil04::elabora()
{
    Database* db = session().dati();
    if (!db) return;
    SelezioneAcquisti s;
    s.codutente = session().cod_utente;
    for (auto [box, into] : {std::pair{data1w, &s.dal}, std::pair{data2w, &s.al}}) {
        // An empty date is allowed and leaves that bound unset; only text that cannot be read as a
        // date stops the search.
        if (box->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> d = parseItalianDate(box->text());
        if (!d) {
            mostra_msg(kDataErrata, Msg::Information);
            return;
        }
        *into = *d;
    }
    // The search covers one year, worked out from both bounds and today, so the dates must be read
    // first. A refusal is shown as it comes and nothing is searched.
    const PurchaseYear year = annoAcquisti(s.dal, s.al, session().clock.today());
    if (year.refusal) {
        showRefusal(*year.refusal);
        return;
    }
    s.anno = year.anno;
    const std::optional<qint32> da = numeroDa(*this, numdaw, u"Dal Numero"_s);
    if (!da) return;
    const std::optional<qint32> a = numeroDa(*this, numaaw, u"Al Numero"_s);
    if (!a) return;
    const std::optional<qint32> forn = numeroDa(*this, codforw, u"Codice"_s);
    if (!forn) return;
    s.numDa = *da;
    s.numA = *a;
    s.fornitore = *forn;
    // The members are set again from the boxes, so the list gets the supplier that was searched
    // for, even if a lookup was begun and left. With code 0 the name is dropped too, because no
    // supplier was selected.
    cod_distributore_ = *forn;
    if (*forn == 0) des_distributore_.clear();
    else des_distributore_ = desforw->text().left(45);
    s.tipo = cod_tipo_doc_.trimmed();
    s.articoloDa = codar1w->text();
    s.articoloA = codar2w->text();
    qint64 rows = 0;
    if (!attempt([&] { rows = cercaAcquisti(*db, session().postazione, s); })) return;
    // Zero rows is not an error of the search, so attempt() lets it through and it is tested
    // apart; the window stays open for another try.
    if (rows == 0) {
        mostra_msg(kNessunMovimento, Msg::Critical);
        return;
    }
    OpenRequest r;
    // The type is not handed over: bol06a sets no second order, so query() gives it the same order
    // for every type.
    r.values = {{u"data_dal"_s, limite(s.dal)}, {u"data_al"_s, limite(s.al)},
                {u"cod_distributore"_s, cod_distributore_}, {u"des_distributore"_s, des_distributore_},
                {u"num_da"_s, s.numDa}, {u"num_a"_s, s.numA}};
    registry().open(u"bol06a"_s, r);
}

bool Fil04::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched != desforw && watched != DBCombo1) {
        chiaro();
        colora(static_cast<QWidget*>(watched), kVerde);
    }
    const int key = tasto(event);
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    if ((watched == codforw && (key == Qt::Key_F3 || dbl)) || (watched == desforw && key == Qt::Key_F3)) {
        scegliFornitore(watched == codforw);
        return true;
    }
    if ((watched == codar1w || watched == codar2w) && (key == Qt::Key_F3 || dbl)) {
        // The text is stored as well as sent, since anagr() looks the article up from
        // cod_articolo_.
        cod_articolo_ = static_cast<QLineEdit*>(watched)->text();
        OpenRequest r;
        r.values = {{u"cod_articolo"_s, cod_articolo_}};
        registry().open(u"lis01"_s, r);
        return true;
    }
    if (watched == codforw && invio(key)) {
        // Unlike the customer code in Fil02, an empty supplier code holds the focus here: Enter is
        // consumed and nothing moves.
        if (codforw->text().trimmed().isEmpty()) return true;
        const std::optional<qint32> code = intero(codforw->text());
        if (!code) {
            mostra_msg(numeroErrato(u"Codice"_s), Msg::Ok);
            return true;
        }
        // Must come before anagr(), which takes the supplier from this member.
        cod_distributore_ = *code;
        anagr();
        codar1w->setFocus();
        return true;
    }
    if (watched == codar1w && invio(key)) {
        // Only an empty upper end is filled, so entering "A100" and pressing Enter gives the range
        // A100 to A100, with the same description beside both. An upper end already typed is kept,
        // no lookup runs and the focus just moves on.
        if (codar2w->text().isEmpty()) {
            codar2w->setText(codar1w->text());
            cod_articolo_ = codar1w->text();
            anagr();
            desar1w->setText(des_articolo_da_);
            desar2w->setText(des_articolo_da_);
        }
        codar2w->setFocus();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

void registerSearchWindows(WindowRegistry& registry)
{
    // Must run before a window is opened by these names. "FIL04" has to stay equal to
    // kRicercaAcquisti, the name Reports::Movimenti holds for the purchase search.
    registry.add(u"FIL02"_s, [](Session& s, WindowRegistry& r) { return new Fil02(s, r); });
    registry.add(u"FIL04"_s, [](Session& s, WindowRegistry& r) { return new Fil04(s, r); });
}
