/*
 * Formats the current local time with the thread-safe conversion each platform offers.
 */
#include "base/local_time.h"

#include <ctime>

namespace kelvaro::local_time {

std::string now(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[64];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    const std::size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

}  // namespace kelvaro::local_time
