// The settings reader: whatever the settings file holds, every getter
// returns (a malformed or hostile file means the defaults).
#include "fuzz/fuzz_support.h"
#include "storage/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaro;
    static const auto path = [] {
        auto p = fuzz::scratch_folder() / "config.json";
        config::set_config_path(p);
        return p;
    }();
    fuzz::write_file(path, fuzz::as_bytes(data, size));
    (void)config::get_output_mode();
    (void)config::get_conversion_width();
    (void)config::get_selected_dictionary();
    (void)config::get_view_font_size();
    (void)config::get_view_scheme();
    (void)config::get_braille_font();
    (void)config::get_translation_tables({});
    (void)config::get_lang();
    return 0;
}
