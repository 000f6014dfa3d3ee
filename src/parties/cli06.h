#pragma once
// The teacher editor "Gestione Docenti" (cli06): one teacher or author of
// `docenti`, opened on its code (OpenRequest::values["cod_docente"]; 0 or
// absent: a new teacher, numbered by the save). The save writes the teacher
// with its mirror customer (teacher.h) and closes; "Elimina" deletes the
// teacher alone (its mirror customer stays) and closes. The window keeps the
// code of the teacher it shows: opened again on another teacher, it loads
// that one.
//
// The university data are stored as the texts of their combos; of the
// combos' codes the subject (`codins`), the degree course (`codcor`) and the
// agent (`agente`) are stored, loaded with the teacher and changed only by a
// choice in their combo.

#include "parties/editorboxes.h"
#include "ui/masterpair.h"

class QCheckBox;
class QTabWidget;

class Cli06 : public MasterEditorWindow, public PartyEditorBoxes {
    Q_OBJECT
public:
    Cli06(Session& session, WindowRegistry& registry);

    QLineEdit* codicew;        // the family's key box
    QLineEdit* desclw;         // the family's name box
    QTabWidget* SSTab1;
    // "Dati Generali" (the address boxes are the PartyEditorBoxes').
    QLineEdit* dtattiw;
    // "Altri Dati".
    QComboBox* DBCombo7;       // subject
    QComboBox* DBCombo5;       // university
    QComboBox* DBCombo4;       // department
    QComboBox* DBCombo3;       // degree course
    QComboBox* DBCombo2;       // type of teacher
    QComboBox* DBCombo1;       // agent
    QComboBox* DBCombo6;       // faculty
    QPlainTextEdit* notew;
    QPushButton* Command1;     // "Tabelle"

    // What the save stores besides the boxes' texts.
    qint32 cod_agente_sel() const { return agent_; }
    qint32 cod_insegnamento() const { return subject_; }
    qint32 cod_corso() const { return course_; }
    QString stato_scheda() const { return state_; }

protected:
    void rowLoaded(const std::optional<QVariantMap>& row) override;
    QVariantMap heldValues() const override;
    qint64 store(qint64 code, bool known, const QVariantMap& values) override;
    void azzera() override;

private:
    void fillLists();
    void setState(const QString& state);

    qint32 agent_ = 0;
    qint32 subject_ = 0;
    qint32 course_ = 0;
    QString state_ = QStringLiteral(" ");
};
