#pragma once
// The posting run as the windows listing receivables start it, before they
// show: a progress bar while it runs, then its messages, each with the
// critical icon, and how many documents another workstation posted first.

#include "accounting/posting.h"

#include <optional>

class FormWindow;

// Nothing when a database error stopped it (already shown; nothing of the
// run in hand was written).
std::optional<Accounting::Posting::Esito> aggiornaMovimenti(FormWindow& window);
