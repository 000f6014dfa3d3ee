#pragma once
// The price-list pick-list "Gestione  Articolo" (lis09): the price lists of
// `listini` from the code typed on, in code order; each change of "Codice"
// lists again. The opener hands its code (OpenRequest::values["cod_listino"])
// and its HandBack; Enter on the grid hands back the row ("codlis",
// "dsclistino") and closes, Esc closes without a choice. The description box
// only takes the focus from the code box.

#include "ui/picklist.h"

class Lis09 : public PickListWindow {
    Q_OBJECT
public:
    Lis09(Session& session, WindowRegistry& registry);

    QLineEdit* codlisw() const { return codeBox(); }
    QLineEdit* deslisw() const { return nameBox(); }

protected:
    void opened(const OpenRequest& request) override;
    void nameChanged(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
