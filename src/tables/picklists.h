#pragma once
// The pick-lists of the master tables:
//  - ali04 "Ricerca ": a production table by description. The opener names
//    the table in OpenRequest::values["tabella"] ("facolta", "aree", ...) and
//    passes the HandBack that receives the row, so the pick always goes where
//    the list was opened for.
//  - tab04 "Gestione Autori/Docenti": teachers and authors by code or name;
//    a suspended one is refused. values["cod_docente"] starts the list from
//    that code.
//  - tra04 "Selezione Trasportatori": carriers by code or name.
//    values["cod_trasp_sel"] starts the list from that code.
// The Choice handed back holds the whole row, by column name.

#include "ui/picklist.h"

class QPushButton;

class Ali04 : public PickListWindow {
    Q_OBJECT
public:
    Ali04(Session& session, WindowRegistry& registry);
    // The tables the search lists.
    static const QStringList& tables();

protected:
    void opened(const OpenRequest& request) override;
    void nameChanged(const QString& text) override;

private:
    bool known_ = false;   // the opener named a table the search lists
};

class Tab04 : public PickListWindow {
    Q_OBJECT
public:
    Tab04(Session& session, WindowRegistry& registry);

    QPushButton* Command2;     // "Visualizza/Modifica"
    QPushButton* Command4;     // "Nuovo"
    QPushButton* Command1;     // "Uscita"

    // The teacher under the cursor (0 when the list is empty).
    qint32 cod_docente() const;

protected:
    void opened(const OpenRequest& request) override;
    void codeChanged(const QString& text) override;
    bool accept(const Choice& choice) override;

private:
    void editor(qint32 code);
};

class Tra04 : public PickListWindow {
    Q_OBJECT
public:
    Tra04(Session& session, WindowRegistry& registry);

protected:
    void opened(const OpenRequest& request) override;
    void codeChanged(const QString& text) override;
    void nameChanged(const QString& text) override;

private:
    QList<Column> columns_;    // the columns of the list in use: five at first, three once a code is typed
};
