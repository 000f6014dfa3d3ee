#pragma once
// The supplier price-list windows, both captioned "Tabelle": ord07
// "Modifica Listino Fornitore" changes the list whose code the opener passes
// in OpenRequest::values["cod_listino"] (opened without one, the code typed
// in its code box chooses the list); ord07a "Creazione Listino Fornitore"
// adds a list under the proposed or typed code.

#include "ui/formwindow.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Ord07 : public FormWindow {
    Q_OBJECT
public:
    enum class Mode { Modifica, Creazione };
    Ord07(Session& session, WindowRegistry& registry, Mode mode);

    QLineEdit* codlisw;
    QLineEdit* deslisw;
    QLineEdit* datvalw;
    QPlainTextEdit* notew;
    QPushButton* Command4;     // confirm
    QPushButton* Command6;     // leave

    void prepare(const OpenRequest& request) override;
    void conferma();
    // The code of the list being changed, once one is shown.
    const std::optional<QString>& listino() const { return original_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica(const QString& code);

    Mode mode_;
    std::optional<QString> original_;
    bool prepared_ = false;
};
