#pragma once
// "Stampa etichette da file Excel": the workbooks of the label folder, shown
// in the desktop's spreadsheet application, printed one label a row on the
// label printer, or deleted. Only a plain workbook name of that folder is
// taken from the name box.

#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>

class Lis05 : public FormWindow {
    Q_OBJECT
public:
    // `apri` hands a file to the desktop's default application.
    Lis05(Session& session, WindowRegistry& registry, std::function<bool(const QString&)> apri);
    void prepare(const OpenRequest& request) override;

    QListWidget* File1;
    QLineEdit *numfatw, *inizw, *finew;
    QLineEdit *c1w, *c2w, *c3w, *c4w, *c5w, *c6w, *c7w;
    QPushButton *Command1, *Command2, *Command3, *Command4;
    QLabel* Label1;

    QString cartella() const;
    void visualizza();
    void stampa();
    void elimina();

private:
    void leggiCartella();
    // The workbook's path, or empty after a message.
    QString fileScelto();
    std::function<bool(const QString&)> apri_;
};
