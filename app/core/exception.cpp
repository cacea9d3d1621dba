#include "core/exception.h"

std::string exceptionBoxText(const std::string& message)
{
    // Compare as unsigned bytes, so that the tail of a multi-byte character
    // counts as sorting after '.'.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}
