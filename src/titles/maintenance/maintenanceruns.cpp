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

MaintenanceRun shownBarRun(int n, const QString& caption, Frame frame, RunBody body)
{
    MaintenanceRun r = button(n, caption, frame, std::move(body));
    r.bar = Bar::Shown;
    return r;
}

QList<MaintenanceRun> table()
{
    constexpr Frame testi = Frame::TuttiITesti;
    constexpr Frame dati = Frame::Trasferimento;
    constexpr Frame fuori = Frame::Outside;

    MaintenanceRun usato = button(2, u"Mette a zero Campo Usato"_s, dati, azzeraUsato);
    usato.bar = Bar::Advances;
    usato.question = u"Attenzione!!! Sei sicuro di voler mettere a zero il campo usato ?"_s;
    usato.questionTitle = u"Aggiorna archivi"_s;
    usato.questionStyle = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;
    usato.busyCaption = u"ATTENDERE PREGO...."_s;

    MaintenanceRun transfer = asksFirst(
        shownBarRun(3, u"Trasferisce articoli da DB a DB"_s, testi, trasferisciArticoli), kTrasferimentoDomanda);

    MaintenanceRun link = button(20, u"Aggiorna codice distr.su editori"_s, dati, collegaDistributori);
    link.endText.clear();

    MaintenanceRun primo = button(33, u"Primo impianto Arianna"_s, fuori);
    primo.window = u"Aggcat_02"_s;
    primo.closesPanel = true;
    MaintenanceRun aggiorna = button(34, u"Aggiorna dati Arianna"_s, fuori);
    aggiorna.window = u"Aggcat_03"_s;
    aggiorna.hidesButton = false;

    // The runs that rewrite stored rows ask first, saying what and how many.
    MaintenanceRun venduto = asksCounting(
        shownBarRun(26, u"Ricalcola to.vendite da file vendite 12 mesi"_s, dati, ricalcolaVenduto), domandaRicalcolaVenduto);
    venduto.startText = kInCorso;
    MaintenanceRun carichi = advancingRun(31, u"Ricarico Carichi del 18/11/10"_s, dati, ricaricaCarichi);
    carichi.endText.clear();
    MaintenanceRun vendite = advancingRun(32, u"Scarico vendite del 18/11/10"_s, dati, scaricaVendite);
    vendite.endText.clear();
    MaintenanceRun giacenze =
        asksCounting(shownBarRun(35, u"Sistema Giacenze "_s, testi, sistemaGiacenze), domandaSistemaGiacenze);
    giacenze.barStays = true;
    giacenze.hidesButton = false;
    giacenze.endText.clear();
    MaintenanceRun inventario =
        asksCounting(shownBarRun(36, u"Modifica q.ta inventario +40%"_s, testi, inventarioPiu40), domandaInventarioPiu40);
    inventario.barStays = true;
    inventario.endText.clear();
    MaintenanceRun costi = shownBarRun(14, u"Ricalcolo sconti da editori su vendite"_s, testi, ricalcoloCosti);
    costi.startText = kInCorso;

    // The document-line repairs leave the message line alone.
    auto repair = [](MaintenanceRun r) {
        r.endText.clear();
        return r;
    };

    MaintenanceRun aree = repair(button(27, u"Importa Aree"_s, dati, importaAree));
    aree.hidesButton = false;
    MaintenanceRun docenti = repair(button(25, u"Importa elenco docenti da file Excel"_s, dati, importaDocenti));
    docenti.hidesButton = false;

    return {
        shownBarRun(1, u"sistema percorso copertina"_s, testi, percorsiCopertine),
        usato,
        transfer,
        advancingRun(4, u"Costo"_s, testi, costo),
        asksCounting(advancingRun(5, u"Imposto a tutti editori la flag sconto clienti"_s, testi, scontoClientiEditori),
                     domandaScontoClientiEditori),
        advancingRun(6, u"Autore"_s, testi, autore),
        repair(button(7, u"Sistema Scadenzario"_s, fuori, sistemaScadenzario)),
        asksCounting(repair(button(8, u"Aggiorna Bolmo/Movimenti"_s, fuori, righeMovimenti)), domandaRigheMovimenti),
        asksCounting(repair(button(9, u"Sistema Ivabol su Fatte"_s, fuori, marcaFatte)), domandaMarcaFatte),
        repair(button(10, u"Sistema protocolli"_s, fuori, sistemaProtocolli)),
        asksFirst(repair(button(11, u"Cancella Movimenti Iva"_s, fuori, cancellaMovimentiIva)),
                  kCancellaMovimentiIvaDomanda),
        repair(advancingRun(12, u"Correggo bolmo/bolte"_s, fuori, costiFatmo)),
        advancingRun(13, u"Situazione"_s, testi, situazione),
        costi,
        advancingRun(15, u"Distributore"_s, testi, distributore),
        button(16, u"Distributore"_s, dati),
        advancingRun(17, u"Sconto"_s, dati, sconto),
        repair(button(18, u"Abbuoni"_s, dati, abbuoniDaVendite)),
        button(19, u"Autore"_s, dati),
        link,
        advancingRun(21, u"Editori"_s, dati, editori),
        advancingRun(22, u"Distributori"_s, dati, distributori),
        asksCounting(shownBarRun(23, u"Toglie MORVELLA da SottoT"_s, dati, togliDistributore), domandaTogliDistributore),
        repair(advancingRun(24, u"Sistemo Ordinif da TESTAOF nuova gestione per statistiche"_s, testi, fornitoriOrdinif)),
        docenti,
        venduto,
        aree,
        repair(button(28, u"Importa indirizzi e-mail"_s, testi, importaEmail)),
        repair(advancingRun(29, u"Sistemo Fatmo da Fatte"_s, testi, dateFatmo)),
        shownBarRun(30, u"Allineo archivi editoria->libreria"_s, testi, allineaArchivi),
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
    static const QList<MaintenanceRun> runs = table();
    return runs;
}

const MaintenanceRun* lis03aRun(const QString& name)
{
    for (const MaintenanceRun& r : lis03aRuns())
        if (r.button == name) return &r;
    return nullptr;
}

QStringList frameOrder(Frame frame)
{
    QList<int> numbers;
    switch (frame) {
    case Frame::TuttiITesti: numbers = {3, 1, 4, 5, 6, 13, 14, 15, 24, 28, 29, 30, 35, 36, 37}; break;
    case Frame::Trasferimento: numbers = {23, 22, 21, 20, 19, 18, 17, 16, 25, 26, 27, 2, 31, 32}; break;
    case Frame::Outside: numbers = {7, 8, 9, 10, 11, 12, 33, 34}; break;
    }
    QStringList out;
    for (int n : numbers) out.append(u"Command"_s + QString::number(n));
    return out;
}

} // namespace Titles::Maintenance
