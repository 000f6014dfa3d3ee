#pragma once
// The title editor "Gestione Testi" (art03b): one title of `articoli` with
// its descriptive and university data, prices and costs, stock counters,
// last movements, monthly sales, cover picture, abstract and the data of the
// catalogue service.
//
// Opening. The opener names the title in OpenRequest::values["cod_articolo"];
// a code that is empty or begins with a blank opens the editor on a new
// title, and a code with no title opens an empty editor without a message.
// An editor already open only comes to the front, still showing its title:
// an opener that must show another title closes it first.
//
// What the editor works on lives in the window: the code of the title it
// opened, the row it read, and the values the system kept process-wide (unit
// and VAT code, reorder mark, magazine flag, attachment, cover file, the
// publisher and distributor picked, the publisher's discounts).
//
// Pick-lists opened from the boxes hand their choice back to this window
// only; a choice made after the editor was closed lands nowhere.
//  - ali04 (values["tabella"]: aree, collane, corsodl, facolta,
//    insegnamenti, universita): the row's `descrizione` into its box;
//  - tab04: the author/teacher with faculty, degree course, course and
//    university;
//  - for04a: the publisher, with its discounts and usual distributor;
//  - for04: the distributor;
//  - arc03 (values["cod_articolo"]): hands back "codart" and "copertina";
//    the editor shows the new cover at once;
//  - art03c, the abstract editor (values["cod_articolo"],
//    values["des_articolo_sel"]): hands back "abstract".
//
// What the opener may add to its request:
//  - values["flag_rivista"] (1: a new title is a magazine) and
//    values["sconto1_distrib"], values["sconto_distrib"] (the discounts of
//    the publisher last chosen, proposed for a new title);
//  - route.modo_ricerca_art Gestione: opened from the title list art06;
//  - values["da_art06a"] "S" and values["riga_griglia_sel"]: opened from the
//    reorder choice art06a, whose `scelta` row the save also gives the
//    reorder quantity;
//  - values["modo_scheda_art"] "1": opened by the load-line editor Ord13;
//  - handBack: after a save or a deletion it receives "codart", "desart",
//    "qtario", "riga_griglia_sel" and "eliminato" (true after a deletion);
//  - values["cnt_selezione"]: the position in the working selection `selart`
//    to move from, when the title is not there (the editor's own moves);
//  - a supplier-order editor waiting for the reorder proposal:
//    values["anno_ordine_forn"], values["num_ordine_forn"] (its order, of the
//    session's company), values["id_ordine_forn"] (the identity of the
//    order it shows), values["riga_griglia_sel"] (its proposal row) and
//    route.target, which receives "codart", "proposta" (the text typed in
//    qtariow), "riga_griglia_sel" and "aggiunta" once the order's line holds
//    the proposal: the order editor then reads its lines again and shows the
//    text in column 5 of that row. With no live target only the save runs.
// After a save the editor closes and brings art06 (its rows read again), or
// else art06a, or else Ord13 to the front; after a deletion it has art06 read
// its rows again.

#include "titles/titlecard.h"
#include "titles/titlemovements.h"
#include "titles/titlenavigation.h"
#include "titles/titlerecord.h"
#include "titles/titleprice.h"
#include "titles/titleeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <optional>

class Art03bAdoptions;
class Art03bCard;
class RecordForm;

class Art03b : public TitleEditor {
    Q_OBJECT
public:
    Art03b(Session& session, WindowRegistry& registry);

    // Loads the title at the first opening only.
    void prepare(const OpenRequest& request) override;

    // The stored row of the title shown (its fields by lower-case names).
    const std::optional<QVariantMap>& record() const { return record_; }

    // The editor's working values (the shared ones are TitleEditor's).
    const QString& flag_asterisco() const { return flag_asterisco_; }
    qint16 flag_rivista() const { return flag_rivista_; }
    const QString& flag_allegato() const { return flag_allegato_; }
    const QString& des_articolo_sel() const { return des_articolo_sel_; }
    int vedo_in_corso() const { return vedo_in_corso_; }
    const QString& file_copertina() const { return file_copertina_; }
    qint32 cod_editore() const { return cod_editore_; }
    qint32 cod_distributore() const { return cod_distributore_; }
    qint32 cod_insegnamento() const { return cod_insegnamento_; }
    double sconto1_distrib() const { return sconto1_distrib_; }
    double sconto_distrib() const { return sconto_distrib_; }

    // Toolbar, by key: "usci", "cal", "ind", "ava", "pre", "eli", "con", "bar".
    QToolBar* Toolbar1;
    QAction* toolButton(const QString& key) const;

    // Frame "Testo".
    QLineEdit* codarw;
    QLineEdit* autorew;
    QLineEdit* collanaw;
    QComboBox* ncollanaw;
    QLineEdit* areaw;
    // Frame " Prezzo  di Vendita".
    QLineEdit* scontow;
    QLineEdit* przpuw;
    QCheckBox* blk;
    // Frame "Abstract".
    QTextEdit* box1;

    QTabWidget* SSTab1;
    // "Generale": quantities.
    QLineEdit* qinvw;
    QLineEdit* qacqw;
    QLineEdit* qresw;
    QLineEdit* qvenw;
    QLineEdit* usatow;
    QLineEdit* prenow;
    QLineEdit* variaw;
    QLineEdit* variauw;
    QLineEdit* venmesw;
    // The monthly sales under "Gen" .. "Dic" (q1w .. q12w).
    QList<QLabel*> mesi;
    // Last movements and proposals.
    QLineEdit* qultcarw;
    QLineEdit* dultcarw;
    QLineEdit* qultvenw;
    QLineEdit* dultvenw;
    QLineEdit* qultordw;
    QLineEdit* dultordw;
    QLineEdit* qtatrew;
    QLineEdit* qtaresw;
    QLineEdit* qultresw;
    QLineEdit* dultresw;
    // Cover, title card and mail.
    QLabel* Picdest;
    QPushButton* Command1;   // "Selezione immagine"
    QPushButton* Command2;   // "Crea Scheda "
    QPushButton* Command4;   // "Invia Mail"
    QPlainTextEdit* txtStatus;
    // Frame "Arianna".
    QLineEdit* ARStatoEdW;
    QLineEdit* ARDisponW;
    QLineEdit* TipoProdW;
    QLineEdit* ARDettW;
    QLineEdit* ARordinaW;
    QLineEdit* NumPezW;
    QLineEdit* Text10;
    QLineEdit* DataPubW;
    QLineEdit* DataFuoriCatW;
    QLineEdit* DataDispW;
    QLineEdit* RistampaW;
    // "Movimenti".
    QGroupBox* Frame11;      // "Prenotazioni Clienti"
    QTableView* flex1;
    QPushButton* Command3;   // "Inserimento nuova prenotazione"
    QTableView* inve;
    QTableView* fordini;
    QTableView* vendite;
    QPushButton* Command5;   // "Ricalcola Statistiche annuali per mese"
    QTableView* carichi;
    // "Altro".
    QLineEdit* cosbaw;
    QLineEdit* sco1w;
    QLineEdit* sco2w;
    QLineEdit* sco3w;
    QLineEdit* smw;
    QLineEdit* addizw;
    QLineEdit* cosfiw;
    QLineEdit* cosmpw;
    QLineEdit* dtcmpw;
    QLineEdit* dtregw;
    QLineEdit* datacrew;
    QComboBox* DBCombo4;     // VAT code
    QLineEdit* paginew;
    QComboBox* DBCombo5;     // format
    QComboBox* DBCombo2;     // cover paper
    QComboBox* DBCombo3;     // text paper
    QCheckBox* pagcol;
    QCheckBox* depos;
    QRadioButton* cd;
    QRadioButton* dvdd;
    QRadioButton* nes;
    QGroupBox* Frame30;      // "Attendere Prego..."
    // "Adozioni".
    QLineEdit* docentew;
    QLineEdit* insegnaw;
    QLineEdit* facoltaw;
    QLineEdit* corsodlw;
    QLineEdit* Universitaw;
    QComboBox* DBCombo1;     // academic year
    QComboBox* cfuw;
    QComboBox* semw;
    QTableView* adoz;
    QPushButton* Command8;   // "Conferma dati adozione"
    QPushButton* Command9;   // "Elimina adozione"

    // Procedures.
    void chiaro();           // normal colours back (the shared manners keep them), then contro
    void contro();           // the registration-date check
    void uscita();
    void prenotazioni();     // a new reservation of the title (ven02p)
    // The reservation entry saved or deleted a reservation of `codart`: the
    // reserved copies it now has, and the list of the title's reservations
    // read again when "Movimenti" has shown it.
    void prenotatiAggiornati(const QString& codart, qint64 qpreno);
    void selezioneImmagine();
    // The public price from the cover price and the sale discount (Enter in
    // przcow and scontow).
    void calprz();
    // Checks and saves the title (toolbar "Conferma", Enter in qtatrew and
    // qtariow); closes the editor once saved.
    void aggart();
    // A VAT code chosen in DBCombo4: the title's code and its percentage;
    // no figure is worked out again.
    void sceltaIva(int index);
    void azzera() override;
    // The house number prepared for a new title (0: none).
    qint32 nr_variabile_nuovo() const { return nr_variabile_nuovo_; }
    // Sales recount of the stored title, run by the load when the monthly
    // figures are not this month's and by Command5: writes the months before
    // the reference month, `qp`, `datval` and `tipges` "H". The figures shown
    // at the load are the recounted ones; after the button they stay as they
    // were, and the sales list keeps to the working year. The save writes
    // back what the recount wrote, and no monthly figure otherwise.
    void calc_vend();
    // Whether this opening recounted the monthly sales (the save then
    // writes back what the recount wrote).
    bool ricontato() const { return ricontati_.has_value(); }
    // Stock and used-copy variations (Enter in variaw and variauw).
    void creo_varia();
    void creo_varia_usato();
    // Fills the five lists of "Movimenti", once per opening.
    void vedo_tutto();
    // Previous and next title of the working selection (toolbar "ind", "ava").
    void indietro();
    void avanti();
    // Enter in qtariow: the title saved, then the proposal into the waiting order.
    void confermaProposta();
    // Opens the reservation window: a new reservation (Command3), the one last
    // handed (double-click on Frame11), or the one of a row of flex1 (row 0 is
    // the first reservation).
    // The toolbar's "Prenotazioni" also empties the current customer.
    void apriPrenotazione(Titles::Navigazione::Apertura apertura, int row = -1, bool senzaCliente = false);
    // Prepares a new title (house code, unit, VAT code, dates, proposals).
    void nuovo();

    // Opens a pick-list on behalf of a box (what a double-click does).
    void cercaAutore();
    void cercaEditore();
    void cercaTabella(QLineEdit* box);
    void apriAbstract();

    // The tab "Adozioni"; the label, the card and its mails.
    Art03bAdoptions* adozioni() const { return adozioni_; }
    Art03bCard* scheda() const { return scheda_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What the card shows of the title, as the boxes hold it.
    Titles::SchedaTitolo schedaTitolo() const;
    void build();
    void carica(const QString& code);
    void pulisci();
    void riempiListe();
    void mostra(const QVariantMap& row);
    void showText(const QString& box, const QString& text);
    void mostraCopertina();
    void vedo_arianna();
    void numberLists();
    bool key(QWidget* w, QKeyEvent* k);
    void open(const QString& name, OpenRequest request);
    void cercaPartner(const QString& window, const QString& codeValue, std::function<void(const Choice&)> take) override;
    HandBack toMe(std::function<void(const Choice&)> take);
    void centre();
    QVariantMap campiDaSalvare(bool webMark) const;
    bool salva();
    void varia(int tipo);
    void muovi(Titles::Navigazione::Verso verso, bool toolbar);
    void collegaMovimenti();
    void riapri(const OpenRequest& request);

    QString warnedDate_;                   // the wrong registration date last reported
    QString flag_allegato_, des_articolo_sel_, file_copertina_;
    qint16 flag_rivista_ = 0;
    qint32 cod_insegnamento_ = 0;
    QHash<QWidget*, std::function<void()>> enterRun_;   // boxes whose Enter runs a procedure
    qint32 nr_variabile_nuovo_ = 0;
    QString codiceProposto_;               // the house code proposed to a new title
    std::optional<QVariantMap> ricontati_;  // what the recount of this opening wrote
    QHash<QString, QString> adozioneAperta_;   // the teacher boxes as the title opened
    QList<QWidget*> enterNothing_;         // boxes where Enter does nothing
    Art03bAdoptions* adozioni_ = nullptr;
    Art03bCard* scheda_ = nullptr;
};

// One list of "Movimenti" over its grid, its columns named and sized (the
// title editors share it).
void riempiElenco(QTableView* grid, Database& db, const Titles::Movimenti::Elenco& e, QVariantMap values);
