#pragma once
// The windows of this area, registered by their given names.

class WindowRegistry;

void registerStockWindows(WindowRegistry& registry);
