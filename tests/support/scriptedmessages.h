#pragma once
// A message service for tests: records every box and answers from a script.

#include "core/messages.h"

#include <QList>
#include <QString>

class ScriptedMessages final : public MessageService {
public:
    struct Shown {
        QString prompt;
        int style = 0;
        QString title;
    };

    // Answers given in order; when the script is empty an OK box answers OK
    // and a Yes/No box answers No.
    QList<int> answers;
    QList<Shown> shown;

    int show(const QString& prompt, int style, const QString& title) override
    {
        shown.append(Shown{prompt, style, title});
        if (!answers.isEmpty()) return answers.takeFirst();
        return Msg::buttons(style) == Msg::YesNo ? Msg::AnswerNo : Msg::AnswerOk;
    }
    QString lastPrompt() const { return shown.isEmpty() ? QString() : shown.last().prompt; }
};
