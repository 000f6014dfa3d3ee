/*
 * Describes the list window and the entry window for the table banche. buildBank() makes the boxes
 * for both and registers each with its column, so that the shared base windows can move values
 * between record and screen. Its codeBox argument tells the two apart: null for the list, which
 * then gets a read-only code box of its own, and the base window's key box for the entry. The two
 * Config functions supply the texts and rules and name each other's window.
 */
#include "tables/ban01.h"

#include "session/session.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Shared by both Configs, so list and entry cannot drift apart on table, key or description
// column.
const MasterTable kBanks{u"banche"_s, u"codbanca"_s, u"dscbanca"_s};
const QString kNoBank = u"Il campo Banca deve essere inserito !!!"_s;

// Builds the boxes of a bank; in the entry window the code box is the family's.
void buildBank(MasterPairWindow* w, BankBoxes& b, QLineEdit* codeBox)
{
    QWidget* body = w->body();
    auto box = [body](const char* name) {
        auto* e = new QLineEdit(body);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // Null for the list window until its own box is made further down; nothing before that point
    // may use it.
    b.Codicew = codeBox;
    // Qt's default Tab order follows the order of creation, so moving one of these lines changes
    // how Tab walks through the window, whatever the grid shows.
    b.codfiw = box("codfiw");
    b.pivaw = box("pivaw");
    b.indirw = box("indirw");
    b.capw = box("capw");
    b.cittaw = box("cittaw");
    b.provw = box("provw");
    b.naziow = box("naziow");
    b.tel1w = box("tel1w");
    b.tel2w = box("tel2w");
    b.faxw = box("faxw");
    b.abiww = box("abiww");
    b.cabww = box("cabww");
    b.ccw = box("ccw");
    b.notew = new QPlainTextEdit(body);
    b.notew->setObjectName(u"notew"_s);
    b.saldow = box("saldow");
    b.datasaw = box("datasaw");

    auto* grid = new QGridLayout(body);
    int row = 0;
    // Adds one grid row with labels in columns 0 and 2 and boxes in 1 and 3; without a second box
    // the right half stays empty. row is captured by reference and moves on by one, so the order
    // of the calls is the order on the screen.
    auto line = [&](const QString& label, QWidget* a, const QString& label2 = QString(), QWidget* c = nullptr) {
        grid->addWidget(new QLabel(label, body), row, 0);
        grid->addWidget(a, row, 1);
        if (c) {
            grid->addWidget(new QLabel(label2, body), row, 2);
            grid->addWidget(c, row, 3);
        }
        ++row;
    };
    // Only for the list window; the entry window's code box is already made, and it is neither
    // placed nor registered here.
    if (!codeBox) {
        b.Codicew = box("Codicew");
        b.Codicew->setReadOnly(true);
        b.Codicew->setFocusPolicy(Qt::NoFocus);
        line(u"Codice"_s, b.Codicew);
    }
    line(u"Codice Fiscale"_s, b.codfiw, u"Partita IVA"_s, b.pivaw);
    line(u"Indirizzo"_s, b.indirw, u"C.A.P."_s, b.capw);
    line(u"Città"_s, b.cittaw, u"Prov."_s, b.provw);
    // The address shown as e-mail is stored in the column nazione, as the pairs below show.
    line(u"e-mail"_s, b.naziow);
    auto* phones = new QGroupBox(u"Telefoni:"_s, body);
    auto* pl = new QGridLayout(phones);
    pl->addWidget(new QLabel(u"1° Numero"_s, phones), 0, 0);
    pl->addWidget(b.tel1w, 0, 1);
    pl->addWidget(new QLabel(u"2° Numero"_s, phones), 0, 2);
    pl->addWidget(b.tel2w, 0, 3);
    pl->addWidget(new QLabel(u"TeleFax"_s, phones), 1, 0);
    pl->addWidget(b.faxw, 1, 1);
    // The group spans all four columns and bypasses line(), so row has to be advanced by hand, or
    // the ABI line would land on top of it.
    grid->addWidget(phones, row++, 0, 1, 4);
    line(u"ABI"_s, b.abiww, u"CAB"_s, b.cabww);
    line(u"C/C"_s, b.ccw);
    line(u"Saldo"_s, b.saldow, u"Alla data"_s, b.datasaw);
    grid->addWidget(new QLabel(u"Note"_s, body), row, 0);
    grid->addWidget(b.notew, row, 1, 1, 3);

    if (!codeBox) {
        // Shown, never written: the code of a bank does not change.
        QLineEdit* code = b.Codicew;
        w->addField(RecordField{u"codbanca"_s, code, [code](const QVariant& v) { code->setText(v.toString()); },
                                [] { return std::optional<QVariant>(); }, [code] { code->clear(); }});
    }
    // One pair for each plain text box and its column. A new text box needs an entry here as well
    // as its creation and its place in the grid; without it the box would show but have no column.
    const QList<std::pair<QLineEdit*, QString>> texts{
        {b.codfiw, u"codfis"_s}, {b.pivaw, u"piva"_s},       {b.indirw, u"indirizzo"_s}, {b.capw, u"cap"_s},
        {b.cittaw, u"citta"_s},  {b.provw, u"provincia"_s}, {b.naziow, u"nazione"_s},   {b.tel1w, u"telefono1"_s},
        {b.tel2w, u"telefono2"_s}, {b.faxw, u"fax"_s},      {b.abiww, u"abi"_s},        {b.cabww, u"cab"_s},
        {b.ccw, u"cc"_s}};
    for (const auto& [field, column] : texts) w->addField(textField(field, column));
    w->addField(memoField(b.notew, u"note"_s));
    w->addField(moneyField(b.saldow, u"saldo"_s));
    // An emptied date box leaves the stored date as it was.
    const QDate today = w->session().clock.today();
    // Field and check use the same day, read once while the window is built.
    w->addField(dateField(b.datasaw, u"datasa"_s, today, true));

    // The test answers true when the input is bad, and the message then goes with it. b is
    // captured by reference, so it has to outlive the check: both constructors pass the window's
    // own boxes_ and not a local object.
    w->addCheck(RecordCheck{b.datasaw, [&b, today] { return holdsBadDate(b.datasaw, today); },
                            u"La data inserita non è corretta !!!"_s, Msg::Information});
    w->addCheck(RecordCheck{b.saldow, [&b] { return holdsBadMoney(b.saldow); }, u"Dati numerici non validi !!!"_s,
                            Msg::Information});
}

MasterListWindow::Config ban01Config()
{
    MasterListWindow::Config c;
    c.name = u"ban01"_s;
    c.caption = u"Gestione Banche/Casse"_s;
    c.table = kBanks;
    // Has to be the name in ban01aConfig(), just as listWindow there has to be the name given
    // here.
    c.entryWindow = u"ban01a"_s;
    c.comboLabel = u"Descrizione"_s;
    c.nameMissing = kNoBank;
    c.deleteQuestion = u"Sei sicuro di voler cancellare questa Banca/Cassa ..."_s;
    c.inUseMessage = u"Questo Banca/Cassa non può essere eliminato perchè ha dei movimenti in scadenze ..."_s;
    // Ties code 1, the cash desk, to the message that explains why it cannot be deleted.
    c.fixedRows = {{1, u"La Cassa non può essere eliminata perchè è un codice fisso ..."_s}};
    c.closeAfterDelete = true;
    return c;
}

MasterEntryWindow::Config ban01aConfig()
{
    MasterEntryWindow::Config c;
    c.name = u"ban01a"_s;
    c.caption = u"Inserimento  Banche/Casse"_s;
    c.table = kBanks;
    c.listWindow = u"ban01"_s;
    c.nameBox = u"desclw"_s;
    c.nameLabel = u"Descrizione"_s;
    c.nameMissing = kNoBank;
    // The same object name that buildBank() gives the list's code box, so a search by name finds
    // the code in either window.
    c.keyBox = u"Codicew"_s;
    c.keyLabel = u"Codice"_s;
    c.reopenListOnExit = false;
    return c;
}

} // namespace

Ban01::Ban01(Session& session, WindowRegistry& registry) : MasterListWindow(session, registry, ban01Config())
{
    buildBank(this, boxes_, nullptr);
}

Ban01a::Ban01a(Session& session, WindowRegistry& registry) : MasterEntryWindow(session, registry, ban01aConfig())
{
    // keyBox can be handed on because the base constructor has finished before this body starts.
    buildBank(this, boxes_, keyBox);
}
