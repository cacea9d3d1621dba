#pragma once

// The program's own errors and the text the exception box shows for them.

#include <exception>
#include <string>

// Base of every error this program raises on purpose; anything else that
// escapes a handler is shown as an empty message.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Text of the exception box: a message that does not end in a full stop (or
// in a character that sorts before it) gets one.
std::string exceptionBoxText(const std::string& message);
