// The braille view font, registered once per process.
#include "app/font_support.h"
#include "app/gui.h"

namespace kelvaro {

bool register_braille_view_font() {
    // Once per process, whatever number of windows the process makes.
    static const bool registered =
        font_support::register_private_font(font_support::get_simbraille_font_path(resource_path(".")));
    return registered;
}

}  // namespace kelvaro
