#pragma once
// "Stampa Fatture e Note di Credito" (prt10a): the older invoice print window.
// A range of numbers of one year printed one invoice at a time, on A4 (with
// copies) or on continuous forms (with a date range and a customer); each
// command closes the window. Opened by name (OpenRequest values:
// "dopo_stampa" = "ordine" hands the screen back to the counter orders after
// an A4 print).
//
// The window's values are its own: an empty date box is no bound, no type
// chosen is any type. Each number of the range goes to the body, which
// prints the invoice with that number (in every series holding it when no
// type is chosen) as a job of its own; the numbers that print nothing are
// named in one closing message. setCorpo() replaces the body.

#include "printing/prt10abody.h"
#include "ui/formwindow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

inline const QString kLayoutNonDisponibile =
    QStringLiteral("Questa stampa non è ancora disponibile: usare \"Stampa fatture\".");

class Prt10a : public FormWindow {
    Q_OBJECT
public:
    Prt10a(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    // The body printing one invoice.
    void setCorpo(std::function<void(const CorpoPrt10a&)> corpo) { corpo_ = std::move(corpo); }

    QLineEdit *data1w, *data2w, *ninizw, *Nfiniw, *annow, *copiew;
    QLineEdit *codcliw, *descliw, *indirw, *capw, *localiw;
    QComboBox *DBCombo2, *DBCombo1;
    QLabel* Label4;
    QPushButton *Command1, *Command2, *Command6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void anagr1();
    void scegliCliente();
    void stampaA4();
    void stampaModulo();
    // One body call per number of the range; false when no body is there.
    void corpi(CorpoPrt10a c);
    // Each box read as a whole number (empty: 0); false at the first that is
    // not one, refused naming its box.
    struct Intero {
        QLineEdit* box;
        QString caption;
        qint64* value;
    };
    bool interi(std::initializer_list<Intero> boxes);

    std::function<void(const CorpoPrt10a&)> corpo_;
    QString dopo_;
    QList<qint32> mancanti_;   // numbers that printed nothing, named at the end
};
