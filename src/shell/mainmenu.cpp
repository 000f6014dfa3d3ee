/*
 * Holds the menu bar and toolbar as data: tables of names, captions and actions, with no widgets.
 * Small builders make a MenuAction that names a window by its registry key, may ask for a company,
 * and may carry a preset, a function that fills the OpenRequest before the window opens. The main
 * window walks the tables once to create the actions and again at each start-up to enable those
 * whose window is registered. At a click it makes the entry's checks, calls the preset and opens
 * the window. Both tables are built at first use and stay constant afterwards.
 */
#include "shell/mainmenu.h"

namespace {

// The key goes unchanged to the registry, both to ask whether the window exists and to open it, so
// a misspelt one shows as an entry that stays greyed out. Without a preset the std::function is
// empty, and calling it untested would throw.
MenuAction open(const QString& window, std::function<void(OpenRequest&)> preset = {})
{
    MenuAction a;
    a.kind = MenuAction::Open;
    a.window = window;
    a.preset = std::move(preset);
    return a;
}

// Adds the company check to open(). The check is made at the click and not when the entry is
// enabled: without a company the entry looks usable and answers with the message that none is
// selected.
MenuAction company(const QString& window, std::function<void(OpenRequest&)> preset = {})
{
    MenuAction a = open(window, std::move(preset));
    a.companyRequired = true;
    return a;
}

// Leaves MenuAction at its default values, with no window, preset or right filled in. The main
// window adds items of every kind, so mnucol and schetit still show their captions in the menu.
MenuAction inert()
{
    return MenuAction();
}

// The name becomes the action's object name, by which the main window finds the entry again to
// enable it, so it must be unique among menu items and toolbar keys together.
MenuItem item(const char* name, const QString& caption, MenuAction action)
{
    // Filled by position, so the order must match the members of MenuItem. The last braces are the
    // children; a submenu gets its own after the call.
    return MenuItem{QString::fromLatin1(name), caption, std::move(action), {}};
}

// Sets both route fields, so lis01 opens in Gestione with no sale mode, whatever a new OpenRequest
// holds by default.
void titleManagement(OpenRequest& r)
{
    r.route.modo_ricerca_art = TitleRoute::Mode::Gestione;
    r.route.modo_vendita = TitleRoute::Sale::Nessuno;
}

// Fills three places of one request: the route, the document and the named values. The document
// number is 0 both in documento and as num_doc_nuovo. Entries in values go by name, so a key
// renamed here must be renamed in the window that reads it; archivio_vendite goes as a number,
// flag_magazzino as text.
void counterSale(OpenRequest& r)
{
    r.route.modo_vendita = TitleRoute::Sale::VenditaBanco;
    r.documento.num_documento = 0;
    r.values.insert(QStringLiteral("num_doc_nuovo"), 0);
    r.values.insert(QStringLiteral("archivio_vendite"), 1);
    r.values.insert(QStringLiteral("flag_magazzino"), QStringLiteral("SI"));
}

// The password prompt, then the window it guards.
MenuAction password(int destination, const QString& behind)
{
    // The destination is captured by value because the function is kept in the static table and
    // runs long after this call has returned. For tabdoc it puts 1 under dest_password in the
    // request to com03, for stafor 2.
    MenuAction a = open(QStringLiteral("com03"), [destination](OpenRequest& r) {
        r.values.insert(QStringLiteral("dest_password"), destination);
    });
    // The main window uses this key to enable the entry, not to open anything: the click opens
    // com03 and passes the number. The two arguments therefore have to stand for the same window.
    a.behind = behind;
    return a;
}

} // namespace

// Built by the lambda at the first call and kept until the program ends, so the reference stays
// valid. Nothing in it depends on the session: the main window examines company and rights itself,
// and a change of company needs no new table.
const QList<MainMenu>& mainMenus()
{
    static const QList<MainMenu> menus = [] {
        MenuAction operators = open(QStringLiteral("com01"));
        // The one entry with a right: the main window asks the session for utenti at the click and
        // refuses with a message if it is lacking. The missing right does not grey the entry out.
        operators.right = QStringLiteral("utenti");
        MenuAction exit;
        exit.kind = MenuAction::Exit;
        // The main window adds a Separator as an ordinary action and not as a Qt separator, so the
        // line is drawn by the caption of forty underscores; clicking it does nothing.
        MenuAction line;
        line.kind = MenuAction::Separator;
        MenuAction sub;
        sub.kind = MenuAction::Submenu;
        MenuItem numeratori = item("mnunum", QStringLiteral("&Numeratori"), sub);
        // Filled before the table below, which takes a copy of numeratori: children added later
        // would not reach the menu.
        numeratori.children = {
            item("modnum", QStringLiteral("&Modifica Numeratori Magazzino"), company(QStringLiteral("num01"))),
            item("creanum", QStringLiteral("&Crea Numeratori Nuovo Anno"), company(QStringLiteral("num02"))),
            item("lineax", QString(40, u'_'), line),
            // Without a company there is no data database to read the registers from.
            item("modcon", QStringLiteral("&Modifica Numeratori Contabili"), company(QStringLiteral("pnu01"))),
            item("creamodcon", QStringLiteral("&Crea Numeratori Contabili Anno Nuovo"), company(QStringLiteral("pnu02"))),
        };
        // The order here is the order on screen. The builder decides what a missing company means:
        // canarc, made with company(), is refused with a message, while selfile, made with open(),
        // goes straight to the registry. Window keys mix capitals and small letters (Uti01, FIL02,
        // ord03, Ord06a) and are handed on exactly as written. A name need not resemble its
        // window: anatrasp opens sca06.
        return QList<MainMenu>{
            {QStringLiteral("mnufile"), QStringLiteral("&File"),
             {item("selfile", QStringLiteral("&Selezione Archivio"), open(QStringLiteral("arc01"))),
              item("copiarch", QStringLiteral("&Copia Archivio"), open(QStringLiteral("arc02"))),
              item("canarc", QStringLiteral("&Cancellazione Archivi"), company(QStringLiteral("Uti01"))),
              item("mnuselprint", QStringLiteral("Selezione S&tampante"), open(QStringLiteral("selprint"))),
              item("mnuprtscr", QStringLiteral("Stampante co&rrente"), open(QStringLiteral("prtscr"))),
              item("mnuesci", QStringLiteral("&Esci"), exit)}},
            {QStringLiteral("mnuarchivi"), QStringLiteral("&Tabelle"),
             {item("mnute", QStringLiteral("&Società"), open(QStringLiteral("ute08"))),
              item("mnubaca", QStringLiteral("&Banche e Cassa"), open(QStringLiteral("ban01"))),
              item("mnupag", QStringLiteral("&Pagamenti"), open(QStringLiteral("pag01"))),
              item("mnumodpag", QStringLiteral("Modalità Pagamenti"), open(QStringLiteral("pag02"))),
              item("mnuali", QStringLiteral("&Aliquote Iva"), open(QStringLiteral("ali01"))),
              item("mnucat", QStringLiteral("&Tabelle varie"), open(QStringLiteral("tab01"))),
              item("mnucol", QStringLiteral("&Modelli"), inert()),
              numeratori,
              item("tabdoc", QStringLiteral("&Documenti abilitati"), password(1, QStringLiteral("ali03"))),
              item("mnucomm", QStringLiteral("&Operatori"), operators),
              item("tab_naz", QStringLiteral("Tabelle Nazioni"), open(QStringLiteral("tab05"))),
              item("eleinv", QStringLiteral("Elenco Librerie per invio NewsLetter"), open(QStringLiteral("ali05"))),
              item("crealisfor", QStringLiteral("Creazione Listino Fornitore"), open(QStringLiteral("ord07a"))),
              item("modlisfor", QStringLiteral("Modifica Listino Fornitore"), open(QStringLiteral("ord07"))),
              item("ARI4", QStringLiteral("Parametri Arianna"), open(QStringLiteral("ARI_04")))}},
            {QStringLiteral("mnuart"), QStringLiteral("&Titoli"),
             {item("mnucoli", QStringLiteral("&Gestione Titoli"), open(QStringLiteral("lis01"), titleManagement)),
              item("schetit", QStringLiteral("Scheda Titolo"), inert()),
              item("gespre", QStringLiteral("Prenotazioni"), open(QStringLiteral("ven03c"))),
              item("ARI01", QStringLiteral("Aggiornamento catalogo Arianna"), open(QStringLiteral("aggcat_01"))),
              item("cambioisbn", QStringLiteral("Cambio Codice ISBN"), open(QStringLiteral("lis02"))),
              item("Invio_sito", QStringLiteral("Invio Dati Articoli sul sito"), open(QStringLiteral("Aggcat_03"))),
              item("elaB_sito", QStringLiteral("Elaboro e Invio file al  Sito"), open(QStringLiteral("Ord06a")))}},
            {QStringLiteral("mnucli"), QStringLiteral("&Clienti"),
             {item("mnuac", QStringLiteral("&Archivio Clienti"), open(QStringLiteral("cli02"))),
              item("stadacli", QStringLiteral("&Stampa Dati Clienti"), open(QStringLiteral("prt06"))),
              item("mnustaeti", QStringLiteral("&Stampa Etichette Clienti"), open(QStringLiteral("prt07"))),
              item("steties", QStringLiteral("Stampa etichette da file esterno"), open(QStringLiteral("lis05"))),
              item("esp_cli", QStringLiteral("Esporta dati in CSV"), open(QStringLiteral("Ord06b")))}},
            {QStringLiteral("mnudoc"), QStringLiteral("&Autori/Docenti"),
             {item("arcdoc", QStringLiteral("&Archivio Autori/Docenti"), open(QStringLiteral("cli07"))),
              item("Ges_age", QStringLiteral("&Gestione Agenti"), open(QStringLiteral("ute02"))),
              item("prov_age", QStringLiteral("Fatturato Agenti"), company(QStringLiteral("age03")))}},
            {QStringLiteral("mnuscadenze"), QStringLiteral("&Distributori"),
             {item("mafor", QStringLiteral("&Archivio Distributori"), open(QStringLiteral("for02"))),
              item("stadafor", QStringLiteral("&Stampa Dati Distributori"), open(QStringLiteral("prt01")))}},
            {QStringLiteral("mnuage"), QStringLiteral("&Editori"),
             {item("anage", QStringLiteral("&Anagrafiche Editori"), open(QStringLiteral("for06"))),
              item("fatage", QStringLiteral("&Fatturato per Editore"), inert()),
              item("ARI6", QStringLiteral("Aggiornamento Editori Arianna"), open(QStringLiteral("ARI_06")))}},
            {QStringLiteral("mnutras"), QStringLiteral("&P_Nota"),
             {item("piano_co", QStringLiteral("Piano dei Conti"), open(QStringLiteral("pco03"))),
              item("anatrasp", QStringLiteral("Saldaconto Clienti"), company(QStringLiteral("sca06"))),
              item("gesmagz", QStringLiteral("Prima Nota"), company(QStringLiteral("pco04"))),
              item("chicas", QStringLiteral("Chiusura Cassa"), company(QStringLiteral("sca09")))}},
            {QStringLiteral("mnuban"), QStringLiteral("&Vendite"),
             {item("mnuacqor", QStringLiteral("&Vendita diretta"), company(QStringLiteral("ven03"))),
              item("mnuven", QStringLiteral("&Gestione Ordini  "), company(QStringLiteral("ven05"))),
              item("gesbol", QStringLiteral("&Gestione D.D.T."), company(QStringLiteral("bol05"))),
              item("mnustabol", QStringLiteral("&Stampa D.D.T."), company(QStringLiteral("prt11"))),
              item("mnustabolb", QStringLiteral("Stampa D.D.T. (A4 / modulo continuo)"), company(QStringLiteral("prt11b"))),
              item("gesfdif", QStringLiteral("&Fatturazione differita"), company(QStringLiteral("bol03"))),
              item("fatddc", QStringLiteral("Fattura da Documenti a &colonne"), company(QStringLiteral("ddc01"))),
              item("ctrfatexp", QStringLiteral("Controllo fatture per esportazione"), company(QStringLiteral("bol08"))),
              item("gesfat", QStringLiteral("&Gestione Fatture e Note Credito"), company(QStringLiteral("fat03"))),
              item("mnustafat", QStringLiteral("&Stampa fatture"),
                   // No series: the print window lets the user choose one.
                   company(QStringLiteral("prt10"), [](OpenRequest& r) {
                       // The series goes as two blanks together with scegli_serie true. The
                       // neighbouring entry mnustafata has no preset and sends neither to prt10a.
                       r.documento.serie_num_doc = QStringLiteral("  ");
                       r.values.insert(QStringLiteral("scegli_serie"), true);
                   })),
              item("mnustafata", QStringLiteral("Stampa fatture (A4 / modulo continuo)"), company(QStringLiteral("prt10a"))),
              item("Inv_email", QStringLiteral("&Invio fatture per Posta elettronica"), open(QStringLiteral("prt10g"))),
              item("mnusel", QStringLiteral("&Selezioni"), inert()),
              item("mnuctrbo", QStringLiteral("&Controllo D.D.T.  e Fatture"), company(QStringLiteral("FIL02"))),
              item("contodep", QStringLiteral("Controllo vendite Conto Deposito"), open(QStringLiteral("ven09"))),
              item("chiugior", QStringLiteral("&Chiusura Giornaliera"), open(QStringLiteral("ven08"))),
              item("Inv_doc", QStringLiteral("Invio documenti al Centro Stampa"), open(QStringLiteral("prt10h"))),
              item("esx_zuc", QStringLiteral("Esportazione Fatture per Contab.Zucchetti"), company(QStringLiteral("Zucc01")))}},
            {QStringLiteral("mnuacq"), QStringLiteral("&Acquisti"),
             {item("scelrif", QStringLiteral("&Scelta Rifornimento"), open(QStringLiteral("art06a"))),
              item("testirio", QStringLiteral("&Testi in riordino"), open(QStringLiteral("art06b"))),
              item("mnuordfor", QStringLiteral("&Ordini "), company(QStringLiteral("ord03"))),
              item("fatfor", QStringLiteral("&Gestione Carichi Distributori"), company(QStringLiteral("ord09"))),
              item("acqresi", QStringLiteral("Acquisizione Dati Resi"), company(QStringLiteral("ricres"))),
              item("mresfor", QStringLiteral("&Resi "), company(QStringLiteral("fat05"))),
              item("mnusela", QStringLiteral("Selezioni"), company(QStringLiteral("FIL04"))),
              item("cancord", QStringLiteral("Cancellazione Ordini Distributori"), company(QStringLiteral("ord16")))}},
            {QStringLiteral("Mnugrafici"), QStringLiteral("&Statistiche"),
             {item("stafor", QStringLiteral("&Statistica periodica per Editore"), password(2, QStringLiteral("sta03"))),
              item("stadis", QStringLiteral("&Statistiche Distributori"), company(QStringLiteral("sta01"))),
              item("artcli", QStringLiteral("Stampa Vendite Articolo/Cliente"), open(QStringLiteral("FIL05")))}},
            {QStringLiteral("mnustampe"), QStringLiteral("&Stampe"),
             {item("staute", QStringLiteral("&Utenti"), inert()),
              item("stapag", QStringLiteral("&Pagamenti"), open(QStringLiteral("prt03"))),
              item("stamodp", QStringLiteral("&Modalità di Pagamento"), open(QStringLiteral("prt04"))),
              item("stacat", QStringLiteral("&Categorie"), inert())}},
            {QStringLiteral("mnuinv"), QStringLiteral("&Inventari"),
             {item("acqmet", QStringLiteral("&Acquisizione dati da file EACQ-METEOR"), company(QStringLiteral("Trxinvme2"))),
              item("pdt3100", QStringLiteral("&Acquisizione dati da Terminalino PDT3100"), company(QStringLiteral("Trxinvpdt"))),
              item("stalisart", QStringLiteral("&Stampa Lista Articoli per Rilevazione dati"), open(QStringLiteral("art17"))),
              item("azzqta", QStringLiteral("&Azzeramento Quantità"), open(QStringLiteral("art19"))),
              item("gesinv", QStringLiteral("&Gestione Inventari"), company(QStringLiteral("inv03"))),
              item("msismov", QStringLiteral("&Sistema quantità movimentate"), company(QStringLiteral("sta06"))),
              item("concon", QStringLiteral("Consultazione Inventari Contabili"), company(QStringLiteral("inv05")))}},
            {QStringLiteral("mnuuty"), QStringLiteral("&Utilità"),
             {item("mnualli", QStringLiteral("&Allineamento Archivi"), company(QStringLiteral("lis03a"))),
              item("mnuallip", QStringLiteral("Allineamento Archivi (precedente)"), company(QStringLiteral("lis03"))),
              item("premet", QStringLiteral("&Trasmissione  Archivi  ai terminalini"), company(QStringLiteral("trxdat"))),
              item("ricterm", QStringLiteral("Ricezione dati terminalini"), company(QStringLiteral("ricdat")))}},
        };
    }();
    return menus;
}

// Built once at the first call, like the menus. The key serves as object name, so it must differ
// from the menu names too: the button is ven, the menu item for the same window mnuven.
const QList<ToolButtonDef>& mainToolbar()
{
    static const QList<ToolButtonDef> buttons = [] {
        MenuAction exit;
        exit.kind = MenuAction::Exit;
        auto titles = open(QStringLiteral("lis01"), [](OpenRequest& r) {
            r.route.modo_ricerca_art = TitleRoute::Mode::Gestione;
        });
        // Buttons carry their own actions, not tied to the menu entries of the same window, so a
        // change meant for both must be made in both. The checks can differ: cli02 asks for a
        // company from this button and not from the menu item mnuac. Of the windows here, ven07
        // and calend have no menu entry.
        return QList<ToolButtonDef>{
            {QStringLiteral("usci"), QStringLiteral(" Uscita "), exit},
            {QStringLiteral("soc"), QStringLiteral("Società"), open(QStringLiteral("ute08"))},
            {QStringLiteral("lis"), QStringLiteral("Titoli"), titles},
            {QStringLiteral("cli"), QStringLiteral("Clienti"), company(QStringLiteral("cli02"))},
            {QStringLiteral("ven"), QStringLiteral("Ordini Cli."), company(QStringLiteral("ven05"))},
            {QStringLiteral("bol"), QStringLiteral("DDT"), company(QStringLiteral("bol05"))},
            {QStringLiteral("fat"), QStringLiteral("Fatture"), company(QStringLiteral("fat03"))},
            {QStringLiteral("cont"), QStringLiteral("Vendita"), open(QStringLiteral("ven07"), counterSale)},
            {QStringLiteral("for"), QStringLiteral("Distributori"), open(QStringLiteral("for02"))},
            {QStringLiteral("orf"), QStringLiteral("Ordini Distr."), company(QStringLiteral("ord03"))},
            {QStringLiteral("cafor"), QStringLiteral("Carichi Distr."), company(QStringLiteral("ord09"))},
            {QStringLiteral("inv"), QStringLiteral("Inventari"), company(QStringLiteral("inv03"))},
            // The suppliers' due-date agenda; the customers' is reached from it.
            {QStringLiteral("cal"), QStringLiteral("Agenda"), company(QStringLiteral("calend"))},
        };
    }();
    return buttons;
}
