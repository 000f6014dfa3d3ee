#pragma once
// "Importa Bolle Fornitori" (ord05a): the distributor's supplier delivery
// notes waiting for a load, marked with a click (the mark is stored at
// once and outlives the window), and imported into the load the editor
// ord11 shows by "Conferma" (purchasing/loadimport.h), after which the
// editor is loaded again.

#include "purchasing/loadimport.h"
#include "ui/formwindow.h"

class QPushButton;
class QStandardItemModel;
class QTableView;

class Ord05a : public FormWindow {
    Q_OBJECT
public:
    Ord05a(Session& session, WindowRegistry& registry);

    // The load that receives the notes.
    void apri(const Purchasing::Carichi::Carico& carico);
    // A click on a grid row (0: the first note).
    void segna(int row);
    // "Conferma".
    void elabora();

    QTableView* flex1;
    QPushButton *Command1, *Command3;

private:
    void vedo();
    void ritorna(bool ricarica);

    Purchasing::Carichi::Carico carico_;
    QList<Purchasing::Carichi::BollaDaCaricare> bolle_;
    QStandardItemModel* model_;
};
