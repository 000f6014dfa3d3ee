/*
 * Fills in the shared document selection window for invoices and credit notes: which boxes it
 * shows, how a type leads to its series, and which windows it opens. prepare() settles the type
 * and year before it loads the offered types and takes the chosen one. gestione() and nuovo() then
 * build their requests from that selection.
 */
#include "documents/fat03.h"

#include "documents/ddt.h"
#include "documents/ddtlist.h"
#include "parties/customer.h"
#include "session/session.h"
#include "ui/registry.h"

using namespace Qt::StringLiterals;

// The order of .states is tied to the header, where sin is stateOption(0) and rag is
// stateOption(1); swapping the entries would swap the two buttons.
Fat03::Fat03(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"fat03"_s,
                               .caption = u"Gestione Fatture e Note Credito"_s,
                               .type = {.firstOffered = true, .series = u"tipnumw"_s},
                               .counter = {.cleared = true},
                               .numberLength = 10,
                               .party = customerParty(u"Selezione Cliente"_s, Parties::clienteSelezione),
                               .partyUse = {.zeroTip = true},
                               .states = {{u"sin"_s, u"Singolo"_s, u"S"_s}, {u"rag"_s, u"Raggr."_s, u"R"_s}},
                               .statesInParty = true,
                               .buttons = {.newCaption = u"Nuovo Documento"_s,
                                           .newTip = u"Nuova Fattura"_s,
                                           .exitTip = u"Uscita Programma"_s},
                               .numberRule = leadingRule})
{
    layOut();
    // The last number is read for a series within a year, so a changed year needs the type taken
    // again.
    connect(Annow, &QLineEdit::editingFinished, this, &Fat03::takeType);
}

// Only "Uscita" forgets the type: the next opening starts from "FATTIMM".
void Fat03::exit()
{
    setType(QString());
    close();
}

void Fat03::prepare(const OpenRequest& request)
{
    if (!request.documento.cod_tipo_doc.trimmed().isEmpty()) setType(request.documento.cod_tipo_doc.trimmed());
    if (cod_tipo_doc().isEmpty()) setType(u"FATTIMM"_s);
    showYear(request.documento.anno_documento);
    clearBoxes(false);
    // The types read first: a read that fails leaves those offered before.
    QList<Tables::TipoOfferto> types;
    if (!attempt([&] { types = Tables::tipiOfferti(*session().dati(), u"V"_s); })) return;
    showTypes(types, cod_tipo_doc());
    takeType();
}

std::optional<qint32> Fat03::readSeries()
{
    // Series and sign are emptied before the read, so a read that throws leaves nothing of the
    // former type behind.
    setSeries(QString());
    segno_doc_.clear();
    const Documents::Ddt::TipoBolla t = Documents::Ddt::leggiTipo(*session().dati(), cod_tipo_doc());
    setSeries(t.numeratore.trimmed());
    // The sign counts only together with a series: a type with a blank numeratore leaves
    // segnoDoc() empty.
    if (!serie_num_doc().isEmpty()) segno_doc_ = t.segno.trimmed();
    return Documents::Ddt::ultimoNumero(*session().dati(), session().cod_utente, serie_num_doc(), yearChosen());
}

void Fat03::gestione()
{
    Bounds b;
    if (!readBounds(b, Documents::Ddt::kDataErrata, true, Documents::Ddt::leggiData)) return;
    handOn(u"fat01"_s, listRequest(yearChosen(), boundValues(b, {{u"cod_cliente"_s, partyNumber()},
                                                          {u"des_cliente"_s, descliw->text()},
                                                          {u"cliente_singolo"_s, stateCode()}})));
}

// The editor opens beside the selection, on the number after the type's last.
void Fat03::nuovo()
{
    const std::optional<qint16> anno = newYear(Documents::Ddt::kAnnoNonZero, Msg::Critical);
    if (!anno) return;
    // The type is taken again before nextNumber() is asked, so the request follows the selection
    // at the moment of the click.
    takeType();
    registry().open(u"fat02"_s, newRequest(*anno, nextNumber()));
}
