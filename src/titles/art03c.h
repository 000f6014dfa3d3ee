#pragma once
// The abstract editor (art03c): the abstract of the title the title editor
// shows, edited on its own and written straight into the title row.
//
// Opened with values["cod_articolo"] and values["des_articolo_sel"] (the
// editor's description); after a save or an emptying it hands back
// "abstract", the text now stored, so that the editor shows and later saves
// the same. A title with no code yet has no row to hold its abstract: the
// text goes back to the editor alone, which stores it with the title.

#include "titles/titlerecord.h"
#include "ui/formwindow.h"

class QGroupBox;
class QPushButton;
class QTextEdit;

class Art03c : public FormWindow {
    Q_OBJECT
public:
    Art03c(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    QGroupBox* Frame26;
    QTextEdit* box1;
    QPushButton* Command2;   // "Confermi modifiche"
    QPushButton* Command3;   // "Elimina riga"
    QPushButton* Command1;   // "Uscita senza registrare"

    void salva();
    void svuota();

private:
    void consegna(const QString& text);

    TitleCode code_;
    QString desart_;
    HandBack handBack_;
};
