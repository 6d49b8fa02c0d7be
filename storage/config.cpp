/*
 * Keeps the settings as one JSON object on disk, with a cached copy in memory. A getter fetches
 * the whole object through read_content, picks a section and a key, and falls back to a default
 * when the type does not fit. A setter fetches the same object, changes its own keys and hands
 * everything to write_content, so other sections and unknown keys survive. The path and the
 * language override share one mutex and the cache has another; the two are not held together.
 */
#include "storage/config.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <mutex>

#ifndef _WIN32
#include <sys/stat.h>

#include <cerrno>
#endif

#include <nlohmann/json.hpp>

#include "base/file_io.h"
#include "base/json_depth.h"
#include "base/unicode_text.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace kelvaro::config {

namespace {

// Guards path_override and lang_override. It is not recursive, and config_path takes it, so it
// must be released before anything that reads or writes the file.
std::mutex state_mutex;
std::optional<fs::path> path_override;
std::optional<std::string> lang_override;

// An empty variable counts as unset. With no home directory named, the settings go under the
// current directory.
fs::path home_directory() {
#ifdef _WIN32
    if (const wchar_t* p = _wgetenv(L"USERPROFILE"); p && *p) return fs::path(p);
#endif
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    return fs::current_path();
}

// What identifies one version of the file without reading it. The change
// time moves with every write and rename, even one that keeps the size and
// sets the modification time back.
struct FileStamp {
    bool exists = false;
    bool regular = true;  // a device or a pipe could be read for ever
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
#ifndef _WIN32
    // A file replaced by a rename can keep its size and modification time; the change time and the
    // identity still tell the two apart.
    std::int64_t changed = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
#endif
    bool operator==(const FileStamp&) const = default;
};

// A missing file gives a stamp with exists false, which can be compared and cached like any other.
// Only a file whose state cannot be found out gives nothing.
std::optional<FileStamp> stamp_of(const fs::path& path) {
    FileStamp stamp;
#ifdef _WIN32
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) return stamp;
    stamp.exists = true;
    stamp.regular = fs::is_regular_file(status);
    stamp.size = stamp.regular ? fs::file_size(path, ec) : 0;
    const auto modified = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    stamp.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return stamp;
        return std::nullopt;  // unknown: read afresh
    }
    // The seconds are widened to 64 bits before multiplying: 5 s and 7 ns become 5,000,000,007.
    auto nanoseconds = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    stamp.exists = true;
    stamp.regular = S_ISREG(st.st_mode);
    stamp.size = static_cast<std::uintmax_t>(st.st_size);
    stamp.modified = nanoseconds(st.st_mtim);
    stamp.changed = nanoseconds(st.st_ctim);
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
#endif
    return stamp;
}

// The result is an object whatever the file holds: an empty file, broken JSON or a top-level array
// all end as an empty object. Callers index it by key without checking.
json parse_content(const fs::path& path, const FileStamp& stamp) {
    if (!stamp.exists || !stamp.regular) return json::object();
    // A file larger or nested deeper than any of ours is malformed:
    // defaults, and the file is not read at all.
    if (stamp.size > MAX_SETTINGS_BYTES) return json::object();
    try {
        const std::string bytes = file_io::read_bytes(path);
        if (bytes.size() > MAX_SETTINGS_BYTES) return json::object();  // grown since
        // Runs on the raw bytes before the parser builds anything, so deep nesting never becomes a
        // tree of values.
        if (!json_depth::within_limit(bytes)) return json::object();
        json content = json::parse(bytes);
        if (content.is_object()) return content;
    } catch (const std::exception&) {}
    return json::object();
}

// The file as last read, with its stamp. A file changed within the clock's
// coarseness of the read may change again without a new stamp, so such a
// read is not reused.
struct CachedContent {
    fs::path path;
    FileStamp stamp;
    // Forgetting the content clears only this flag; the old content stays until the next read
    // replaces it.
    bool reusable = false;
    json content = json::object();
};
// Held while the file is parsed too, so callers arriving together wait for one read, and the copy
// returned is made before another thread can replace the content.
std::mutex cache_mutex;
CachedContent cache;
// Atomic because set_settle_time stores it without holding cache_mutex.
std::atomic<std::int64_t> settle_nanoseconds{std::chrono::nanoseconds(DEFAULT_SETTLE_TIME).count()};

// On the clock of the file's times.
std::int64_t now_nanoseconds() {
#ifdef _WIN32
    const auto now = fs::file_time_type::clock::now();
#else
    const auto now = std::chrono::system_clock::now();
#endif
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
}

void forget_content() {
    std::lock_guard lock(cache_mutex);
    cache.reusable = false;
}

json read_content() {
    const fs::path path = config_path();
    // The stamp is taken before the reading. If the file changes in between, the newer content is
    // kept under the older stamp, the next comparison fails and the file is read again; the other
    // order could keep old content under a new stamp.
    const std::optional<FileStamp> stamp = stamp_of(path);
    std::lock_guard lock(cache_mutex);
    if (stamp && cache.reusable && cache.path == path && cache.stamp == *stamp) return cache.content;
    // Without a stamp there is nothing to compare later, so the cache is left alone. The made-up
    // stamp has size 0 and passes the first size check; the check on the bytes read still applies.
    if (!stamp) return parse_content(path, FileStamp{.exists = true});
    const std::int64_t read_at = now_nanoseconds();
    cache.content = parse_content(path, *stamp);
    cache.path = path;
    cache.stamp = *stamp;
#ifdef _WIN32
    const std::int64_t last_change = stamp->modified;
#else
    const std::int64_t last_change = std::max(stamp->modified, stamp->changed);
#endif
    // With the default of 3 s, a file changed at 10 s and read at 12 s is read again next time,
    // while one read at 14 s is reused. A change time in the future gives a negative difference,
    // so that read is not reused. A missing file needs no wait, since its appearance alone changes
    // the stamp.
    cache.reusable = !stamp->exists || read_at - last_change > settle_nanoseconds.load();
    return cache.content;
}

// Returns a copy, so the section may outlive the content it came from. A value that is not an
// object counts as an empty section.
json read_section(const json& content, const char* section) {
    auto it = content.find(section);
    if (it != content.end() && it->is_object()) return *it;
    return json::object();
}

// The pointer leads into the section passed in. Callers must keep that section in a variable for
// as long as they use the result.
const json* read_key(const json& section, const char* key) {
    auto it = section.find(key);
    return it == section.end() ? nullptr : &*it;
}

void write_content(const json& content) {
    try {
        const fs::path path = config_path();
        file_io::create_directories(path.parent_path());
        // What an interrupted save left in the settings folder, once a run.
        static std::once_flag swept;
        std::call_once(swept, [&] { file_io::remove_stale_temporaries(path.parent_path()); });
        // Bytes that are not valid UTF-8 are written as the replacement character; the strict
        // handler would throw and the whole save would be lost.
        const std::string bytes = content.dump(2, ' ', false, json::error_handler_t::replace);
        // Never write what would be refused when read back.
        if (bytes.size() > MAX_SETTINGS_BYTES) return;
        // Forgotten before the write so that a write that throws leaves no reusable copy, and
        // again after it to drop what another thread may have cached meanwhile.
        forget_content();
        file_io::write_atomically(path, bytes);
        forget_content();
    } catch (const std::exception&) {
        // A setting that cannot be written is simply not kept.
    }
}

// Sets all the values in a single rewrite of the file. A key already present keeps its place in
// the section, a new one goes to the end, and a section that was not an object is replaced by one.
void write_values(const char* section, std::initializer_list<std::pair<const char*, json>> values) {
    json content = read_content();
    json sect = read_section(content, section);
    for (const auto& [key, value] : values) sect[key] = value;
    content[section] = std::move(sect);
    write_content(content);
}

void write_value(const char* section, const char* key, json value) { write_values(section, {{key, std::move(value)}}); }

int saturate(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Accepts integers and strings of decimal digits with an optional sign, and brings values outside
// the range of int to its nearest end. Booleans, fractions such as 12.0, and strings such as "12a"
// or a lone "-" give nothing, so the caller's default applies.
std::optional<int> coerce_int(const json& v) {
    if (v.is_boolean()) return std::nullopt;
    // Unsigned first: the library counts an unsigned value as an integer too.
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        return u > static_cast<unsigned long long>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                    : static_cast<int>(u);
    }
    if (v.is_number_integer()) return saturate(v.get<long long>());
    if (!v.is_string()) return std::nullopt;
    try {
        std::string s = text::trim(v.get<std::string>());
        std::size_t start = 0;
        bool negative = false;
        if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
            negative = s[0] == '-';
            start = 1;
        }
        if (start == s.size()) return std::nullopt;
        long long value = 0;
        for (std::size_t i = start; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return std::nullopt;
            // Further digits are dropped once value reaches a tenth of the maximum. By then it is
            // far beyond int, so saturate gives the same answer: a string of thirty nines becomes
            // 2147483647. Dropped digits are still checked, and neither the multiplication nor the
            // negation can overflow.
            if (value < std::numeric_limits<long long>::max() / 10) value = value * 10 + (s[i] - '0');
        }
        return saturate(negative ? -value : value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int get_int(const char* section, const char* key, int default_value) {
    const json content = read_content();
    const json sect = read_section(content, section);
    const json* v = read_key(sect, key);
    if (!v) return default_value;
    return coerce_int(*v).value_or(default_value);
}

std::string get_text(const char* section, const char* key, const std::string& default_value) {
    const json content = read_content();
    const json sect = read_section(content, section);
    const json* v = read_key(sect, key);
    if (!v || !v->is_string()) return default_value;
    return v->get<std::string>();
}

}  // namespace

fs::path config_path() {
    std::lock_guard lock(state_mutex);
    // Worked out once and then kept, so a later change of the environment does not move the file.
    if (!path_override) path_override = home_directory() / ".Kelvaro" / "config.json";
    return *path_override;
}

void set_config_path(fs::path path) {
    {
        std::lock_guard lock(state_mutex);
        path_override = std::move(path);
    }
    // Called after state_mutex is released, which keeps the two locks from nesting.
    forget_content();
}

// The getters check only the type of a value, not its range or whether it is a known choice: a
// stored font size of -5 is returned as it stands.
std::string get_output_mode(const std::string& d) { return get_text(CONVERSION_SECTION, OUTPUT_MODE_KEY, d); }
int get_conversion_width(int d) { return get_int(CONVERSION_SECTION, WIDTH_KEY, d); }
std::string get_selected_dictionary(const std::string& d) {
    return get_text(CONVERSION_SECTION, SELECTED_DICTIONARY_KEY, d);
}
std::string get_numbers_in_chinese(const std::string& d) { return get_text(CONVERSION_SECTION, NUMBERS_KEY, d); }
std::string get_bullet(const std::string& d) { return get_text(CONVERSION_SECTION, BULLET_KEY, d); }
int get_view_font_size(int d) { return get_int(VIEW_SECTION, FONT_SIZE_KEY, d); }
std::string get_view_scheme(const std::string& d) { return get_text(VIEW_SECTION, SCHEME_KEY, d); }
std::string get_braille_font(const std::string& d) { return get_text(VIEW_SECTION, BRAILLE_FONT_KEY, d); }
std::string get_interface_language(const std::string& d) { return get_text(VIEW_SECTION, INTERFACE_LANGUAGE_KEY, d); }
int get_lines_per_page(int d) { return get_int(PAGES_SECTION, LINES_PER_PAGE_KEY, d); }
bool get_page_numbers(bool d) {
    const json section = read_section(read_content(), PAGES_SECTION);
    const json* v = read_key(section, PAGE_NUMBERS_KEY);
    // Only a real boolean counts here; a stored 1 or "true" gives the default.
    return v && v->is_boolean() ? v->get<bool>() : d;
}

std::string get_folder(const std::string& kind) { return get_text(FOLDERS_SECTION, kind.c_str(), ""); }

std::string get_open_document() { return get_text(SESSION_SECTION, OPEN_DOCUMENT_KEY, ""); }

std::optional<long> get_document_place(const std::string& name) {
    const json section = read_section(read_content(), SESSION_SECTION);
    const json* places = read_key(section, PLACES_KEY);
    if (!places || !places->is_object()) return std::nullopt;
    const json* place = read_key(*places, name.c_str());
    const std::optional<int> position = place ? coerce_int(*place) : std::nullopt;
    // A negative place counts as none.
    if (!position || *position < 0) return std::nullopt;
    return *position;
}

void set_open_document(const std::string& name) { write_value(SESSION_SECTION, OPEN_DOCUMENT_KEY, name); }

void set_document_place(const std::string& name, long position) {
    const json section = read_section(read_content(), SESSION_SECTION);
    const json* stored = read_key(section, PLACES_KEY);
    json places = stored && stored->is_object() ? *stored : json::object();
    // Assigning to an existing key would leave it where it was. Erasing it first moves the
    // document to the end, so the front holds the one left longest ago. With 200 places stored, a
    // new name makes 201 and the first is dropped; a known name stays within 200.
    places.erase(name);
    places[name] = position;
    while (places.size() > MAX_PLACES) places.erase(places.begin());
    write_value(SESSION_SECTION, PLACES_KEY, std::move(places));
}

std::optional<WindowGeometry> get_window_geometry() {
    const json section = read_section(read_content(), WINDOW_SECTION);
    WindowGeometry geometry;
    for (auto [key, field] :
         {std::pair{WINDOW_X_KEY, &geometry.x}, std::pair{WINDOW_Y_KEY, &geometry.y},
          std::pair{WINDOW_WIDTH_KEY, &geometry.width}, std::pair{WINDOW_HEIGHT_KEY, &geometry.height}}) {
        // The numbers go through coerce_int, so "640" serves as well as 640. One missing or
        // unusable number discards the whole geometry instead of mixing stored values with zeros.
        const json* v = read_key(section, key);
        const std::optional<int> number = v ? coerce_int(*v) : std::nullopt;
        if (!number) return std::nullopt;
        *field = *number;
    }
    const json* maximized = read_key(section, WINDOW_MAXIMIZED_KEY);
    geometry.maximized = maximized && maximized->is_boolean() && maximized->get<bool>();
    return geometry;
}

TableMap get_translation_tables(const TableMap& defaults) {
    TableMap tables = defaults;
    const json content = read_content();
    const json sect = read_section(content, CONVERSION_SECTION);
    const json* stored = read_key(sect, TRANSLATION_TABLES_KEY);
    if (!stored || !stored->is_object()) return tables;
    // Entries that are not strings are skipped, leaving the default for that code.
    for (const auto& [k, v] : stored->items())
        if (v.is_string()) set_table(tables, k, v.get<std::string>());
    return tables;
}

// Replaces the stored object as a whole, so a code absent from tables also disappears from the
// file.
void set_translation_tables(const TableMap& tables) {
    json obj = json::object();
    for (const auto& [k, v] : tables) obj[k] = v;
    write_value(CONVERSION_SECTION, TRANSLATION_TABLES_KEY, std::move(obj));
}

void set_output_mode(const std::string& v) { write_value(CONVERSION_SECTION, OUTPUT_MODE_KEY, v); }
void set_conversion_width(int v) { write_value(CONVERSION_SECTION, WIDTH_KEY, v); }
void set_selected_dictionary(const std::string& v) { write_value(CONVERSION_SECTION, SELECTED_DICTIONARY_KEY, v); }
void set_numbers_in_chinese(const std::string& v) { write_value(CONVERSION_SECTION, NUMBERS_KEY, v); }
void set_view_font_size(int v) { write_value(VIEW_SECTION, FONT_SIZE_KEY, v); }
void set_view_scheme(const std::string& v) { write_value(VIEW_SECTION, SCHEME_KEY, v); }
void set_braille_font(const std::string& v) { write_value(VIEW_SECTION, BRAILLE_FONT_KEY, v); }
void set_interface_language(const std::string& v) { write_value(VIEW_SECTION, INTERFACE_LANGUAGE_KEY, v); }
void set_lines_per_page(int v) { write_value(PAGES_SECTION, LINES_PER_PAGE_KEY, v); }
void set_page_numbers(bool v) { write_value(PAGES_SECTION, PAGE_NUMBERS_KEY, v); }
void set_folder(const std::string& kind, const std::string& folder) {
    write_value(FOLDERS_SECTION, kind.c_str(), folder);
}
void set_window_geometry(const WindowGeometry& g) {
    // One call for all five keeps them in a single write, so position, size and state on disk come
    // from the same moment.
    write_values(WINDOW_SECTION, {{WINDOW_X_KEY, g.x},
                                  {WINDOW_Y_KEY, g.y},
                                  {WINDOW_WIDTH_KEY, g.width},
                                  {WINDOW_HEIGHT_KEY, g.height},
                                  {WINDOW_MAXIMIZED_KEY, g.maximized}});
}

// The first value that is not empty wins: the runtime override, the environment variable, the
// stored language, then the built-in fallback.
std::string get_lang() {
    {
        std::lock_guard lock(state_mutex);
        if (lang_override && !lang_override->empty()) return *lang_override;
    }
    if (const char* env = std::getenv(LANG_ENV); env && *env) return env;
    const json content = read_content();
    if (auto it = content.find(LANGUAGE_KEY); it != content.end() && it->is_string()) {
        std::string lang = it->get<std::string>();
        if (!lang.empty()) return lang;
    }
    return DEFAULT_FALLBACK;
}

void set_lang(const std::string& lang, bool persist) {
    {
        std::lock_guard lock(state_mutex);
        // Takes effect at once, even if the save below fails. An empty string acts as no override,
        // because get_lang passes over it.
        lang_override = lang;
    }
    if (persist) {
        json content = read_content();
        // The language sits at the top level of the file, not in a section, so write_value does
        // not fit.
        content[LANGUAGE_KEY] = lang;
        write_content(content);
    }
}

void set_settle_time(std::chrono::milliseconds time) {
    settle_nanoseconds = std::chrono::nanoseconds(time).count();
    // Whether the cached read may be reused was decided with the old time, so it has to be decided
    // afresh.
    forget_content();
}

// Leaves a persisted language in the file, where get_lang finds it again unless the environment
// variable is set.
void clear_lang_override() {
    std::lock_guard lock(state_mutex);
    lang_override.reset();
}

}  // namespace kelvaro::config
