#pragma once
// The tab "Adozioni" of the title editor: the list `adoz` of the title's
// adoptions, a row click showing one in the entry boxes, Command8 adding the
// boxes as a new adoption and Command9 deleting the chosen one.
//
// The chosen adoption is the one last clicked or added; it starts empty for
// every title shown. After a click, an add or a delete the entry boxes no
// longer show the title's own university data: the editor is told, so that
// its save stores what the boxes show then.

#include "titles/adoptions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class FormWindow;
class ListModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class Art03bAdoptions : public QObject {
    Q_OBJECT
public:
    // What the tab takes from the editor: its window, the tab, the list and
    // its buttons, the entry boxes, the title's description and the title opened.
    struct Editor {
        FormWindow* window = nullptr;
        QTabWidget* SSTab1 = nullptr;
        QTableView* adoz = nullptr;
        QPushButton *Command8 = nullptr, *Command9 = nullptr;
        QLineEdit *docentew = nullptr, *facoltaw = nullptr, *insegnaw = nullptr, *corsodlw = nullptr,
                  *Universitaw = nullptr, *desarw = nullptr;
        QComboBox *DBCombo1 = nullptr, *cfuw = nullptr, *semw = nullptr;
        std::function<QString()> cod_articolo;
    };
    Art03bAdoptions(Editor editor, std::function<void()> boxesChanged);

    // Fills the list (the tab's click, and after every add or delete).
    void vedo_ado();
    void riga(int row);
    void aggiungi();
    void elimina();

    std::optional<qint32> scelta();

private:
    // A title other than the one listed last: nothing chosen for it yet.
    void seguiTitolo();

    Editor e_;
    FormWindow& w_;
    std::function<void()> boxesChanged_;
    ListModel* model_;
    QString code_;
    // The adoption shown: its number and its identity.
    std::optional<Titles::Adozione> chosen_;
};
