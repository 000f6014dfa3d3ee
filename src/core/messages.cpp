/*
 * Passes a prompt to the service, filling in an empty title.
 */
#include "core/messages.h"

int mostra_msg(MessageService& service, const QString& prompt, int style, const QString& title)
{
    return service.show(prompt, style, title.isEmpty() ? applicationTitle() : title);
}
