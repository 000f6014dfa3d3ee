#pragma once
// The windows of the statistics, registered by their given names. No menu
// item opens sta10 or sta11; sta11 opens sta12.

class WindowRegistry;

void registerReportsWindows(WindowRegistry& registry);
