#pragma once

// The class library's errors that the program's own code raises; they reach
// the exception box like any other Exception.

#include "core/exception.h"

// A text that is not a number; the message names the text as typed.
class ConversionError : public Exception {
public:
    using Exception::Exception;
};

// Floating-point errors.
class MathError : public Exception {
public:
    using Exception::Exception;
};

class OverflowError : public MathError {
public:
    OverflowError() : MathError("Floating point overflow") {}
};

class DivisionByZeroError : public MathError {
public:
    DivisionByZeroError() : MathError("Floating point division by zero") {}
};

class InvalidOperationError : public MathError {
public:
    InvalidOperationError() : MathError("Invalid floating point operation") {}
};
