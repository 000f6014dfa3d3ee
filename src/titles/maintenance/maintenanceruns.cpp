/*
 * Builds the panel's rows once and finds them by button name or by frame. In table() a small
 * builder sets the button, frame, body and bar, a wrapper adds the question, and single fields are
 * then adjusted where a button differs from the defaults. The bodies and the counting questions
 * come from the included headers. The position of a button inside its frame is kept apart, in
 * frameOrder, and has to be changed together with the table.
 */
#include "titles/maintenance/maintenanceruns.h"

#include "core/messages.h"
#include "titles/maintenance/documentlines.h"
#include "titles/maintenance/duedates.h"
#include "titles/maintenance/journalrepairs.h"
#include "titles/maintenance/massupdates.h"
#include "titles/maintenance/partyimport.h"
#include "titles/maintenance/recounts.h"
#include "titles/maintenance/sheetimports.h"
#include "titles/maintenance/textfixes.h"
#include "titles/maintenance/titletransfer.h"
#include "titles/maintenance/titlewide.h"
#include "titles/maintenance/vouchers.h"

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {
namespace {

// The other fields keep the defaults of MaintenanceRun: no bar, the button hidden at the end, the
// closing text shown. Without a body the row is inert until a window is named, as buttons 16 and
// 19 stay.
MaintenanceRun button(int n, const QString& caption, Frame frame, RunBody body = {})
{
    MaintenanceRun r;
    r.button = u"Command"_s + QString::number(n);
    r.caption = caption;
    r.frame = frame;
    r.body = std::move(body);
    return r;
}

// A run that reads a file line by line and advances the bar.
MaintenanceRun advancingRun(int n, const QString& caption, Frame frame, RunBody body)
{
    MaintenanceRun r = button(n, caption, frame, std::move(body));
    r.bar = Bar::Advances;
    return r;
}

// For bodies that do not move the bar, such as sconto5, which writes its rows in one statement and
// has no steps to show.
MaintenanceRun shownBarRun(int n, const QString& caption, Frame frame, RunBody body)
{
    MaintenanceRun r = button(n, caption, frame, std::move(body));
    r.bar = Bar::Shown;
    return r;
}

// Every run that writes asks first, saying what it would change or add now,
// No the default; a run with a question of its own counts in it too.
QList<MaintenanceRun> table()
{
    // The frame given to a row must be the one whose list in frameOrder holds its number.
    constexpr Frame testi = Frame::TuttiITesti;
    constexpr Frame dati = Frame::Trasferimento;
    constexpr Frame fuori = Frame::Outside;

    // asksCounting takes a function that counts by itself, without running the body. It has to
    // select the same rows the body writes, or the question announces a wrong number; asksTrying
    // avoids that by counting with the body itself.
    MaintenanceRun usato = asksCounting(button(2, u"Mette a zero Campo Usato"_s, dati, azzeraUsato), domandaAzzeraUsato);
    usato.bar = Bar::Advances;
    usato.busyCaption = u"ATTENDERE PREGO...."_s;

    MaintenanceRun transfer = asksCounting(
        shownBarRun(3, u"Trasferisce articoli da DB a DB"_s, testi, trasferisciArticoli), domandaTrasferimento);

    MaintenanceRun link = asksTrying(button(20, u"Aggiorna codice distr.su editori"_s, dati, collegaDistributori),
                                     u"Gli editori prenderanno il codice del distributore che nominano"_s, u"editori"_s);
    // An empty text means that the message line is not set at the end, so the default closing
    // words do not appear.
    link.endText.clear();

    // No body but a window: the click opens it, asks nothing and then closes the panel.
    MaintenanceRun primo = button(33, u"Primo impianto Arianna"_s, fuori);
    primo.window = u"Aggcat_02"_s;
    primo.closesPanel = true;
    MaintenanceRun aggiorna = button(34, u"Aggiorna dati Arianna"_s, fuori);
    aggiorna.window = u"Aggcat_03"_s;
    // The panel stays open here and so does the button, so the window can be opened again.
    aggiorna.hidesButton = false;

    MaintenanceRun venduto = asksCounting(
        shownBarRun(26, u"Ricalcola to.vendite da file vendite 12 mesi"_s, dati, ricalcolaVenduto), domandaRicalcolaVenduto);
    venduto.startText = kInCorso;
    // The day is written out in both the caption and the question. They are plain texts and do not
    // follow a change of the day in the body.
    MaintenanceRun carichi =
        asksTrying(advancingRun(31, u"Ricarico Carichi del 18/11/10"_s, dati, ricaricaCarichi),
                   u"Le righe ricevute dei carichi del 18/11/2010 saranno caricate di nuovo in magazzino"_s, u"righe"_s);
    carichi.endText.clear();
    MaintenanceRun vendite =
        asksTrying(advancingRun(32, u"Scarico vendite del 18/11/10"_s, dati, scaricaVendite),
                   u"Le righe vendute il 18/11/2010 saranno scaricate di nuovo dal magazzino"_s, u"righe"_s);
    vendite.endText.clear();
    MaintenanceRun giacenze =
        asksCounting(shownBarRun(35, u"Sistema Giacenze "_s, testi, sistemaGiacenze), domandaSistemaGiacenze);
    giacenze.barStays = true;
    // The button remains after the run, so it can be started again without reopening the panel.
    giacenze.hidesButton = false;
    giacenze.endText.clear();
    // hidesButton keeps its default here, unlike the row above. The body multiplies the stored
    // quantities, so a second run adds to the first: 10 becomes 14, then 19.
    MaintenanceRun inventario =
        asksCounting(shownBarRun(36, u"Modifica q.ta inventario +40%"_s, testi, inventarioPiu40), domandaInventarioPiu40);
    inventario.barStays = true;
    inventario.endText.clear();
    // The period in the question repeats costiDal and costiAl as text; change the three together.
    MaintenanceRun costi = asksTrying(
        shownBarRun(14, u"Ricalcolo sconti da editori su vendite"_s, testi, ricalcoloCosti),
        u"Il costo delle righe vendute dal 01/07/2011 al 30/09/2011 sarà ricalcolato da prezzo e sconto dei testi"_s,
        u"righe"_s);
    costi.startText = kInCorso;

    // The document-line repairs leave the message line alone.
    auto repair = [](MaintenanceRun r) {
        // Touches only the closing text, so it may be applied before or after the question is
        // added; the table below does both.
        r.endText.clear();
        return r;
    };

    MaintenanceRun aree = repair(asksTrying(button(27, u"Importa Aree"_s, dati, importaAree),
                                            u"Le aree saranno importate dal foglio c:\\kv\\ssd.xls"_s, u"aree"_s));
    // Unlike most rows the button stays, so the sheet can be imported again after a correction.
    aree.hidesButton = false;
    MaintenanceRun docenti =
        repair(asksTrying(button(25, u"Importa elenco docenti da file Excel"_s, dati, importaDocenti),
                          u"I docenti saranno importati dal foglio c:\\kv\\docenti.xls"_s, u"docenti"_s));
    docenti.hidesButton = false;

    // Rows stand in the order of their numbers, 1 to 37. Captions are not unique ("Autore" is on 6
    // and 19, "Distributore" on 15 and 16), so a row is identified by its button name. The rows
    // prepared above are copied in here, so their fields must be complete by this point.
    return {
        asksTrying(shownBarRun(1, u"sistema percorso copertina"_s, testi, percorsiCopertine),
                   u"Il percorso della copertina dei testi passerà dal disco C: alla cartella di rete"_s, u"testi"_s),
        usato,
        transfer,
        asksTrying(advancingRun(4, u"Costo"_s, testi, costo),
                   u"Il costo dei testi sarà letto dal file c:\\kv\\sielte.txt"_s, u"testi"_s),
        asksCounting(advancingRun(5, u"Imposto a tutti editori la flag sconto clienti"_s, testi, scontoClientiEditori),
                     domandaScontoClientiEditori),
        asksTrying(advancingRun(6, u"Autore"_s, testi, autore),
                   u"L'autore dei testi sarà letto dal file c:\\kv\\autore.txt"_s, u"testi"_s),
        repair(asksTrying(button(7, u"Sistema Scadenzario"_s, fuori, sistemaScadenzario),
                          kSistemaScadenzarioCosa, u"rate"_s)),
        asksCounting(repair(button(8, u"Aggiorna Bolmo/Movimenti"_s, fuori, righeMovimenti)), domandaRigheMovimenti),
        asksCounting(repair(button(9, u"Sistema Ivabol su Fatte"_s, fuori, marcaFatte)), domandaMarcaFatte),
        repair(asksTrying(button(10, u"Sistema protocolli"_s, fuori, sistemaProtocolli),
                          kSistemaProtocolliCosa,
                          u"righe"_s)),
        asksCounting(repair(button(11, u"Cancella Movimenti Iva"_s, fuori, cancellaMovimentiIva)),
                     domandaCancellaMovimentiIva),
        repair(asksTrying(advancingRun(12, u"Correggo bolmo/bolte"_s, fuori, costiFatmo),
                          u"Le righe delle fatture riprenderanno i costi dal loro testo"_s, u"righe"_s)),
        asksTrying(advancingRun(13, u"Situazione"_s, testi, situazione),
                   u"La situazione dei testi sarà letta dal file c:\\kv\\situazione.txt"_s, u"testi"_s),
        costi,
        asksTrying(advancingRun(15, u"Distributore"_s, testi, distributore),
                   u"Il distributore dei testi sarà letto dal file c:\\kv\\distributore.txt"_s, u"testi"_s),
        button(16, u"Distributore"_s, dati),
        asksTrying(advancingRun(17, u"Sconto"_s, dati, sconto),
                   u"Sconto e prezzo al pubblico dei testi saranno letti dal file c:\\kv\\sconto.txt"_s, u"testi"_s),
        repair(asksTrying(button(18, u"Abbuoni"_s, dati, abbuoniDaVendite),
                          u"I buoni mancanti saranno ricostruiti dalle righe di vendita archiviate"_s, u"buoni"_s)),
        button(19, u"Autore"_s, dati),
        link,
        asksTrying(advancingRun(21, u"Editori"_s, dati, editori),
                   u"Gli editori saranno aggiornati dal file c:\\kv\\editori.txt"_s, u"editori"_s),
        asksTrying(advancingRun(22, u"Distributori"_s, dati, distributori),
                   u"I distributori saranno sostituiti da quelli del file c:\\kv\\editori.txt"_s, u"distributori"_s),
        asksCounting(shownBarRun(23, u"Toglie MORVELLA da SottoT"_s, dati, togliDistributore), domandaTogliDistributore),
        repair(asksTrying(advancingRun(24, u"Sistemo Ordinif da TESTAOF nuova gestione per statistiche"_s, testi,
                                       fornitoriOrdinif),
                          kFornitoriOrdinifCosa, u"righe"_s)),
        docenti,
        venduto,
        aree,
        repair(asksTrying(button(28, u"Importa indirizzi e-mail"_s, testi, importaEmail),
                          u"Gli indirizzi e-mail saranno importati dal foglio c:\\kv\\lista.xls"_s, u"indirizzi"_s)),
        repair(asksTrying(advancingRun(29, u"Sistemo Fatmo da Fatte"_s, testi, dateFatmo),
                          u"Le righe delle fatture prenderanno la data della loro fattura"_s, u"righe"_s)),
        asksTrying(shownBarRun(30, u"Allineo archivi editoria->libreria"_s, testi, allineaArchivi),
                   u"I testi saranno allineati con quelli dell'archivio dell'editoria"_s, u"testi"_s),
        carichi,
        vendite,
        primo,
        aggiorna,
        giacenze,
        inventario,
        asksCounting(shownBarRun(37, u"Imposta tutti i testi con sconto 5%"_s, testi, sconto5), domandaSconto5),
    };
}

} // namespace

const QList<MaintenanceRun>& lis03aRuns()
{
    // Built at the first call and kept until the program ends, so the reference and the pointers
    // handed out by lis03aRun stay valid.
    static const QList<MaintenanceRun> runs = table();
    return runs;
}

// The name must match exactly, capitals included: "Command20" finds the distributor link,
// "command20" nothing. The null result for an unknown name has to be tested by the caller.
const MaintenanceRun* lis03aRun(const QString& name)
{
    for (const MaintenanceRun& r : lis03aRuns())
        if (r.button == name) return &r;
    return nullptr;
}

// The order on the panel is not the numeric one, so it is listed by hand. Each of the 37 buttons
// stands in one list; a new row of the table left out here would be missing from its frame's
// order.
QStringList frameOrder(Frame frame)
{
    QList<int> numbers;
    switch (frame) {
    case Frame::TuttiITesti: numbers = {3, 1, 4, 5, 6, 13, 14, 15, 24, 28, 29, 30, 35, 36, 37}; break;
    case Frame::Trasferimento: numbers = {23, 22, 21, 20, 19, 18, 17, 16, 25, 26, 27, 2, 31, 32}; break;
    case Frame::Outside: numbers = {7, 8, 9, 10, 11, 12, 33, 34}; break;
    }
    QStringList out;
    // Spelled as button() spells it, so that each name can be passed to lis03aRun.
    for (int n : numbers) out.append(u"Command"_s + QString::number(n));
    return out;
}

} // namespace Titles::Maintenance
