#pragma once
// The reorder lists: the reorder choice "Scelta rifornimento" (art06a), the
// titles sold at the counter waiting to be reordered, and the titles in
// reorder "Titoli  in riordino" (art06b), those with a reorder quantity. Both
// are configurations of one list (ListaRiordino).
//
// From either list the title editor opens on a title ("Visualizza/Modifica",
// double-click, Enter) or on a new one ("Nuovo"). While the counter sale
// waits for titles (Ven07::attendeTitoli), Enter adds the title to the sale
// instead and the list stays open; a sale window closed meanwhile is not
// waiting, and the editor opens.
//
// The reorder choice, as it loads, numbers the working selection `selart` in
// its own order (so the editor's moves through the selection follow its
// rows) and stops the counter sale waiting. Its editor openings travel with
// "da_art06a" "S" and the search mode "S"; "Visualizza/Modifica" puts the
// cursor on the editor's reorder box, and the editor's save hands back the
// reorder quantity, written into the row's "Q_ord".

#include "ui/formwindow.h"

#include <QPushButton>
#include <QTableView>

class ListModel;
class QIdentityProxyModel;
class ProposalTexts;

class ListaRiordino : public FormWindow {
    Q_OBJECT
public:
    struct Colonna {
        QString field;
        QString heading;
        int twips = 0;
    };
    struct Config {
        QString name;
        QString caption;
        QString query;                 // the whole SELECT, in the list's order
        QList<Colonna> columns;        // as the query names them: codart, desart, umart among them
        bool scelta = false;           // the reorder choice (see above)
        bool unitOnEnter = true;       // Enter hands the editor the unit too
        bool unitOnDoubleClick = true;
        // "Visualizza/Modifica" opens only in a company without its own ISBN block.
        bool buttonNeedsNoIsbnBlock = false;
        // A button opening the labels from a workbook, active while a row is chosen.
        bool etichette = false;
    };

    ListaRiordino(Session& session, WindowRegistry& registry, Config config);

    // The first opening loads the list; opening it again only brings it forward.
    void prepare(const OpenRequest& request) override;
    // The rows read again (a proposal written meanwhile shows as stored).
    void reload() override;

    QTableView* flex1;
    QPushButton* Command1;   // "Visualizza/Modifica"
    QPushButton* Command2;   // "Uscita"
    QPushButton* Command3;   // "Nuovo"
    QPushButton* semplificata;   // "Gestione semplificata": the smaller editor art03a
    QPushButton* Command4 = nullptr;   // "Etichette", when configured

    int rowCount() const;    // every row, read to the end
    QVariant cell(int row, const QString& field) const;
    // The text the grid shows in a cell (column 0 the first field).
    QString shown(int row, int column) const;

    // Row `row` (0 the first) becomes current, as the title editor moves
    // through the selection; a row beyond the list changes nothing.
    void rendiCorrente(int row);

    void nuovo();
    void visualizza();
    void scegli();           // Enter on the current row

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void elenca();
    int currentRow() const;
    void apriEditor(int row, bool unit, bool focusProposal, const QString& editor = QStringLiteral("art03b"));
    OpenRequest richiesta();
    void propostaSalvata(const Choice& c);

    Config config_;
    ListModel* model_;
    ProposalTexts* texts_;
    bool loaded_ = false;
};

ListaRiordino::Config art06aConfig();
ListaRiordino::Config art06bConfig();
