#pragma once
// The shell's windows, registered by their given names.

class WindowRegistry;

void registerShellWindows(WindowRegistry& registry);
