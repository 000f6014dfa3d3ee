#pragma once
// The title pick-list "Gestione testi" (Art14) with which a document line, or
// a title box of a search window, gets its title. The list starts at the code
// the opener hands over (OpenRequest::values["cod_articolo"]): the titles
// whose code is not below it, in code order. Enter in "Codice" lists from its
// code; each change of "Titolo", "Autore" or "Sottotitolo" lists from the
// typed description, author or distributor in that order; Enter in "Titolo"
// lists the titles whose description contains the text. Enter on the grid
// picks, Esc closes without a pick.
//
// The receiver. The opener names itself (values["ricevente"], its window's
// given name) and passes its HandBack; for the discount rules it also hands
// the customer's discount (values["sconto_cliente"], a percentage) and what
// its discount box holds (values["scow"]). Each receiver has its rules in one
// table (riceventeTitolo): which price goes into its price box (the cover
// price, "0" on invoices and returns, the cost on inventories), the discount
// rule, the unit, the line kind "V", its code and description boxes and the
// box that takes the focus. A new window that receives titles adds its row
// there. The Choice carries the title's stored fields, "cod_ean" (the first
// 13 characters of the code) and "caselle": the receiver's boxes by name with
// their new texts, and "fuoco", the box that takes the focus; a receiver
// applies them with scriviRiga(). A row without a code picks nothing.

#include "ui/picklist.h"

#include <QVariantMap>

struct RiceventeTitolo {
    enum class Prezzo { Nessuno, Copertina, Zero, Costo };
    enum class Sconto { Nessuno, TitoloPoiCliente, ClienteSeZero };
    enum class Unita { Nessuna, Titolo, TitoloSePresente, Pezzo };
    QString finestra;
    QString codice = QStringLiteral("codarw");
    QString descrizione = QStringLiteral("descrw");
    Prezzo prezzo = Prezzo::Nessuno;
    Sconto sconto = Sconto::Nessuno;
    bool iva = false;
    Unita unita = Unita::Nessuna;
    bool stato = false;   // line kind "V" in `statow`
    QString fuoco;        // the box that takes the focus after the pick
};

// The rules of a receiving window by its given name; nullptr for a window
// that takes the title only through the Choice's fields.
const RiceventeTitolo* riceventeTitolo(const QString& finestra);

// The receiver's boxes and their new texts for a title (its stored row by
// lower-case names). `scontoCliente` is the customer's discount, `scontoBox`
// what the receiver's discount box holds.
QVariantMap caselleRiga(const RiceventeTitolo& r, const QVariantMap& titolo, double scontoCliente,
                        const QString& scontoBox);

// Writes a Choice of Art14 into a receiving window: each box named in
// "caselle" that the window has, then the focus to "fuoco".
void scriviRiga(QWidget* window, const Choice& choice);

class Art14 : public PickListWindow {
    Q_OBJECT
public:
    Art14(Session& session, WindowRegistry& registry);

    QLineEdit* codarw() const { return codeBox(); }
    QLineEdit* desarw() const { return nameBox(); }
    QLineEdit* eanw() const { return searchBox(QStringLiteral("eanw")); }
    QLineEdit* forw() const { return searchBox(QStringLiteral("forw")); }

protected:
    void opened(const OpenRequest& request) override;
    void codeChanged(const QString& text) override;
    void nameEntered(const QString& text) override;
    std::optional<Choice> choiceFor(int row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
