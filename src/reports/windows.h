#pragma once

class WindowRegistry;

// The statistics windows: sta01, sta03v.
void registerReportsWindows(WindowRegistry& registry);
