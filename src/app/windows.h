#pragma once
// Every window of the system, registered by its given name.

class WindowRegistry;

void registerAllWindows(WindowRegistry& registry);
