#pragma once
// The windows of the delivery sites of a customer (sed02 list, sed01 editor,
// sed01a insert window, sed03 pick-list) and of a distributor (sed05 list,
// sed04 insert window, sed04a editor, sed06 pick-list). Each is a
// configuration of one of three windows; the rows are read and written by
// parties/sites.h.
//
// The owner (customer or distributor) comes with the opener's request under
// its value names ("cod_cliente", "des_cliente"), with the site under
// "cod_sede_sel" and the agent a new site proposes under "cod_agente_sel".
// The list, its editor and its insert window replace one another: exactly
// one of them is open, and leaving an editor opens the list again, read anew.

#include "parties/sites.h"
#include "ui/formwindow.h"
#include "ui/picklist.h"

class ListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RecordForm;
class WindowRegistry;

// The opener's names of the owner's code and name.
struct SiteOwnerValues {
    QString code;        // "cod_cliente"
    QString name;        // "des_cliente"
};

class SiteListWindow : public FormWindow {
    Q_OBJECT
public:
    struct Config {
        QString name;            // "sed02"
        QString caption;
        Parties::SiteOwner sites;
        SiteOwnerValues owner;
        QString ownerLabel;      // "Cliente"
        QString editor;          // "Visualizza/Modifica"
        QString inserter;        // "Inserimento"
        bool insertProposesCode = false;   // the list gives the inserting window the next code
        QString noSelection;
    };
    SiteListWindow(Session& session, WindowRegistry& registry, Config config);

    QTableView* DBGrid1;
    QLabel* Label1;            // the owner's name
    QLabel* Label3;            // the owner's code
    QPushButton* Command1;     // "Visualizza/Modifica"
    QPushButton* Command3;     // "Inserimento"
    QPushButton* Command6;     // "Elimina"
    QPushButton* Command2;     // "Uscita"

    void prepare(const OpenRequest& request) override;
    void reload() override;

    void visualizza();
    void inserimento();
    void elimina();

    // The site of the row last moved to (0: none).
    qint64 cod_sede_sel() const { return site_; }
    int rowCount() const;
    QVariant cell(int row, const QString& field) const;
    // Moves to a row, as a click on it does.
    void selectRow(int row);

private:
    void openWindow(const QString& name, qint64 site);
    bool listed(qint64 site) const;

    Config config_;
    ListModel* model_;
    qint64 owner_ = 0;
    QString ownerName_;
    qint64 site_ = 0;
    qint64 agent_ = 0;
};

class SiteEditorWindow : public FormWindow {
    Q_OBJECT
public:
    struct Config {
        QString name;            // "sed01"
        QString caption;
        Parties::SiteOwner sites;
        SiteOwnerValues owner;
        QString ownerLabel;      // "Cliente  "
        QString ownerCodeBox;    // "codcliw"
        QString ownerNameBox;    // "desclw"
        QString listWindow;      // opened again when the window is left
        bool inserts = false;    // an insert window: every save adds the next site, the window stays open
        bool addsMissing = true; // an editor whose site is not there adds it (else: the site has vanished)
        bool officeCode = false; // has the box of the office code
        bool writesOfficeCode = false;
        QString vanished;        // an editor opened on (or saving) a site that is not there
        QString saveCaption;     // caption of the buttons, when not picture buttons
        QString exitCaption;
    };
    SiteEditorWindow(Session& session, WindowRegistry& registry, Config config);

    QLineEdit* ownerCode;      // codcliw / codforw
    QLineEdit* ownerName;      // desclw / desforw
    QLineEdit* codsedw;
    QComboBox* DBCombo1;
    QLineEdit* desedew;
    QLineEdit* indirw;
    QLineEdit* capw;
    QLineEdit* cittaw;
    QLineEdit* provw;
    QLineEdit* tel1w;
    QLineEdit* tel2w;
    QLineEdit* faxw;
    QLineEdit* notew;
    QLineEdit* sgirosw;
    QLineEdit* cuuw = nullptr;
    QPushButton* Command4;     // save
    QPushButton* Command6;     // exit

    void prepare(const OpenRequest& request) override;

    // Checks and writes the site; false when refused (the message shown).
    bool creo();
    // A click on the save button: an editor saves and returns to the list,
    // also after a refusal; an insert window saves and stays.
    void conferma();
    void esci();
    // The boxes of a new site emptied; notes, route and office code kept.
    void azzera();

    qint64 cod_sede_sel() const { return site_; }
    qint64 cod_agente_sel() const { return agent_; }

private:
    void chooseAgent(int index);
    void showAgent();

    Config config_;
    RecordForm* form_;
    qint64 owner_ = 0;
    qint64 site_ = 0;
    qint64 agent_ = 0;
};

class SitePickList : public PickListWindow {
    Q_OBJECT
public:
    struct Setup {
        PickListWindow::Config pick;
        Parties::SiteOwner sites;
        SiteOwnerValues owner;
        QString ownerCodeBox;    // "codcw"
        QString ownerNameBox;    // "descli2w"
        QString frame;           // "Cliente"
    };
    SitePickList(Session& session, WindowRegistry& registry, const Setup& setup);

    QLineEdit* ownerCode;
    QLineEdit* ownerName;
    QLineEdit* ricsedw;
    QLineEdit* ricdesw;
    QTableView* flex2;
    QPushButton* Command6;

    // The site number typed last in the code search (0: none); it is never handed back.
    qint64 cod_sede_sel() const { return typed_; }

protected:
    void opened(const OpenRequest& request) override;
    void codeChanged(const QString& text) override;
    std::optional<Choice> choiceFor(int row) override;

private:
    Parties::SiteOwner sites_;
    SiteOwnerValues values_;
    qint64 owner_ = 0;
    qint64 typed_ = 0;
};

void registerSiteWindows(WindowRegistry& registry);
