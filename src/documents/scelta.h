#pragma once
// The pick-lists of the document editors' code boxes (customer, site,
// carrier): the chosen row's code and name land in the editor's two boxes.

#include <QString>
#include <QVariantMap>

class FormWindow;
class QLineEdit;

// Opens `list` with `values`; the choice writes its `codeField` (a number)
// into `code` and its `nameField` into `name`. False when the list is not
// there to open.
bool scegli(FormWindow* window, const QString& list, const QVariantMap& values, QLineEdit* code,
            const QString& codeField, QLineEdit* name, const QString& nameField);
