#pragma once

#include <filesystem>

namespace kelvaro::platform {

// The folder that holds the running executable, links resolved.
std::filesystem::path executable_folder();

}  // namespace kelvaro::platform
