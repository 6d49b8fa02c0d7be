#pragma once
// The texts of the About box.

#include <wx/string.h>

#include "kelvaro_version.h"

namespace kelvaro::about {

inline constexpr const char* name = "Kelvaro";
inline constexpr const char* version = KELVARO_VERSION;
inline constexpr const char* version_detailed = KELVARO_VERSION;
inline constexpr const char* url = "https://www.solvane.org/";
inline constexpr const char* copyright = "Copyright (C) 2026 Solvane";

wxString long_name();
// The whole About message, translated, then filled in.
wxString about_message();

}  // namespace kelvaro::about
