#pragma once
// The entry dialogs and lists of customers ("Clienti" cli02, "Gestione
// Clienti" cli03) and of teachers and authors ("Docenti" cli07, "Gestione
// Docenti" cli08).
//
// The customer list opens the editor the company works with (cli05, or
// cli05b for a publishing house) on a new or on the chosen customer, and the
// delivery sites of the chosen customer. It deletes only the customer chosen
// in it: with no customer chosen it says so, and it names the due dates only
// when the customer has them.

#include "ui/recordlist.h"

class Cli03 : public RecordListWindow {
    Q_OBJECT
public:
    Cli03(Session& session, WindowRegistry& registry);

    QPushButton* Command5;     // "Sedi di consegna"

    // The delivery sites of the chosen customer.
    void sedi();

protected:
    QString editorName() const override;
    std::optional<QString> removeRecord(qint64 code) override;
};

FormWindow* makeCli02(Session& session, WindowRegistry& registry);
FormWindow* makeCli07(Session& session, WindowRegistry& registry);
FormWindow* makeCli08(Session& session, WindowRegistry& registry);
