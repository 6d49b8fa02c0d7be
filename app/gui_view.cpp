// The braille view font, registered once per process.
#include "app/font_support.h"
#include "app/gui.h"
#include "platform/private_font.h"
#include "platform/resource_folder.h"

namespace kelvaro {

bool register_braille_view_font() {
    // Once per process, whatever number of windows the process makes.
    static const bool registered =
        font_support::register_private_font(font_support::get_simbraille_font_path(platform::resource_folder()));
    return registered;
}

}  // namespace kelvaro
