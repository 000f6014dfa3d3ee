#pragma once
// Every window of the system, registered by its given name.

class Com02;
class Session;
class WindowRegistry;

void registerAllWindows(WindowRegistry& registry);

// The program's start: the login window, which opens the main window once an
// operator has logged in. The login window deletes itself when it closes.
Com02* startProgram(Session& session, WindowRegistry& registry);
