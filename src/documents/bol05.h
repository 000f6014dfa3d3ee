#pragma once
// The way into the delivery notes, both captioned "Gestione DDT": the
// selection bol05 (type, year, dates, numbers, customer, carrier, invoicing
// state; "Gestione" lists, "Nuovo" opens the editor on a new note) and the
// list bol10 (the matching notes, their totals, the printed list, the way
// into the editor and into a note's print). The selection's year goes to the list and the editor
// only: the session's working year stays as it is.

#include "documents/ddtlist.h"
#include "ui/documentlist.h"
#include "ui/documentselection.h"

#include <QLabel>
#include <QTableView>

class Page;

class Bol05 : public DocumentSelectionWindow {
    Q_OBJECT
public:
    Bol05(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit *codtraw, *destraw;
    QRadioButton *const Option3 = stateOption(0), *const Option4 = stateOption(1), *const Option5 = stateOption(2);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<qint32> readSeries() override;
    void gestione() override;
    void nuovo() override;
};

class Bol10 : public DocumentListOf<Documents::Ddt::RigaElenco, Documents::Ddt::Selezione> {
    Q_OBJECT
public:
    Bol10(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
    void reload() override;

private:
    void apri(const QString& message, bool conSerie);
    void manage() override { apri(Documents::Ddt::kSelezionaDocumento, true); }
    void doubleClicked(const QModelIndex&) override { apri(Documents::Ddt::kSelezionaDocumentoG, false); }
    void entered() override { apri(Documents::Ddt::kSelezionaDocumentoG, false); }
    void printDocument() override;
    void printList(Page& page) override;
    void totals() override;
    OpenRequest selectionRequest() const override;
};
