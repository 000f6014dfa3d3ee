#pragma once
// The windows' message service: a real modal box over the active window.

#include "core/messages.h"

class DialogMessageService final : public MessageService {
public:
    int show(const QString& prompt, int style, const QString& title) override;
};
