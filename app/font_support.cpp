/*
 * Builds the path of the SimBraille font below a base folder and registers a font file under that
 * face name.
 */
#include "app/font_support.h"

#include "platform/private_font.h"

namespace kelvaro::font_support {

std::filesystem::path get_simbraille_font_path(const std::filesystem::path& base_dir) {
    return base_dir / "data" / "SimBraille.ttf";
}

bool register_private_font(const std::filesystem::path& font_path) {
    return platform::register_private_font(font_path, SIMBRAILLE_FACE_NAME);
}

}  // namespace kelvaro::font_support
