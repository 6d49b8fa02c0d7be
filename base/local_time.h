#pragma once
// The current local time as text.

#include <string>

namespace kelvaro::local_time {

// Now in the local time zone, formatted with strftime's `format`.
std::string now(const char* format);

}  // namespace kelvaro::local_time
