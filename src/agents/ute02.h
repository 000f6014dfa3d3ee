#pragma once
// The sales agents (`agenti`): the editor "Gestione Agenti" (ute02) and the
// new-agent window "Inserimento Agente" (ute02a). Both hand an agent to the
// commission rates (Ute03), the editor only the agent chosen in it and the
// new-agent window only once the agent is stored.

#include "ui/addressboxes.h"
#include "ui/masterpair.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

struct AgentBoxes : AddressBoxes {
    QLineEdit* codicew = nullptr;      // the code, shown
    QPlainTextEdit* notew = nullptr;
    QLineEdit* bancaw = nullptr;
    QLineEdit* abiw = nullptr;
    QLineEdit* cabw = nullptr;
    QLineEdit* ccw = nullptr;
    QLineEdit* cinw = nullptr;
    QLineEdit* emailw = nullptr;
};

class Ute02 : public MasterListWindow {
    Q_OBJECT
public:
    Ute02(Session& session, WindowRegistry& registry);
    const AgentBoxes& boxes() const { return boxes_; }
    QPushButton* Command2;     // "Provvigioni"

    void prepare(const OpenRequest& request) override;

    void registra();
    void cancella();
    void provvigioni();
    void uscita();

protected:
    void rowShown(const QVariantMap& row) override;

private:
    bool agenteScelto();
    AgentBoxes boxes_;
};

class Ute02a : public MasterEntryWindow {
    Q_OBJECT
public:
    Ute02a(Session& session, WindowRegistry& registry);
    const AgentBoxes& boxes() const { return boxes_; }
    QPushButton* Command1;     // "Provvigioni"

    void registra();
    void provvigioni();

protected:
    void presetNew() override;

private:
    AgentBoxes boxes_;
};

// Opens the commission rates of an agent.
void apriProvvigioni(WindowRegistry& registry, qint64 codage, const QString& name);
