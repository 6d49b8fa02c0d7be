#pragma once
// How the editors show their text: the View group's font sizes and colour
// schemes, and the braille view font.

#include <map>
#include <string>

#include <wx/colour.h>

namespace kelvaro {

inline constexpr int VIEW_FONT_SIZE_MIN = 8;
inline constexpr int VIEW_FONT_SIZE_MAX = 48;

struct SchemeColours {
    wxColour background;
    wxColour foreground;
};
// Scheme key ("light", "dark") -> its colours.
const std::map<std::string, SchemeColours>& view_schemes();

// How the editors show their text, as the View and Conversion groups say.
struct ViewSettings {
    int font_size = 0;
    std::string scheme;
    std::string braille_font;
    std::string output_mode;
};

// Registers SimBraille for this process, once. GTK's font map is built at the
// first font use, so the application calls this before any window exists.
bool register_braille_view_font();

}  // namespace kelvaro
