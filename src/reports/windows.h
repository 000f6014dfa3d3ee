#pragma once
// Every window of the reports area, registered by its given name: the
// statistics (no menu item opens sta10 or sta11; sta11 opens sta12), the
// searches, the drill-down lists and the sales by title and customer.

class WindowRegistry;

void registerReportsWindows(WindowRegistry& registry);
