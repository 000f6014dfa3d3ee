#pragma once
// The invoice-creation windows (bol02, bol02a, bol02c, bol02e) are one family:
// one layout, one Enter chain ending on the main button, one set of colours,
// the five code combos, the customer and delivery-site frames, the totals
// and the receipt button. A member is a Config (which boxes it shows, its
// captions) plus the hooks it overrides:
//
//   carica(request)  the load: fill the boxes from the document handed over;
//                    returns false when the document is not there (the
//                    totals and the loaded caption are then skipped);
//   fonteTotali()    whose lines make the goods totals (`caltot`); none: no
//                    goods totals;
//   elabora(letti)   the run of the main button, after the family's checks
//                    (controlla) passed;
//   controlla(letti) the main button's checks; the family's own are the
//                    dates, numbers and customer of FatturaCreazione;
//   portoScelto(key) a choice in "Porto"; the family's proposes its charge.
//
//   class Bol02 : public Bol02Family {
//   public:
//       Bol02(Session& s, WindowRegistry& r) : Bol02Family(s, r, membro(Membro::Bol02)) {}
//   protected:
//       bool carica(const OpenRequest& req) override;   // sale key from req.values
//       std::optional<Documents::FatturaCreazione::FonteTotali> fonteTotali() const override;
//       void elabora(const Documents::FatturaCreazione::Letti& letti) override;   // the run, then apriStampaFatture
//   };
//
//   void Bol02::elabora(const Documents::FatturaCreazione::Letti& letti)
//   {
//       const Documents::FatturaCreazione::DatiFattura d = datiFattura(letti);   // boxes, texts, site, terms, totals
//       ... the run on d; on success:
//       apriStampaFatture(*this, {serie, numero, numero, anno, PrintRoute::CounterSale});
//       close();
//   }
//
// A member's load sets the working values it owns (cod_cliente through
// mostraCliente, cod_pagamento, the site through mostraSede, importo_bolli,
// the charge through impostaSpese) and returns true; the family then runs
// caltot and, where configured, sets the loaded caption.
//
// The window keeps its own working values (customer, terms, site, year,
// totals) as members: nothing is shared with other windows, and the year
// box is the window's, never the session's working year.

#include "documents/invoicecreation.h"
#include "ui/formwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>

class Bol02Family : public FormWindow {
    Q_OBJECT
public:
    enum class Membro { Bol02, Bol02a, Bol02c, Bol02e };
    // Where the "Note" box of the customer stands.
    enum class NoteCliente {
        Riquadro,       // its own frame "Note", locked
        NelCliente,     // in the "Cliente" frame, locked, with the label "Note"
        Etichetta,      // frame "Note etichetta spedizione", typed, with `tras`
    };
    struct Config {
        QString name;                                           // "bol02", ...
        QString caption = QStringLiteral("Creazione Fattura");
        QString mainCaption = QStringLiteral("Crea Fattura");  // Command2
        bool boxesF = false;          // year and number boxes `annofw`/`numfaw`, else `annobow`/`numbow`
        bool statusBox = false;       // `txtStatus`
        bool documentType = true;     // frame "Tipo Documento" with `desdocw`
        NoteCliente notes = NoteCliente::Riquadro;
        bool site = true;             // frame "Sede di consegna" and its look-ups
        bool fullCustomer = true;     // address, postcode, town, province
        bool customerButton = true;   // "Clienti"
        bool receipt = true;          // "Scontrino"
        bool payment = true;          // "Tipo Pagamento"
        bool receiptAndOrder = true;  // "Scontrino Nr.", "Data Scontr.", "N. Ordine"
        bool publicCodes = true;      // "C.I.G.", "C.U.P."
        bool shippingFrame = false;   // "Porto" in a frame "Modalità Spedizione"
        QString noteLabel = QStringLiteral("Note");                     // of `notew`
        QString taxableLabel = QStringLiteral("Imponibile Merce");      // of `totimpw`
        bool lockedTotals = true;     // locked and coloured, else white and open
        bool liveCharge = true;       // totals worked out at every change of the charge
        bool mainFocusColour = true;  // Command2 turns light green with the focus
        bool loadedCaption = true;    // after the load: "Quillmar - Gestionale  code  name  year"
    };
    // The feature table: each member's captions and boxes.
    static Config membro(Membro m);

    Bol02Family(Session& session, WindowRegistry& registry, Config config);
    ~Bol02Family() override;

    void prepare(const OpenRequest& request) override;
    const Config& config() const { return config_; }

    // --- Controls (given names) ---------------------------------------------------------
    QGroupBox* Frame1;
    QLineEdit *annow, *numerow;   // `annobow`/`numbow` or `annofw`/`numfaw`
    QComboBox *DBCombo1, *DBCombo2, *DBCombo3, *DBCombo4, *DBCombo5;
    QLineEdit *scontrinow, *datascow, *numordw;
    QLineEdit *data1w, *data2w, *oraw, *colliw, *pesow, *notew;
    QLineEdit *totimpw, *spesew, *totivaw, *totalew, *cigw, *cupw;
    QLineEdit *codcliw, *descliw, *indirw, *capw, *localiw, *prw;
    QLineEdit *codsedw, *desedew, *indsedw, *capsedw, *locsedw, *prsedw;
    QLineEdit* desdocw;
    QPlainTextEdit* notecw;
    QCheckBox* tras = nullptr;             // bol02e's "Trasmetti al Centro stampa"
    QPlainTextEdit* txtStatus = nullptr;   // bol02's status box
    QPushButton *Command3, *Command2, *Command1, *Command6;

    // --- Working values -------------------------------------------------------------------
    qint32 cod_cliente = 0;
    QString des_cliente;
    qint32 cod_pagamento = 0;
    qint16 cod_sede_sel = 0;
    QString des_sede_sel;
    Currency importo_bolli;       // the customer's stamp duty
    QString iva_trasporto;        // the company's VAT code of transport charges
    // The stamp duty the invoice charges: importo_bolli where the goods
    // totals (and the charge) owe the duty, else 0; importo_bolli as it is
    // when the window has no goods totals (the run decides).
    Currency bolliAddebitati() const;
    // The goods totals of the last `caltot`, the charge and its VAT.
    const Documents::FatturaCreazione::Riquadro& riquadro() const { return riquadro_; }
    // The year the window works on: the year box's number.
    qint16 anno() const;

    // --- Procedures -------------------------------------------------------------------------
    // Light grey to the ten entry fields.
    void chiaro();
    // The goods totals of fonteTotali(); a refused line shows its message and totals nothing.
    void caltot();
    // The charge's VAT and the totals with it; `rewrite` puts the charge box in the amount pattern.
    virtual void calcola(bool rewrite = true);
    // The customer again (name, terms shown in "Tipo Pagamento") and the site of `cod_sede_sel`.
    void anagr();
    // "Scontrino": the shown total to the cash register.
    void sta_sco();
    // The transport combo's text as the runs store it (25 characters).
    QString testoTrasporto(const QComboBox* combo) const;
    // What the run takes from the window, once the checks gave `letti`: the
    // boxes, the transport texts as stored, the site, terms and totals.
    Documents::FatturaCreazione::DatiFattura datiFattura(const Documents::FatturaCreazione::Letti& letti);
    // A step of a long run in the status box (bol02): the time of day, ": " and the step.
    void logstato(const QString& step);
    // The caption after a load: "Quillmar - Gestionale  code  name  year".
    QString titoloCaricato() const;

protected:
    virtual bool carica(const OpenRequest& request);
    virtual std::optional<Documents::FatturaCreazione::FonteTotali> fonteTotali() const { return std::nullopt; }
    virtual std::optional<Documents::FatturaCreazione::Letti> controlla();
    virtual void elabora(const Documents::FatturaCreazione::Letti& letti) { Q_UNUSED(letti); }
    virtual void portoScelto(qint64 codpor);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // For members' loads.
    void mostraCliente(const Documents::FatturaCreazione::ClienteFattura& c);   // the "Cliente" frame and its working values
    void mostraSede(const Documents::FatturaCreazione::Sede& s);               // the site frame and `cod_sede_sel`/`des_sede_sel`
    // Shows the row `key` of a combo's table (nothing when it has none).
    bool mostraVoce(QComboBox* combo, qint64 key);
    // Shows a stored text in a combo, as its own entry when the table has no such row.
    void mostraTesto(QComboBox* combo, const QString& text);
    // The charge box as the load sets it (runs calcola).
    void impostaSpese(Currency spese);
    // The window's database: the session's company data.
    Database& db() const;

private:
    void build();
    void fillCombos();
    void mostraTotali(bool rewriteCharge);
    std::optional<Currency> senzaIva_;   // the goods' amounts the stamp duty is reckoned on, from caltot
    Currency speseSenzaIva_;             // the charge, where it counts toward the stamp duty
    Currency ivaBolli_;                  // the VAT of the stamp duty, from caltot
    void conferma();
    void apriSedi();
    void confermaSede();
    void clienti();
    void paintField(QWidget* w, const QColor& colour);
    QList<QWidget*> entryFields() const;
    QList<QWidget*> enterChain() const;

    Config config_;
    Documents::FatturaCreazione::Riquadro riquadro_;
    bool rewriting_ = false;
};
