#pragma once

class WindowRegistry;

// The agent windows: ute02, ute02a, Ute03, Ute04, age03, age01.
void registerAgentWindows(WindowRegistry& registry);
