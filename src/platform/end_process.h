#pragma once
#include <functional>

// Ends the process at once, without closing windows or running shutdown code.
// Used on every fatal path of start-up and of the main window.
[[noreturn]] void EndProcessNow();

// Tests replace the ending with a handler that must not return (it throws,
// for example); an empty function restores the real ending.
void setEndProcessHandler(std::function<void()> handler);

// What tests throw from their handler.
struct ProcessEnded {};
