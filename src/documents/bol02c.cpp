/*
 * Lets the user pick a column-sheet document and makes its invoice. Ddc01 lists the documents of
 * the session's company that are not marked as invoiced, and its choice opens Bol02c with the
 * document's key and customer. There carica sets the defaults, controlla checks the boxes and
 * elabora passes them to DdC::elabora, whose result names the invoice to print. No totals are
 * shown, so calcola works out only the VAT of the transport charge.
 */
#include "documents/bol02c.h"

#include "common/counters.h"
#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "documents/columnsheet.h"
#include "documents/fattura.h"
#include "documents/invoiceprint.h"
#include "session/session.h"
#include "ui/registry.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace Documents::FatturaCreazione;

namespace {
// Shared by both windows: the list sends it with each choice, and carica falls back on it when a
// request brings a blank type.
const QString kTipoFattura = u"FATTIMM"_s;
}

Bol02c::Bol02c(Session& session, WindowRegistry& registry)
    : Bol02Family(session, registry, membro(Membro::Bol02c))
{
    // The smallest member: it fits a 1366x768 screen under the taskbar.
    resize(std::min(width(), 1200), std::min(height(), 680));
}

bool Bol02c::carica(const OpenRequest& request)
{
    Database& data = db();
    const RifDocumento& d = request.documento;
    documento_ = d.num_documento;
    cod_tipo_doc_ = d.cod_tipo_doc.trimmed().isEmpty() ? kTipoFattura : d.cod_tipo_doc;
    const QDate today = session().clock.today();
    // The document's year comes first, then the session's, then the clock's. The result fills the
    // year box and selects the counter for the number proposed below.
    qint16 anno = d.anno_documento ? d.anno_documento : session().anno_contabile;
    if (anno == 0) anno = qint16(today.year());
    annow->setText(QString::number(anno));
    cod_cliente = request.values.value(u"cod_cliente"_s).toInt();
    des_cliente = fixedText(request.values.value(u"des_cliente"_s).toString(), 45);
    codcliw->setText(QString::number(cod_cliente));
    descliw->setText(des_cliente.trimmed());
    // DBCombo2 can start on entry 1 like the others, since portoScelto does nothing in this window
    // and no charge follows from the choice.
    for (QComboBox* combo : {DBCombo4, DBCombo2, DBCombo3, DBCombo1}) mostraVoce(combo, 1);
    const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(data, cod_tipo_doc_);
    const std::optional<qint32> proposta =
        NumberCounters::documents(data).proposal({session().cod_utente, tipo.numeratore, anno});
    numerow->setText(proposta ? QString::number(*proposta) : QString());
    for (QLineEdit* box : {pesow, colliw, spesew}) box->setText(u"0"_s);
    for (QLineEdit* box : {totimpw, totivaw, totalew}) box->clear();
    data1w->setText(today.toString(u"dd/MM/yyyy"_s));
    data2w->setText(today.toString(u"dd/MM/yyyy"_s));
    oraw->setText(session().clock.now().time().toString(u"hh:mm"_s));
    importo_bolli = Currency();
    iva_spese_ = Currency();
    notecw->clear();
    const ClienteFattura c = leggiCliente(data, cod_cliente);
    if (c.trovato) {
        notecw->setPlainText(c.note);
        if (c.bolli) importo_bolli = c.impbol;
        cod_cli_fattura_ = Documents::DdC::destinatarioFatture(data, cod_cliente).value_or(cod_cli_fattura_);
    }
    return true;
}

// With no total boxes to rewrite, the argument has no effect. The VAT is zeroed first, so an
// unreadable charge or a failed lookup leaves zero and not the VAT of the previous charge.
void Bol02c::calcola(bool rewrite)
{
    Q_UNUSED(rewrite);
    iva_spese_ = Currency();
    if (spesew->text().trimmed().isEmpty()) spesew->setText(u"0"_s);
    const auto spese = typedAmountOrZero(spesew->text());
    if (!spese) return;   // not an amount: "Crea Fattura" names the box
    attempt([&] { iva_spese_ = ivaSpese(db(), iva_trasporto, *spese); });
}

// Replaces the family's check instead of extending it. The boxes are checked first and the
// customer last, so a wrong date is reported before a missing customer.
std::optional<Letti> Bol02c::controlla()
{
    Caselle c{data1w->text(), data2w->text(), QString(), colliw->text(), pesow->text(), spesew->text(), QString()};
    LetturaCaselle l = leggiCaselle(c, session().clock.today());
    if (l.refusal) {
        showRefusal(*l.refusal);
        return std::nullopt;
    }
    // Only an empty box matters here: it drops the code carica stored, and the test below then
    // refuses the run.
    if (codcliw->text().trimmed().isEmpty()) cod_cliente = 0;
    if (cod_cliente == 0) {
        mostra_msg(kClienteNullo, Msg::Information);
        return std::nullopt;
    }
    return l.letti;
}

void Bol02c::elabora(const Letti& letti)
{
    Documents::DdC::Richiesta r;
    r.codutente = session().cod_utente;
    r.anno = anno();
    // The number is taken from the box, so a change to the proposal reaches the run. What is
    // printed is the number that comes back in e.
    r.numero = qint32(leadingWhole(numerow->text(), 16));
    r.documento = documento_;
    r.cod_tipo_doc = cod_tipo_doc_;
    r.dataor = letti.dataor;
    r.dataus = letti.dataus;
    r.oraus = oraw->text();
    r.colli = letti.colli;
    r.peso = letti.peso;
    r.spese = letti.spese;
    // The run receives the charge and its VAT code; the amount in iva_spese_ is not passed on.
    r.iva_trasporto = iva_trasporto;
    // The box numbers do not follow the order of the fields: DBCombo4 holds the reason, DBCombo1
    // the appearance, DBCombo2 the carriage and DBCombo3 who carries the goods.
    r.causa = testoTrasporto(DBCombo4);
    r.aspetto = testoTrasporto(DBCombo1);
    r.porto = testoTrasporto(DBCombo2);
    r.acura = testoTrasporto(DBCombo3);
    r.note = notew->text();
    r.bolli = importo_bolli;
    r.iva_bolli = session().settings.iva_bolli.str();
    r.codfat = cod_cli_fattura_;
    Documents::DdC::Esito e;
    if (!attempt([&] { e = Documents::DdC::elabora(db(), session().clock, r); })) return;
    if (e.refusal) {
        showRefusal(*e.refusal);
        return;
    }
    apriStampaFatture(*this, {e.serie, e.numero, e.numero, e.anno, PrintRoute::None, cod_tipo_doc_});
    close();
}

Ddc01::Ddc01(Session& session, WindowRegistry& registry)
    : PickListWindow(session, registry, [] {
          Config c;
          c.name = u"ddc01"_s;
          c.caption = u"Documenti a colonne da fatturare"_s;
          c.table = u"ddctes"_s;
          c.columns = {{u"numero"_s, u"Numero"_s, 800},
                       {u"anno"_s, u"Anno"_s, 600},
                       {u"dataor"_s, u"Data"_s, 1200},
                       {u"cliente"_s, u"Cliente"_s, 800},
                       {u"dsccliente"_s, u"Descrizione"_s, 3500}};
          c.codeField = u"numero"_s;
          c.nameField = u"dsccliente"_s;
          // The number alone does not identify a row, since number 12 may exist in both 2023 and
          // 2024; picked needs the year as well.
          c.keyFields = {u"anno"_s, u"numero"_s};
          c.codeLabel = u"Numero "_s;
          c.nameLabel = u"Cliente "_s;
          c.startByName = false;
          return c;
      }())
{
}

void Ddc01::opened(const OpenRequest& request)
{
    // Set before the base class opens the list, so that the filter is already in place. In SQL a
    // comparison with NULL is not true, so without COALESCE a document whose flagfa was never
    // filled would be missing from the list.
    setCondition(u"codutente = :u AND COALESCE(flagfa, ' ') <> 'F'"_s, {{u"u"_s, session().cod_utente}});
    PickListWindow::opened(request);
}

// The year and number travel in documento and the customer in values, which is where carica looks
// for them.
void Ddc01::picked(const Choice& choice)
{
    OpenRequest r;
    r.documento.cod_tipo_doc = kTipoFattura;
    r.documento.anno_documento = qint16(choice.value(u"anno"_s).toInt());
    r.documento.num_documento = choice.value(u"numero"_s).toInt();
    r.values = {{u"cod_cliente"_s, choice.value(u"cliente"_s).toInt()}, {u"des_cliente"_s, choice.text(u"dsccliente"_s)}};
    registry().open(u"bol02c"_s, r);
}
