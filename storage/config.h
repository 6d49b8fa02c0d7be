#pragma once
// The user's settings in ~/.Kelvaro/config.json. The file is read once and
// read again only when it has changed (its size, times or identity), every
// setter rewrites it whole. Nothing here ever fails; an unreadable value is
// its default, an unwritable one is not kept.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/table_pairs.h"

namespace kelvaro::config {

inline constexpr const char* CONVERSION_SECTION = "conversion";
inline constexpr const char* VIEW_SECTION = "view";
inline constexpr const char* TRANSLATION_TABLES_KEY = "translation_tables";
inline constexpr const char* OUTPUT_MODE_KEY = "output_mode";
inline constexpr const char* WIDTH_KEY = "width";
inline constexpr const char* NUMBERS_KEY = "numbers_in_chinese";
inline constexpr const char* BULLET_KEY = "bullet";
inline constexpr const char* SELECTED_DICTIONARY_KEY = "selected_dictionary";
inline constexpr const char* FONT_SIZE_KEY = "font_size";
inline constexpr const char* SCHEME_KEY = "scheme";
inline constexpr const char* BRAILLE_FONT_KEY = "braille_font";
// The window's language, apart from "language", which the conversion reads.
inline constexpr const char* INTERFACE_LANGUAGE_KEY = "interface_language";
inline constexpr const char* LANGUAGE_KEY = "language";
inline constexpr const char* PAGES_SECTION = "pages";
inline constexpr const char* LINES_PER_PAGE_KEY = "lines_per_page";
inline constexpr const char* PAGE_NUMBERS_KEY = "page_numbers";
inline constexpr const char* FOLDERS_SECTION = "folders";
inline constexpr const char* WINDOW_SECTION = "window";
// Where the user left off: the open document and the caret in each.
inline constexpr const char* SESSION_SECTION = "session";
inline constexpr const char* OPEN_DOCUMENT_KEY = "open_document";
inline constexpr const char* PLACES_KEY = "places";
// The documents whose caret is kept, the most recently left last.
inline constexpr std::size_t MAX_PLACES = 200;
inline constexpr const char* WINDOW_X_KEY = "x";
inline constexpr const char* WINDOW_Y_KEY = "y";
inline constexpr const char* WINDOW_WIDTH_KEY = "width";
inline constexpr const char* WINDOW_HEIGHT_KEY = "height";
inline constexpr const char* WINDOW_MAXIMIZED_KEY = "maximized";

inline constexpr const char* DEFAULT_OUTPUT_MODE = "unicode";
inline constexpr int DEFAULT_CONVERSION_WIDTH = 40;
inline constexpr int DEFAULT_VIEW_FONT_SIZE = 12;
inline constexpr const char* DEFAULT_VIEW_SCHEME = "light";
inline constexpr const char* DEFAULT_BRAILLE_FONT = "default";
inline constexpr int DEFAULT_LINES_PER_PAGE = 25;
inline constexpr const char* DEFAULT_FALLBACK = "zh_TW";
inline constexpr const char* LANG_ENV = "VOSKAR_LANG";

// Far more than the settings ever hold (a few kilobytes): a larger file is
// not read and every value is its default, as for one nested too deeply.
// The setters never write more.
inline constexpr std::uintmax_t MAX_SETTINGS_BYTES = std::uintmax_t{1} << 20;

// A file read within this time of its last change is read again at the next
// use: two changes within one tick of the file system's clock (two seconds
// on FAT) can leave the same size and times. Tests shorten it.
inline constexpr std::chrono::milliseconds DEFAULT_SETTLE_TIME{3000};
void set_settle_time(std::chrono::milliseconds time);

// Language code -> liblouis table file name, in insertion order: plain data
// here; translation/table_map.h says what they mean and holds the defaults.
using table_pairs::set_table;
using table_pairs::table_for;
using table_pairs::TableMap;

// ~/.Kelvaro/config.json, fixed at first use. Tests point it elsewhere.
std::filesystem::path config_path();
void set_config_path(std::filesystem::path path);

std::string get_output_mode(const std::string& default_value = DEFAULT_OUTPUT_MODE);
int get_conversion_width(int default_value = DEFAULT_CONVERSION_WIDTH);
std::string get_selected_dictionary(const std::string& default_value = "default");
// How numbers in Chinese text are written ("english", "taiwan") and the
// bullet's braille cells, as stored; the conversion checks them.
std::string get_numbers_in_chinese(const std::string& default_value = "english");
std::string get_bullet(const std::string& default_value = "");
int get_view_font_size(int default_value = DEFAULT_VIEW_FONT_SIZE);
std::string get_view_scheme(const std::string& default_value = DEFAULT_VIEW_SCHEME);
std::string get_braille_font(const std::string& default_value = DEFAULT_BRAILLE_FONT);
std::string get_interface_language(const std::string& default_value = "");
// Lines per page (0: no pages), as stored; the exporters bring it into range.
int get_lines_per_page(int default_value = DEFAULT_LINES_PER_PAGE);
bool get_page_numbers(bool default_value = false);
// The folder last used for one kind of file (a key of the "folders"
// section), as stored (UTF-8); empty when none or not a string.
std::string get_folder(const std::string& kind);
// The document open when the program last closed (empty when none).
std::string get_open_document();
// Where the caret was in a document when it was last left.
std::optional<long> get_document_place(const std::string& name);
// The main window's normal geometry and whether it was maximised.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
};
// Absent unless all four numbers are stored; "maximized" only from a boolean.
std::optional<WindowGeometry> get_window_geometry();
// `defaults` with the stored pairs set over them.
TableMap get_translation_tables(const TableMap& defaults);

void set_translation_tables(const TableMap& tables);
void set_output_mode(const std::string& output_mode);
void set_conversion_width(int width);
void set_selected_dictionary(const std::string& dictionary_name);
void set_numbers_in_chinese(const std::string& numbers);
void set_view_font_size(int font_size);
void set_view_scheme(const std::string& scheme);
void set_braille_font(const std::string& braille_font);
void set_interface_language(const std::string& language);
void set_lines_per_page(int lines);
void set_page_numbers(bool on);
void set_folder(const std::string& kind, const std::string& folder);
void set_window_geometry(const WindowGeometry& geometry);
void set_open_document(const std::string& name);
// Keeps the newest MAX_PLACES places.
void set_document_place(const std::string& name, long position);

std::string get_lang();
void set_lang(const std::string& lang, bool persist = false);
// Forgets the runtime override (tests).
void clear_lang_override();

}  // namespace kelvaro::config
