/*
 * Turns the shared supplier editor into the distributor's window: it adds one box and one button,
 * sets the order of the save checks and lays everything out. Loading passes through rowLoaded,
 * which keeps two columns in members because they have no box. On a save, heldValues hands those
 * two back together with the state, and store sends the collected values to
 * Parties::saveDistributor with the company's supplier ledger. rowLoaded and azzera start from the
 * same defaults, so a new or cleared record saves the same held values.
 */
#include "parties/for01.h"

#include "parties/distributors.h"
#include "session/session.h"
#include "ui/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The trailing blank is part of the stored value; the constructor, rowLoaded and azzera share this
// constant so that they cannot drift apart.
const QString kNoPriceList = QStringLiteral("0 ");

// The window name and codeValue are a contract with the callers: the lists for03 and for04 open
// "for01" and pass the code under "cod_distributore". Change either string here and those windows
// must change too.
MasterEditorWindow::Config editorConfig()
{
    MasterEditorWindow::Config c;
    c.name = QStringLiteral("for01");
    c.caption = QStringLiteral("Gestione Distributori/Fornitori");
    c.table = Parties::kDistributori;
    c.codeValue = QStringLiteral("cod_distributore");
    c.nameBox = QStringLiteral("desforw");
    c.nameLabel = QStringLiteral("Distributore");
    c.nameLength = 30;
    c.nameMissing = QStringLiteral("La descrizione del distrib non puo essere blanks....");
    c.deleteQuestion = QStringLiteral("Sei sicuro di voler cancellare questo distrib ...");
    c.refusedMessage = QStringLiteral("Questo distrib non può essere eliminato perchè ha dei movimenti in scadenze ...");
    c.elimina = RecordButton{QStringLiteral("Elimina"), QStringLiteral("Elimina Fornitore")};
    return c;
}

} // namespace

// "cogru" names the column of the counter account's group for this table. The publisher editor
// passes "cogrup" instead, because its own cogru holds a switch.
For01::For01(Session& session, WindowRegistry& registry)
    : SupplierEditor(session, registry, editorConfig(), QStringLiteral("cogru")), codlif_(kNoPriceList)
{
    codlibw = new QLineEdit(body());
    codlibw->setObjectName(QStringLiteral("codlibw"));
    codlibw->setMaxLength(20);
    // Tied to its column here, which is why neither rowLoaded nor heldValues mentions codlib.
    addField(textField(codlibw, QStringLiteral("codlib")));
    // Beside the payment terms it adds to.
    Command2 = new QPushButton(QStringLiteral("Pagamenti"), body());
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("Inserimento nuovo pagamento"));
    // Inside the lambda a plain registry would mean the constructor's parameter, which is not
    // captured; this-> reaches the member function. The checks below do the same with session().
    connect(Command2, &QPushButton::clicked, this, [this] { this->registry().open(QStringLiteral("pag01")); });

    // The company's settings first, as the customer save does, then the record's own.
    addCheck(RecordCheck{nullptr, [this] { return Parties::supplierLedger(this->session()).group == 0; },
                         Parties::kGruppoFornitoriZero, Msg::Critical, {}});
    // The ledger is asked for when the check runs, not when the window is built. The null pointer
    // stands where a check on a box names that box: this setting has none here.
    addCheck(RecordCheck{nullptr, [this] { return Parties::supplierLedger(this->session()).account == 0; },
                         Parties::kContoFornitoriZero, Msg::Critical, {}});
    addCheck(nameCheck());
    addCheck(paymentCheck());

    // Four columns, label and box twice. DBCombo2 spans two of them so that Command2 fits in the
    // last one.
    auto* grid = new QGridLayout(body());
    place(grid, 0, 0, QStringLiteral("Cod. Fiscale"), codfiw);
    place(grid, 0, 2, QStringLiteral("Partita IVA"), pivaw);
    place(grid, 1, 0, QStringLiteral("Indirizzo"), indirw, 3);
    place(grid, 2, 0, QStringLiteral("C.A.P."), capw);
    place(grid, 2, 2, QStringLiteral("Città"), cittaw);
    place(grid, 3, 0, QStringLiteral("Prov."), provw);
    place(grid, 3, 2, QStringLiteral("e-mail"), naziow);
    place(grid, 4, 0, QStringLiteral("Pagamento"), DBCombo2, 2);
    grid->addWidget(Command2, 4, 3);

    auto* phones = new QGroupBox(QStringLiteral("Telefoni:"), body());
    auto* pg = new QGridLayout(phones);
    place(pg, 0, 0, QStringLiteral("1° Numero"), tel1w);
    place(pg, 1, 0, QStringLiteral("2° Numero"), tel2w);
    place(pg, 2, 0, QStringLiteral("TeleFax"), faxw);
    auto* bank = new QGroupBox(QStringLiteral("Banca:"), body());
    auto* bg = new QGridLayout(bank);
    place(bg, 0, 0, QStringLiteral("Nome"), bancaw, 5);
    place(bg, 1, 0, QStringLiteral("ABI:"), abiww);
    place(bg, 1, 2, QStringLiteral("CAB:"), cabww);
    place(bg, 1, 4, QStringLiteral("C/C:"), ccw);
    grid->addWidget(phones, 5, 0, 1, 2);
    grid->addWidget(bank, 5, 2, 1, 2);
    place(grid, 6, 0, QStringLiteral("Note"), notew, 3);

    // Only desdw has a stretch factor, so the description takes the spare width and the three code
    // boxes keep theirs.
    auto* counter = new QHBoxLayout;
    counter->addWidget(grdw);
    counter->addWidget(codw);
    counter->addWidget(sodw);
    counter->addWidget(desdw, 1);
    grid->addWidget(new QLabel(QStringLiteral("Contropartita"), body()), 7, 0);
    grid->addLayout(counter, 7, 1, 1, 3);
    place(grid, 8, 0, QStringLiteral("Cod. Libreria"), codlibw);

    setEntryChain({nameBox, codfiw, pivaw, indirw, capw, cittaw, provw, naziow, DBCombo2, tel1w, tel2w, faxw, bancaw,
                   abiww, cabww, ccw, notew, grdw, codw, sodw});
    // A zero timer fires once control is back in the event loop, so this focus is set after the
    // constructor and whatever the opening does straight after it. With codfiw as context, the
    // call is dropped if the box is gone by then.
    QTimer::singleShot(0, codfiw, [b = codfiw] { b->setFocus(); });
}

// The defaults come first so that a code without a row does not inherit the values of the record
// shown before. An empty codlif also stays at "0 ", and a null agefor reads as 0.
void For01::rowLoaded(const std::optional<QVariantMap>& row)
{
    codlif_ = kNoPriceList;
    agefor_ = 0;
    if (row) {
        const QString codlif = row->value(QStringLiteral("codlif")).toString();
        if (!codlif.isEmpty()) codlif_ = codlif;
        agefor_ = row->value(QStringLiteral("agefor")).toInt();
    }
    SupplierEditor::rowLoaded(row);
}

QVariantMap For01::heldValues() const
{
    QVariantMap v{{QStringLiteral("codlif"), codlif_}, {QStringLiteral("agefor"), agefor_}};
    // With neither box ticked the state is not written; with both, "Attivo" wins.
    if (Check2->isChecked())
        v.insert(QStringLiteral("stato"), QStringLiteral("A"));
    else if (Check1->isChecked())
        v.insert(QStringLiteral("stato"), QStringLiteral("S"));
    return v;
}

// Passes the supplier ledger along with the values, which is what the two ledger checks of the
// constructor prepare for. session().dati() is dereferenced at once, so a database must be open.
qint64 For01::store(qint64 code, bool known, const QVariantMap& values)
{
    return Parties::saveDistributor(*session().dati(), session().schema, qint32(code), known, values,
                                    Parties::supplierLedger(session()));
}

// The held values have no box to be emptied through, so they are reset by hand; otherwise the next
// save would write the old ones.
void For01::azzera()
{
    azzeraContatti();
    codlif_ = kNoPriceList;
    agefor_ = 0;
}
