#include "sales/ven07.h"
#include "sales/ven07texts.h"

#include "core/messages.h"
#include "devices/fiscalcommands.h"
#include "db/query.h"
#include "parties/customer.h"
#include "sales/salevoucher.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "common/lookups.h"
#include "ui/listing.h"
#include "ui/registry.h"
#include "core/boxvalues.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QStyle>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales::Ven07Texts;
using namespace Sales;

// ---- Customer --------------------------------------------------------------------------

bool Ven07::anagr()
{
    const qint32 code = qint32(typedCode(codcliw->text()).value_or(0));
    std::optional<ClienteVendita> found;
    if (!attempt([&] { found = Sales::anagr(*session().dati(), code); })) return false;
    if (!found) {
        // The sale keeps its customer whole: never the code typed with the
        // name and discount of another.
        mostra_msg(kClienteNonTrovato, Msg::Information);
        codcliw->setText(QString::number(cliente_.cod_cliente));
        codcliw->setFocus();
        codcliw->selectAll();
        return false;
    }
    cliente_ = *found;
    // A new customer brings his own price list, or the shop's: never the
    // previous customer's.
    cod_listino_ = session().settings.cod_listino.trimmed();
    showCustomer();
    return true;
}

void Ven07::creota(Riscrittura per)
{
    if (key_.numero == 0) return;
    const std::optional<DatiTestata> dati = datiTestata();
    if (!dati) return;
    attempt([&] {
        Database& db = *session().dati();
        Sales::creota(db, tables_, key_, *dati, per);
        header_ = leggiTestata(db, tables_, key_);
    });
}

void Ven07::codcliwEnter()
{
    const QString text = codcliw->text().trimmed();
    if (!text.isEmpty() && !isWholeNumber(text)) {
        mostra_msg(kNumeriNonValidi, Msg::Information);
        codcliw->setFocus();
        return;
    }
    if (text.toInt() == 0) {
        codcliw->setText(u"0"_s);
        openCustomerPickList();
        return;
    }
    if (!anagr()) return;
    creota();
    eanw->setFocus();
}

void Ven07::descliwEnter()
{
    if (descliw->text().trimmed().isEmpty())
        openCustomerPickList();
    else
        eanw->setFocus();
}

void Ven07::openCustomerPickList()
{
    OpenRequest r;
    r.handBack = HandBack(this, [this](const Choice& c) { customerChosen(c, false); });
    registry().open(u"cli04"_s, r);
}

HandBack Ven07::newCustomerHandBack()
{
    return HandBack(this, [this](const Choice& c) { customerChosen(c, true); });
}

void Ven07::openCustomerEditor()
{
    OpenRequest r;
    r.handBack = newCustomerHandBack();
    r.values.insert(u"cod_cliente"_s, qint32(typedCode(codcliw->text()).value_or(0)));
    registry().open(Parties::customerEditorName(session().settings), r);
}

void Ven07::customerChosen(const Choice& c, bool writeHeader)
{
    codcliw->setText(QString::number(c.value(u"codcliente"_s).toInt()));
    descliw->setText(c.text(u"dsccliente"_s));
    if (!anagr()) return;
    // A customer saved in an editor opened for the sale (by F4, or by "Nuovo"
    // of the pick form) is written into its header at once; a customer
    // picked reaches it with the next header update.
    if (writeHeader || c.value(u"da_editore"_s).toBool()) creota();
    show();
    raise();
    activateWindow();
    eanw->setFocus();
}
