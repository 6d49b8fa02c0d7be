#pragma once
// A path in a form that a C library opening files with fopen(char*) can
// use. On Windows fopen reads the ANSI code page, which cannot hold every
// name (a Chinese user name in C:\Users\…, where a per-user install puts
// the program): such a path is given in its short (8.3) form, which is
// ASCII. Elsewhere, and for paths the code page holds, the path as it is.

#include <filesystem>

namespace kelvaro::platform {

std::filesystem::path narrow_path(const std::filesystem::path& path);

}  // namespace kelvaro::platform
