#pragma once
// "Prima Nota non Iva": the journal selection. "Gestione" checks the dates,
// numbers, sub-account and cause typed and opens the journal list on them;
// "Nuovo" and "Pagamento" (cause 5, suppliers' sub-accounts) open the entry
// window on a new registration dated "Data Registrazione". The window closes
// as it opens either; the list opens it again when it closes.

#include "accounting/journal.h"
#include "ui/formwindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class RecordForm;

class Pco04 : public FormWindow {
    Q_OBJECT
public:
    Pco04(Session& session, WindowRegistry& registry);

    QLineEdit *data1w, *data2w, *numer1w, *numer2w;
    QLineEdit *grdw, *codw, *sodw, *desdw;
    QLineEdit *causaw, *descauw;
    QLineEdit* datarew;
    QCheckBox* se;
    QRadioButton *Option1, *Option2;
    QPushButton* Command1;   // "Gestione"
    QPushButton* Command2;   // "Nuovo"
    QPushButton* Command4;   // "Pagamento"
    QPushButton* Command3;   // "Uscita"

    void gestione();
    void nuovo(bool pagamento);
    // Checks the sub-account and the cause held, filling their descriptions.
    void anagr();

    // What the window holds for the windows it opens.
    qint16 cod_causale() const { return cod_causale_; }
    QString tipo_mov_pnota() const { return tipo_mov_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cercaSottoconto();
    void cercaCausale();
    // The date of a box: invalid when empty; nullopt (message shown) when it is no date.
    std::optional<QDate> boxDate(QLineEdit* box, const QString& message);
    void takeSubAccount();
    // This window closes and `window` opens with the values handed.
    void handOver(const QString& window, const QVariantMap& values);

    RecordForm* form_;
    qint16 cod_causale_ = 0;
    QString tipo_mov_ = QStringLiteral(" ");
    qint16 gruppo_ = 0, conto_ = 0;
    qint32 sottoconto_ = 0;
};
