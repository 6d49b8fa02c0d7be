#pragma once

#include <filesystem>
#include <string_view>

namespace kelvaro::platform {

// The folder that holds what ships with the program (louis/tables, data,
// locales): the executable's folder unless set otherwise (tests).
std::filesystem::path resource_folder();
void set_resource_folder(std::filesystem::path folder);

// `relative` ("data/Braille2Ascii.csv") resolved against the resource folder.
std::filesystem::path resource_path(std::string_view relative);

}  // namespace kelvaro::platform
