#pragma once
// The selection window of a statistics run totalled per title over a period
// (sta10 the turnover, sta11 the purchases): the two dates (the one with the
// cursor light green, the other light grey), the window's own boxes, the sort
// choice "Ordinamento", the run's status line and bar, "Elabora" and
// "Uscita". A member makes its own boxes after the dates, then calls
// `finish` with its part of the layout, and overrides `elabora`.

#include "reports/statistiche.h"
#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

class QGroupBox;
class QVBoxLayout;

class TitleStatsWindow : public FormWindow {
    Q_OBJECT
public:
    QLineEdit *data1w, *data2w;
    QRadioButton *selalf, *selqua, *selval;
    QLabel* Label6;
    QProgressBar* ProgressBar1;
    QPushButton *Command2, *Command6;

    // "Ordinamento": "A" alphabetical, "Q" by quantity, "V" by value.
    QString tipo_ordinamento = QStringLiteral("V");

    virtual void elabora() = 0;

protected:
    // Makes the two dates, the window's first boxes.
    TitleStatsWindow(Session& session, WindowRegistry& registry, const QString& name, const QString& title);
    // Makes the sort choice, the status line, the bar and the buttons after
    // the member's own boxes, and lays the window out at `size`: "Selezionare
    // le voci desiderate", what `lay` adds (the dates, the member's boxes and
    // `sortFrame()`), the status line, the bar, the buttons.
    void finish(const std::function<void(QVBoxLayout*)>& lay, QSize size);
    // The "Ordinamento" frame around the three sort options.
    QGroupBox* sortFrame();
    // The presets every opening restores: `data1` in the first date, no
    // second date, sorted by value, no status line, no bar.
    void resetChoices(const QString& data1);
    // What both runs take from the window: the company, this workstation and
    // the two dates as typed (SceltaFatturato, SceltaAcquisti).
    template <class Scelta>
    Scelta choices() const;
    // The run's status line and bar as the statistics tell them.
    Reports::Statistiche::Osservatore observer();

    bool eventFilter(QObject* watched, QEvent* event) override;
};
