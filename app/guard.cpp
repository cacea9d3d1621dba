#include "guard.h"

#include "core/exception.h"
#include "dialogs.h"

namespace {

void showText(const std::string& message) noexcept
{
    try {
        dialogs().exception(QString::fromStdString(exceptionBoxText(message)));
    } catch (...) {
        // The box itself failed; there is nothing left to show it with.
    }
}

} // namespace

void showCurrentException() noexcept
{
    try {
        throw;
    } catch (const Exception& e) {
        showText(e.message());
    } catch (...) {
        showText(std::string());
    }
}

void runGuarded(const std::function<void()>& handler) noexcept
{
    if (!handler)
        return;
    try {
        handler();
    } catch (...) {
        showCurrentException();
    }
}
