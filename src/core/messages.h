#pragma once
// Every message box of the system goes through mostra_msg and a MessageService:
// the windows' service shows a real box, the tests' service answers from a script.

#include <QString>

namespace Msg {
// Style flags: a button set, an icon and the default button (the first
// button unless the second or the third is named).
enum Style : int {
    Ok = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton2 = 256, DefaultButton3 = 512,
};
// Answers: the button pressed.
enum Answer : int { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };
constexpr int buttons(int style) { return style & 15; }
constexpr int icon(int style) { return style & 0x70; }
// The default button's place among the buttons: 0 first, 1 second, 2 third.
constexpr int defaultButton(int style) { return (style & 0x300) >> 8; }
} // namespace Msg

// The title a message box takes when the caller gives none.
inline QString applicationTitle() { return QStringLiteral("Quillmar"); }

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows the prompt modally over the active window and returns the answer.
    virtual int show(const QString& prompt, int style, const QString& title) = 0;
};

// Shows a message and returns the button pressed (Yes is 6).
int mostra_msg(MessageService& service, const QString& prompt, int style = Msg::Ok, const QString& title = QString());
