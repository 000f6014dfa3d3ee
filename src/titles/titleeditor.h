#pragma once
// What the two title editors, "Gestione Testi" in its smaller (art03a) and
// full (art03b) form, share: the title's state and working values, the boxes
// filled by name, the cost calculation, the deletion and what is handed back
// to the opener. Each editor lays out its own boxes and keeps its own load,
// save and moves. Closing an editor, or moving to another title, with boxes
// typed and not saved asks first (FormWindow).

#include "common/titlecode.h"
#include "titles/titlenavigation.h"
#include "titles/titleprice.h"
#include "titles/stockvariation.h"
#include "ui/formwindow.h"

#include <QHash>
#include <functional>
#include <optional>

class QLineEdit;
class QTableView;
class RecordForm;

class TitleEditor : public FormWindow {
    Q_OBJECT
public:
    // What the window is showing.
    enum class Stato { Vuoto, Esistente, Nuovo };
    Stato stato() const { return stato_; }
    // The code of the title opened, without trailing blanks.
    const QString& cod_articolo() const { return code_.trimmed; }
    // The editor's working values.
    std::optional<qint32> cnt_selezione() const { return cnt_selezione_; }
    const QString& unita_misura() const { return unita_misura_; }
    const QString& cod_iva() const { return cod_iva_; }
    int perc_iva() const { return perc_iva_; }

    // Boxes both editors have, read by the shared procedures.
    QLineEdit* desarw = nullptr;
    QLineEdit* distribw = nullptr;
    QLineEdit* qtariow = nullptr;
    QLineEdit* editorew = nullptr;
    QLineEdit* przcow = nullptr;
    QLineEdit* qgiaw = nullptr;

    // Cost calculation (the "Calcola" button, Enter in the cost boxes).
    void calcola();
    // calcola when a stored title of cost 0 is opened; `przpub` its stored
    // public price (none stored reads 0).
    void calcolaAllApertura(const QVariant& przpub);
    // Deletes the title after a question, unless it has movements.
    void elimina();
    // Opens the distributors' pick-list for the title's distributor.
    void cercaDistributore();
    // Clears the price and discount boxes and the discount proposals.
    virtual void azzera() = 0;

protected:
    TitleEditor(Session& session, WindowRegistry& registry, const QString& name);

    // The texts of the line boxes filled by name, and back.
    Titles::BoxTexts boxTexts() const;
    void showTexts(const Titles::BoxTexts& texts);
    // Brings up another open window, loading it again when asked.
    void mostraFinestra(const QString& name, bool reload = false);
    // Hands the title saved or deleted back to the opener.
    void consegna(bool eliminato);
    // A stock (or used-copy) variation of `box`'s amount registered; the
    // stock and `counter` boxes show it, `box` is emptied.
    void registraVariazione(Titles::Variazioni::Tipo tipo, QLineEdit* box, QLineEdit* counter);
    // The reservation window (ven02p) on a new reservation, on the row
    // `row` of the title's reservations in `grid` (this company's only), or
    // on the one last handed over; `senzaCliente`: it starts without one.
    void apriPrenotazioneDa(const QTableView* grid, Titles::Navigazione::Apertura apertura, int row, bool senzaCliente);
    // The supplier order waiting for a reorder proposal, as the opener
    // handed it: read before the editor's own save.
    struct AttesaOrdine {
        qint16 anno = 0;
        qint32 numero = 0;
        HandBack ordine;   // the order editor still open
        qint64 id = 0;     // the identity of the order it shows
    };
    AttesaOrdine attesaOrdine() const;
    // After the editor's own save: the proposal `testo` for `codart` written
    // into the waiting order (a refusal shown), then handed back to the
    // order editor. Nothing when no order editor waits.
    void proponiInOrdine(const AttesaOrdine& attesa, const QString& codart, const QString& testo);
    // Opens a partner's pick-list; `take` receives the partner chosen.
    virtual void cercaPartner(const QString& window, const QString& codeValue,
                              std::function<void(const Choice&)> take) = 0;
    // Nothing is saved on closing; a pick that comes later lands nowhere.
    void closeEvent(QCloseEvent* event) override;
    // What the user types in the title's boxes, lists, options and abstract
    // is unsaved until the title is saved or shown again; `apart` are boxes
    // written as soon as Enter is pressed in them (the stock variations).
    void watchTitle(const QList<QWidget*>& apart);

    TitleCode code_;
    Stato stato_ = Stato::Vuoto;
    bool loaded_ = false;
    bool closed_ = false;
    std::optional<QVariantMap> record_;
    std::optional<qint32> cnt_selezione_;
    QString unita_misura_, cod_iva_, flag_asterisco_;
    int perc_iva_ = 0;
    int vedo_in_corso_ = 0;
    qint32 cod_editore_ = 0, cod_distributore_ = 0;
    double sconto1_distrib_ = 0, sconto_distrib_ = 0;
    QHash<QString, QWidget*> shown_;       // the boxes and labels filled by name
    RecordForm* form_ = nullptr;           // the Enter chains of the boxes
    OpenRequest opener_;                   // where the editor hands back
    Titles::Navigazione::Consegna prenotazione_;   // the reservation last handed over
};
