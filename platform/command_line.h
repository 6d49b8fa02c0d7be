#pragma once
// The program's arguments in UTF-8 (Windows hands argv over in the ANSI
// code page, which cannot hold every file name), and standard streams that
// pass bytes as they are.

#include <string>
#include <vector>

namespace kelvaro::platform {

std::vector<std::string> utf8_arguments(int argc, char** argv);

// Standard input and output in binary mode (no CR LF translation on
// Windows, where the console is also told to show UTF-8).
void use_binary_standard_streams();

}  // namespace kelvaro::platform
