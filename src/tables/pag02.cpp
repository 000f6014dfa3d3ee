/*
 * Sets up a list window and an entry window for payment methods from one shared routine. Each
 * constructor first hands a Config to its base class, then calls buildMethod, which needs the
 * finished base because it fills the window's body and registers fields and checks on it. Each
 * registered field ties a box to a column, so no loading or saving of a method is written out
 * here. New methods start from the values in presetNew.
 */
#include "tables/pag02.h"

#include "db/database.h"
#include "shell/session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Both configs use this one description, so the two windows work on the same table, code column
// and name column.
const MasterTable kMethods{u"pagamenti"_s, u"codpagamento"_s, u"dscpagamento"_s};
const QString kNoMethod = u"ATTENZIONE ! ! ! .Il campo Pagamento deve essere inserito !!!"_s;

void buildMethod(MasterPairWindow* w, MethodBoxes& b, bool entry)
{
    QWidget* body = w->body();
    b.nratew = new QLineEdit(body);
    b.nratew->setObjectName(u"nratew"_s);
    b.priw = new QLineEdit(body);
    b.priw->setObjectName(u"priw"_s);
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

    // Without a database the bank combo stays empty. A read error is shown and then dropped, so
    // the window still opens and the other fields are still registered below.
    if (Database* db = w->session().dati()) {
        try {
            fillChoices(b.DBCombo2, masterList(*db, u"banche"_s, u"codbanca"_s, u"dscbanca"_s));
        } catch (const DbError& e) {
            w->mostra_msg(e.fullText(), Msg::Critical, u"Error!"_s);
        }
    }

    w->addField(wholeField(b.nratew, u"numrate"_s, u"1"_s));
    w->addField(wholeField(b.priw, u"incgiorni"_s));
    w->addField(memoField(b.notew, u"note"_s));
    // A method without a bank shows none, so a save keeps it without one.
    w->addField(choiceField(b.DBCombo2, u"codbanca"_s));
    // The check runs long after this function returns and holds b by reference, so b has to be a
    // member of the window, as boxes_ is, and not a local.
    w->addCheck(RecordCheck{b.nratew, [&b] { return isBlankOrZero(b.nratew); },
                            u"ATTENZIONE ! ! ! .Il campo Numero Rate deve essere diverso da zero ..."_s, Msg::Critical});
}

MasterListWindow::Config pag02Config()
{
    MasterListWindow::Config c;
    c.name = u"pag02"_s;
    c.caption = u"Gestione Modalità Pagamenti"_s;
    c.table = kMethods;
    // The pair refer to each other by name: this must equal the entry window's own name, and its
    // listWindow must equal "pag02".
    c.entryWindow = u"pag02a"_s;
    c.comboLabel = u"Pagamento"_s;
    c.nameMissing = kNoMethod;
    c.deleteQuestion = u"ATTENZIONE ! ! !. Sei sicuro di voler cancellare questo Pagamento..."_s;
    c.inUseMessage = u"Questo Pagamento non può essere eliminato perchè ha dei movimenti in scadenze ..."_s;
    c.nuovo.toolTip = u"Inserimento nuova modalità pagamento"_s;
    c.elimina.toolTip = u"Cancella modalità pagamento"_s;
    c.conferma.toolTip = u"Aggiorna dati inseriti"_s;
    return c;
}

MasterEntryWindow::Config pag02aConfig()
{
    MasterEntryWindow::Config c;
    c.name = u"pag02a"_s;
    c.caption = u"Inserimento  Modalità Pagamenti"_s;
    c.table = kMethods;
    c.listWindow = u"pag02"_s;
    c.nameBox = u"despaw"_s;
    c.nameLabel = u"Pagamento :"_s;
    c.nameMissing = kNoMethod;
    c.conferma.toolTip = u"Aggiorna dati inseriti"_s;
    return c;
}

} // namespace

Pag02::Pag02(Session& session, WindowRegistry& registry) : MasterListWindow(session, registry, pag02Config())
{
    buildMethod(this, boxes_, false);
}

Pag02a::Pag02a(Session& session, WindowRegistry& registry) : MasterEntryWindow(session, registry, pag02aConfig())
{
    buildMethod(this, boxes_, true);
}

void Pag02a::presetNew()
{
    // One instalment already satisfies the check against zero, so an untouched new method is not
    // refused for its instalments.
    boxes_.nratew->setText(u"1"_s);
    boxes_.priw->setText(u"0"_s);
}
