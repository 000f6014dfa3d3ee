#pragma once
// "Carico Numero ..." (Ord13): one line of a distributor load, its title
// (code, description, publisher, author, usual distributor, stock), the
// ordered and delivered copies, the cover cost with three discounts and the
// goods discount, the finished cost, VAT and unit, and the grid of the
// title's earlier loads. The logic is purchasing/loadline.h.
//
// Opening: the load editor (or whoever stands for it) opens the window
// through the registry and hands it the line with apri(). Saving a line
// leaves the window on a new line of the same load, the editor reloaded;
// when customers wait for the title the window closes and Ord13a hands them
// the copies that arrived. The title search (F3 or a double click in the
// code box, F3 in the description) hides the window until a title comes
// back into the code box; a search left without a title closes it and the
// editor is usable again.

#include "purchasing/loadline.h"
#include "ui/formwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>

class QGroupBox;
class QStandardItemModel;
class RecordForm;

// What the load editor does for its line windows.
class EditoreCarico {
public:
    virtual ~EditoreCarico() = default;
    virtual void disabilita() = 0;   // a line or allocation window is open
    virtual void abilita() = 0;      // the line window was left or its line deleted
    // The editor closed and opened again on the load (its header, lines and
    // totals read afresh), left disabled.
    virtual void ricarica(const Purchasing::Carichi::Carico& carico) = 0;
    // The row of its list that showed the deleted line goes.
    virtual void rigaEliminata(int riga_griglia_sel) = 0;
    // The editor's window, which waits disabled behind the line and
    // allocation windows: they stay in front of it (OpenRequest::answers).
    virtual QWidget* finestra() const { return nullptr; }
};

// The line a window of the load opens on.
struct RigaDaAprire {
    Purchasing::Carichi::Carico carico;
    qint32 num_riga = 0;             // 0: a new line
    qint64 id_riga = 0;              // the identity of the line the editor's row shows
    QString cod_articolo;            // a title for a new line
    int riga_griglia_sel = -1;       // the editor's row that showed the line
    std::shared_ptr<EditoreCarico> editore;
};

class LineTitle;

class Ord13 : public FormWindow {
    Q_OBJECT
public:
    Ord13(Session& session, WindowRegistry& registry);
    ~Ord13() override;

    void apri(const RigaDaAprire& riga);
    // The line as stored, the load editor showing the load as stored.
    void rereadShown() override;

    // `artico`: the title of the code box into the boxes.
    void artico();
    // The save sequence as each of its starts runs it.
    void salva(Purchasing::Carichi::Avvio avvio);
    void elimina();

    const Purchasing::Carichi::Carico& carico() const { return riga_.carico; }
    qint32 num_riga() const { return num_riga_; }
    const QString& tipo_riga() const { return tipo_riga_; }

    QLineEdit *codarw, *giacw, *desarw, *editorew, *fisw, *autorew, *distribw, *costobw, *sco1w, *sco2w, *sco3w, *smw,
        *costofw, *colliw, *quanciw, *ivaw, *umw;
    QGroupBox* Frame1;   // "Carichi"
    QTableView* carichi;
    QPushButton *Command2, *Command5, *Command4, *Command3, *Command1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Purchasing::Carichi::BoxRiga boxes() const;
    Purchasing::Carichi::BoxCosto costBoxes() const;
    bool calcos();
    void vedo_car();
    void svuota();
    void didascalia();
    void cercaTitolo(const QString& descrizione);
    void titoloScelto(const QString& code);
    void nuovoTesto();
    void rifiuta(const Refusal& r);

    RecordForm* form_;
    LineTitle* titolo_;   // the title the line's boxes hold
    QStandardItemModel* loads_;
    RigaDaAprire riga_;
    qint32 num_riga_ = 0;
    qint64 id_riga_ = 0;             // the identity of the line shown
    QString tipo_riga_ = QStringLiteral("AR");
    bool esistente_ = false;
    bool inRicerca_ = false;
    bool lasciaEditore_ = false;     // closing hands over to another window: the editor stays disabled
};
