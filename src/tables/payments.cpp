/*
 * Sets up two pairs of list and entry windows, one for payment terms and one for payment methods.
 * The constructors take their texts and table from listConfig or entryConfig, then call buildTerms
 * or buildMethod, which create the boxes, lay them out and register fields and checks on the base
 * window. Most values of the terms live in their boxes, but the label and document switches live
 * in two strings of TermsBoxes, and their radio buttons only display and change those. The entry
 * windows add starting values, and the one for terms also proposes instalment days.
 */
#include "tables/payments.h"

#include "core/boxvalues.h"
#include "db/database.h"
#include "session/session.h"
#include "session/settings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const MasterTable kTerms{u"tabsca"_s, u"tcod"_s, u"tdsc"_s};
const MasterTable kMethods{u"pagamenti"_s, u"codpagamento"_s, u"dscpagamento"_s};
const QString kNoTerms = u"ATTENZIONE ! ! ! .Il campo Pagamento deve essere inserito !!!"_s;
const QString kEndOfMonth = u"ATTENZIONE ! ! ! .Il campo Fine mese deve contenere Si o No ..."_s;

// Both pairs refuse terms or methods without instalments.
RecordCheck instalments(QLineEdit* nratew)
{
    // The box pointer is captured by value, so the check does not depend on the struct that held
    // it. The same test serves terms and methods.
    return RecordCheck{nratew, [nratew] { return isBlankOrZero(nratew); },
                       u"ATTENZIONE ! ! ! .Il campo Numero Rate deve essere diverso da zero ..."_s, Msg::Critical};
}

MasterListWindow::Config listConfig(const QString& name, const QString& caption, const MasterTable& table,
                                    const QString& newTip, const QString& deleteTip)
{
    MasterListWindow::Config c;
    c.name = name;
    c.caption = caption;
    c.table = table;
    // The entry window's name is the list's name plus "a": "pag01" leads to "pag01a". entryConfig
    // builds its own name by the same rule, so the two must change together.
    c.entryWindow = name + u'a';
    c.comboLabel = u"Pagamento"_s;
    c.nameMissing = kNoTerms;
    c.deleteQuestion = u"ATTENZIONE ! ! !. Sei sicuro di voler cancellare questo Pagamento..."_s;
    c.inUseMessage = u"Questo Pagamento non può essere eliminato perchè ha dei movimenti in scadenze ..."_s;
    c.nuovo.toolTip = newTip;
    c.elimina.toolTip = deleteTip;
    c.conferma.toolTip = u"Aggiorna dati inseriti"_s;
    return c;
}

MasterEntryWindow::Config entryConfig(const QString& list, const QString& caption, const MasterTable& table)
{
    MasterEntryWindow::Config c;
    c.name = list + u'a';
    c.caption = caption;
    c.table = table;
    // Points back to the list window, whose name is passed in without the "a".
    c.listWindow = list;
    c.nameBox = u"despaw"_s;
    c.nameLabel = u"Pagamento :"_s;
    c.nameMissing = kNoTerms;
    c.conferma.toolTip = u"Aggiorna dati inseriti"_s;
    return c;
}

QLineEdit* lineBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    return o;
}

// A frame of two options: the first chosen when `first` holds.
QGroupBox* frame(QWidget* parent, const QString& caption, QRadioButton* a, QRadioButton* b, QWidget* also = nullptr)
{
    auto* f = new QGroupBox(caption, parent);
    auto* l = new QHBoxLayout(f);
    if (also) l->addWidget(also);
    // Radio buttons under one parent exclude each other, and option creates all six in the body.
    // Moving each pair into its own frame and group keeps the three choices independent, so
    // choosing a document type does not undo the end-of-month choice.
    a->setParent(f);
    b->setParent(f);
    l->addWidget(a);
    l->addWidget(b);
    auto* group = new QButtonGroup(f);
    group->addButton(a);
    group->addButton(b);
    return f;
}

// Builds the boxes of the terms in the window's body and binds them.
void buildTerms(MasterPairWindow* w, TermsBoxes& b, bool entry)
{
    QWidget* body = w->body();
    b.nratew = lineBox(body, u"nratew"_s);
    // The order matters: giorni[i] is the box for instalment i + 1, and both the column binding
    // below and proponiGiorni rely on that position.
    for (const char* name : {"priw", "secw", "terw", "quaw", "quiw", "sesw"}) b.giorni.append(lineBox(body, QString::fromLatin1(name)));
    b.finmew = lineBox(body, u"finmew"_s);
    b.osi = option(body, u"osi"_s, u"Si"_s);
    b.ono = option(body, u"ono"_s, u"No"_s);
    b.isi = option(body, u"isi"_s, u"Si"_s);
    b.ino = option(body, u"ino"_s, u"No"_s);
    b.ddtv = option(body, u"ddtv"_s, u"DDT-V/Fatt."_s);
    b.ddtv->setToolTip(u"DDT - Vendita"_s);
    b.ddtcd = option(body, u"ddtcd"_s, u"DDT-CD"_s);
    b.notew = new QPlainTextEdit(body);
    b.notew->setObjectName(u"notew"_s);

    auto* grid = new QGridLayout(body);
    grid->addWidget(new QLabel(entry ? u"Numeo rate:"_s : u"Numero Rate:"_s, body), 0, 0);
    grid->addWidget(b.nratew, 0, 1);
    grid->addWidget(new QLabel(u"Giorni Rate:"_s, body), 2, 0);
    // Column 0 holds the row label, so box i goes in column i + 1 under its number: the six boxes
    // fill columns 1 to 6.
    for (int i = 0; i < b.giorni.size(); ++i) {
        auto* head = new QLabel(QString::number(i + 1), body);
        head->setAlignment(Qt::AlignCenter);
        grid->addWidget(head, 1, i + 1);
        grid->addWidget(b.giorni[i], 2, i + 1);
        grid->setColumnStretch(i + 1, 1);
    }
    // The three frames share the seven columns as 0 to 2, 3 to 4 and 5 to 6; the end-of-month
    // frame also takes in the text box.
    grid->addWidget(frame(body, u"Fine Mese"_s, b.osi, b.ono, b.finmew), 3, 0, 1, 3);
    grid->addWidget(frame(body, u"St. importo su etichetta"_s, b.isi, b.ino), 3, 3, 1, 2);
    grid->addWidget(frame(body, u"Tipo documento"_s, b.ddtv, b.ddtcd), 3, 5, 1, 2);
    if (entry) {
        auto* note = new QGroupBox(u"Note"_s, body);
        auto* l = new QVBoxLayout(note);
        b.notew->setParent(note);
        l->addWidget(b.notew);
        grid->addWidget(note, 4, 0, 1, 7);
    } else {
        grid->addWidget(new QLabel(u"Note"_s, body), 4, 0);
        grid->addWidget(b.notew, 4, 1, 1, 6);
    }

    // The end-of-month options write into their box and follow what it holds.
    QObject::connect(b.osi, &QRadioButton::clicked, b.finmew, [&b] { b.finmew->setText(u"Si"_s); });
    QObject::connect(b.ono, &QRadioButton::clicked, b.finmew, [&b] { b.finmew->setText(u"No"_s); });
    // Any text other than exactly "Si" selects No, so while "Si" is being typed the lone "S" shows
    // No until the "i" arrives. setChecked does not emit clicked, so following the text never
    // writes back into the box and no loop arises.
    QObject::connect(b.finmew, &QLineEdit::textChanged, b.osi, [&b](const QString& t) {
        (t == u"Si" ? b.osi : b.ono)->setChecked(true);
    });
    // These four use clicked, which setChecked does not emit, so showing a record leaves the
    // stored string alone. With an empty value loaded, No appears chosen but the string stays
    // empty; a click on No, even though already chosen, writes "N".
    QObject::connect(b.isi, &QRadioButton::clicked, w, [&b] { b.flag_importo_etichetta = u"S"_s; });
    QObject::connect(b.ino, &QRadioButton::clicked, w, [&b] { b.flag_importo_etichetta = u"N"_s; });
    QObject::connect(b.ddtv, &QRadioButton::clicked, w, [&b] { b.tipo_ddt_pagamento = u"VE"_s; });
    QObject::connect(b.ddtcd, &QRadioButton::clicked, w, [&b] { b.tipo_ddt_pagamento = u"CD"_s; });

    w->addField(wholeField(b.nratew, u"tnrate"_s, u"1"_s));
    // Paired with giorni by position: "tprima" goes with priw and "tsesta" with sesw. Both lists
    // need the same length and order, or days would be bound to the wrong instalment.
    const QStringList days{u"tprima"_s, u"tseconda"_s, u"tterza"_s, u"tquarta"_s, u"tquinta"_s, u"tsesta"_s};
    for (int i = 0; i < days.size(); ++i) w->addField(wholeField(b.giorni[i], days[i]));
    // An empty stored value is shown as "No" and is read back from the box as "No", unlike the two
    // switches below, which give back the empty value.
    w->addField(RecordField{u"finemese"_s, b.finmew,
                            [&b](const QVariant& v) { b.finmew->setText(v.toString().isEmpty() ? u"No"_s : v.toString()); },
                            [&b]() -> std::optional<QVariant> { return b.finmew->text(); },
                            [&b] { b.finmew->clear(); }});
    w->addField(memoField(b.notew, u"note"_s));
    // The two switches are kept as stored: an empty one stays empty unless the
    // user chooses an option.
    w->addField(RecordField{u"tiporata"_s, b.isi,
                            [&b](const QVariant& v) {
                                b.flag_importo_etichetta = v.toString();
                                (b.flag_importo_etichetta == u"S" ? b.isi : b.ino)->setChecked(true);
                            },
                            [&b]() -> std::optional<QVariant> { return b.flag_importo_etichetta; },
                            [&b] {
                                // No is shown although the value is empty; the string, not the
                                // button, is what the field returns.
                                b.flag_importo_etichetta.clear();
                                b.ino->setChecked(true);
                            }});
    // Terms that are not for consignment notes are read as sale terms by
    // every reader, so only "CD" shows as "DDT-CD".
    w->addField(RecordField{u"tip_doc"_s, b.ddtv,
                            [&b](const QVariant& v) {
                                b.tipo_ddt_pagamento = v.toString();
                                (b.tipo_ddt_pagamento == u"CD" ? b.ddtcd : b.ddtv)->setChecked(true);
                            },
                            [&b]() -> std::optional<QVariant> { return b.tipo_ddt_pagamento; },
                            [&b] {
                                b.tipo_ddt_pagamento.clear();
                                b.ddtv->setChecked(true);
                            }});

    w->addCheck(instalments(b.nratew));
    // The comparison is exact, so "SI", "si" and an empty box are refused. The options write only
    // the two accepted spellings; the test matters for text typed into the box.
    w->addCheck(RecordCheck{b.finmew, [&b] { return b.finmew->text() != u"No" && b.finmew->text() != u"Si"; },
                            kEndOfMonth, Msg::Critical});
}

void buildMethod(MasterPairWindow* w, MethodBoxes& b, bool entry)
{
    // The boxes must exist before the fields and the check that refer to them are registered, and
    // the combo gets its choices before its field is bound.
    QWidget* body = w->body();
    b.nratew = lineBox(body, u"nratew"_s);
    b.priw = lineBox(body, u"priw"_s);
    b.notew = new QPlainTextEdit(body);
    b.notew->setObjectName(u"notew"_s);
    b.DBCombo2 = new QComboBox(body);
    b.DBCombo2->setObjectName(u"DBCombo2"_s);
    auto* grid = new QGridLayout(body);
    grid->addWidget(new QLabel(entry ? u"Numeo rate:"_s : u"Numero Rate:"_s, body), 0, 0);
    grid->addWidget(b.nratew, 0, 1);
    grid->addWidget(new QLabel(u"Giorni Rate:"_s, body), 1, 0);
    grid->addWidget(b.priw, 1, 1);
    grid->addWidget(new QLabel(u"Banca/Cassa"_s, body), 2, 0);
    grid->addWidget(b.DBCombo2, 2, 1);
    grid->addWidget(new QLabel(entry ? u"Note :"_s : u"Note"_s, body), 3, 0);
    grid->addWidget(b.notew, 3, 1);
    grid->setColumnStretch(1, 1);

    if (Database* db = w->session().dati()) {
        // Runs inside attempt so that a failed read of the banks does not stop the fields and the
        // check below from being registered.
        w->attempt([&] { fillChoices(b.DBCombo2, masterList(*db, u"banche"_s, u"codbanca"_s, u"dscbanca"_s)); },
                   Msg::Critical);
    }

    w->addField(wholeField(b.nratew, u"numrate"_s, u"1"_s));
    w->addField(wholeField(b.priw, u"incgiorni"_s));
    w->addField(memoField(b.notew, u"note"_s));
    // A method without a bank shows none, so a save keeps it without one.
    w->addField(choiceField(b.DBCombo2, u"codbanca"_s));
    w->addCheck(instalments(b.nratew));
}

} // namespace

Pag01::Pag01(Session& session, WindowRegistry& registry)
    : MasterListWindow(session, registry,
                       listConfig(u"pag01"_s, u"Gestione Pagamenti"_s, kTerms, u"Inserisci nuovo tipo pagamento"_s,
                                  u"Cancella tipo pagamento"_s))
{
    buildTerms(this, boxes_, false);
}

Pag01a::Pag01a(Session& session, WindowRegistry& registry)
    : MasterEntryWindow(session, registry, entryConfig(u"pag01"_s, u"Inserimento  Pagamenti"_s, kTerms))
{
    buildTerms(this, boxes_, true);
    // Has to follow buildTerms, since nratew is null until then. Only the entry window listens for
    // the click, so the list window proposes no days.
    boxes_.nratew->installEventFilter(this);
}

void Pag01a::presetNew()
{
    boxes_.nratew->setText(u"1"_s);
    for (QLineEdit* day : boxes_.giorni) day->setText(u"0"_s);
    boxes_.finmew->setText(u"No"_s);
    boxes_.ono->setChecked(true);
    // The strings are set as well as the buttons, because setChecked does not trigger the clicked
    // handlers; without this the new terms would show No and a sale document while keeping
    // whatever the strings held.
    boxes_.flag_importo_etichetta = u"N"_s;
    boxes_.ino->setChecked(true);
    boxes_.tipo_ddt_pagamento = u"VE"_s;
    boxes_.ddtv->setChecked(true);
}

void Pag01a::proponiGiorni()
{
    const qint64 rate = leadingNumber(boxes_.nratew->text());
    // Only one to three instalments have a proposal; zero, negative or larger numbers change
    // nothing.
    if (rate < 1 || rate > 3) return;
    // Days go up in steps of 30: for 3 the first three boxes become 30, 60 and 90. Boxes beyond
    // the number keep what they hold, while days already typed in the first ones are replaced.
    for (int i = 0; i < rate; ++i) boxes_.giorni[i]->setText(QString::number(30 * (i + 1)));
}

bool Pag01a::eventFilter(QObject* watched, QEvent* event)
{
    // Reacts to the press and then passes the event on, so the click still places the cursor in
    // the box. Reaching the box with the keyboard proposes nothing.
    if (watched == boxes_.nratew && event->type() == QEvent::MouseButtonPress) proponiGiorni();
    return MasterEntryWindow::eventFilter(watched, event);
}

Pag02::Pag02(Session& session, WindowRegistry& registry)
    : MasterListWindow(session, registry,
                       listConfig(u"pag02"_s, u"Gestione Modalità Pagamenti"_s, kMethods,
                                  u"Inserimento nuova modalità pagamento"_s, u"Cancella modalità pagamento"_s))
{
    buildMethod(this, boxes_, false);
}

Pag02a::Pag02a(Session& session, WindowRegistry& registry)
    : MasterEntryWindow(session, registry, entryConfig(u"pag02"_s, u"Inserimento  Modalità Pagamenti"_s, kMethods))
{
    buildMethod(this, boxes_, true);
}

void Pag02a::presetNew()
{
    // The boxes exist because the constructor has built them. One instalment passes the check
    // against zero, and 0 days is a plain starting value the user can change.
    boxes_.nratew->setText(u"1"_s);
    boxes_.priw->setText(u"0"_s);
}
