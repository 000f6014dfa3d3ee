/*
 * Describes the runs behind the numbered buttons of one maintenance panel as data: caption, body,
 * question, bar and label. button(), advancing() and withLabel() build a MaintenanceRun step by
 * step, table() adds the questions and lists the runs, and lis03Runs() keeps that list for
 * lis03Run() to search by button name. The remaining functions read the price lists, word the
 * barcode question and check that a price list is chosen.
 */
#include "titles/maintenance/lis03runs.h"

#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "core/messages.h"
#include "db/query.h"
#include "titles/maintenance/customerdbimport.h"
#include "titles/maintenance/documentlines.h"
#include "titles/maintenance/duedates.h"
#include "titles/maintenance/journalrepairs.h"
#include "titles/maintenance/oldrepairs.h"
#include "titles/maintenance/textimport.h"
#include "titles/maintenance/variantean.h"

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {
namespace {

// A run that leaves the message line alone and shows no bar.
MaintenanceRun button(int n, const QString& caption, RunBody body = {})
{
    MaintenanceRun r;
    // The name is the key lis03Run() looks for: 13 gives "Command13".
    r.button = u"Command"_s + QString::number(n);
    r.caption = caption;
    r.body = std::move(body);
    r.endText.clear();
    return r;
}

// A run that advances the bar, hidden again at its end.
MaintenanceRun advancing(int n, const QString& caption, RunBody body = {})
{
    MaintenanceRun r = button(n, caption, std::move(body));
    r.bar = Bar::Advances;
    return r;
}

// A run that says on the message line when it is done, its label hidden
// with its button.
MaintenanceRun withLabel(MaintenanceRun r, const QString& label)
{
    // Must wrap button() or advancing(), which leave endText empty; it is filled only here.
    r.label = label;
    r.endText = kTerminata;
    return r;
}

// Every run that writes asks first, saying what it would change or add now,
// No the default; a run with a question of its own counts in it too.
QList<MaintenanceRun> table()
{
    // Built from the inside out: body and bar, then label and end text, then the question.
    // asksCounting() is given a function that words the question, asksTrying() a fixed sentence
    // and the noun for what is counted.
    MaintenanceRun barcode = withLabel(advancing(1, u"Barcode"_s, elabo), u"Label4"_s);
    barcode = asksCounting(barcode, domandaBarcode);
    barcode.questionTitle.clear();   // the application's own title, as the message box gives it
    barcode.check = listinoScelto;

    MaintenanceRun testi =
        asksCounting(withLabel(advancing(3, u"Testi"_s, importaTestiKv), u"Label5"_s), domandaTestiKv);

    MaintenanceRun fatmo = asksTrying(withLabel(advancing(4, u"Correggo fatmo"_s, correggoFatmo), u"Label6"_s),
                                      u"Le righe \"C2\" delle fatture passeranno alla loro fattura \"FA\""_s, u"righe"_s);
    fatmo.startText = kLis03InCorso;
    MaintenanceRun articoli =
        asksTrying(withLabel(advancing(5, u"Correggo articoli"_s, correggoArticoli), u"Label7"_s),
                   u"I costi del listino listi01 saranno ripresi dai testi"_s, u"righe"_s);
    articoli.startText = kLis03InCorso;

    MaintenanceRun clienti = asksCounting(button(14, u"Clienti"_s, clientiDisk), domandaClientiDisk);

    return {
        barcode,
        testi,
        fatmo,
        articoli,
        asksCounting(button(6, u"Aggiorna Fatte"_s, aggiornaFatte), domandaAggiornaFatte),
        asksTrying(button(7, u"Sistema Scadenzario"_s, sistemaScadenzario), kSistemaScadenzarioCosa, u"rate"_s),
        asksCounting(button(8, u"Aggiorna Bolmo/Movimenti"_s, righeMovimenti), domandaRigheMovimenti),
        asksCounting(button(9, u"Sistema Ivabol su Fatte"_s, marcaFatte), domandaMarcaFatte),
        asksTrying(button(10, u"Sistema protocolli"_s, sistemaProtocolli), kSistemaProtocolliCosa, u"righe"_s),
        asksCounting(button(11, u"Cancella Movimenti Iva"_s, cancellaMovimentiIva), domandaCancellaMovimentiIva),
        asksTrying(advancing(12, u"Correggo bolmo/bolte"_s, fornitoriOrdinif), kFornitoriOrdinifCosa, u"righe"_s),
        asksTrying(button(13, u"Trx Clientti"_s, trasferisciClienti),
                   u"I clienti saranno trasferiti dal database clienti esterno"_s, u"clienti"_s),
        clienti,
    };
}

} // namespace

const QList<MaintenanceRun>& lis03Runs()
{
    // Built at the first call and kept to the end of the program, so the pointers lis03Run() gives
    // out stay valid.
    static const QList<MaintenanceRun> runs = table();
    return runs;
}

const MaintenanceRun* lis03Run(const QString& name)
{
    for (const MaintenanceRun& r : lis03Runs())
        if (r.button == name) return &r;
    return nullptr;
}

QList<MasterItem> listiniPerCodice(Database& db)
{
    QList<MasterItem> out;
    // The order is by the stored code; trailing blanks are cut only from the code handed out, and
    // the description is passed on as read.
    Query q = run(db, u"SELECT codlis, dsclistino FROM listini ORDER BY codlis"_s);
    while (q.next()) out.append({rightTrimmed(q.text(u"codlis"_s)), q.text(u"dsclistino"_s)});
    return out;
}

QString domandaBarcode(const RunContext& ctx)
{
    // The counts come from a trial of elabo itself, the same body the button runs. No result, or
    // nothing added, gives an empty question; 120 added with 7 changed reads "120 codici EAN, di
    // cui 7 cambiano".
    const std::optional<RunReport> r = trialRun(elabo, ctx);
    if (!r || r->added == 0) return QString();
    return u"ATTENZIONE !!!! Prima di eseguire questa procedura si consiglia di fare un salvataggio di sicurezza del "
           "Database DATI.MDB della cartella in uso. Saranno riscritti %1 codici EAN, di cui %2 cambiano. "
           "Si vuole procedere ..."_s.arg(r->added).arg(r->changed);
}

std::optional<Refusal> listinoScelto(const RunContext& ctx)
{
    // A price list whose leading number is 0 counts as none chosen; nullopt means there is no
    // objection.
    if (leadingNumber(ctx.priceList) != 0) return std::nullopt;
    return Refusal{QString(), u"ATTENZIONE !!!! Non è stato selezionato il Listino ..."_s, Msg::Critical, -1};
}

} // namespace Titles::Maintenance
