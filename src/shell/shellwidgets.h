#pragma once
// Small pieces the shell's windows share.

#include <QColor>
#include <QString>

class FormWindow;
class QLineEdit;
class QWidget;

// The company editor, company deletion and the clerks' windows need the
// operator's right "utenti" (or the right to everything), read at login.
// Shows "ATTENZIONE !!!. Funzione non abilitata" when the operator lacks it.
bool abilitatoUtenti(FormWindow& window);

// A password box: shows "*" for every character typed, never the text.
void passwordBox(QLineEdit* box);

// A field's background: yellow marks the field to correct.
void paintField(QWidget* field, const QColor& colour);
// Back to the normal background.
void clearField(QWidget* field);
