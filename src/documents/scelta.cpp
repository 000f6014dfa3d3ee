/*
 * Opens a pick-list from a document editor and gives it a callback that fills two of the editor's
 * boxes from the chosen row.
 */
#include "documents/scelta.h"

#include "ui/formwindow.h"
#include "ui/registry.h"

#include <QLineEdit>
#include <QPointer>

bool scegli(FormWindow* window, const QString& list, const QVariantMap& values, QLineEdit* code,
            const QString& codeField, QLineEdit* name, const QString& nameField)
{
    OpenRequest r;
    // A QPointer turns null when its box is destroyed, so a late choice skips it.
    r.handBack = HandBack(window, [code = QPointer<QLineEdit>(code), name = QPointer<QLineEdit>(name), codeField,
                                   nameField](const Choice& c) {
        if (code) code->setText(QString::number(c.value(codeField).toInt()));
        if (name) name->setText(c.text(nameField));
    });
    r.values = values;
    return window->registry().open(list, r) != nullptr;
}
