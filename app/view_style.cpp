// The colour schemes and the braille view font, registered once per process.
#include "app/view_style.h"

#include "app/font_support.h"
#include "platform/private_font.h"
#include "platform/resource_folder.h"

namespace kelvaro {

const std::map<std::string, SchemeColours>& view_schemes() {
    static const std::map<std::string, SchemeColours> schemes = {
        {"light", {wxColour(255, 255, 255), wxColour(0, 0, 0)}},
        {"dark", {wxColour(0, 0, 0), wxColour(255, 255, 255)}},
    };
    return schemes;
}

bool register_braille_view_font() {
    // Once per process, whatever number of windows the process makes.
    static const bool registered =
        font_support::register_private_font(font_support::get_simbraille_font_path(platform::resource_folder()));
    return registered;
}

}  // namespace kelvaro
