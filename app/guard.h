#pragma once

// The guard around every event handler.

#include <functional>

// Runs an event handler; an exception that escapes it is shown in the
// exception box and the program goes on.
void runGuarded(const std::function<void()>& handler) noexcept;

// To be called inside a catch block: shows the exception being handled.
// An Exception shows its message; anything else an empty text.
void showCurrentException() noexcept;
