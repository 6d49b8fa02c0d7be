/*
 * Drives liblouis through one recursive lock, turning text into dot cells with position maps. A
 * translation registers the log callback and the table resolver if that has not been done, then
 * calls lou_translate, which may call back into both on the same thread. Failures inside the
 * callbacks cannot be thrown through liblouis's C code, so they leave their message in
 * first_error, and translate puts it into the exception it throws. After terminate, the next
 * translate registers everything again.
 */
#include "translation/louis_gate.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>

#include <liblouis/liblouis.h>

#include "base/file_io.h"
#include "platform/library_loading.h"
#include "translation/braille_tables.h"
#include "translation/internal/log.h"

namespace fs = std::filesystem;

namespace kelvaro::louis_gate {

// Text goes to liblouis one code point per character.
static_assert(sizeof(widechar) == sizeof(char32_t), "liblouis must be built with 32-bit characters");

namespace {

// Held for every liblouis call; recursive because liblouis calls back into
// the resolver and the log bridge on the same thread.
std::recursive_mutex gate;
bool started = false;
std::chrono::nanoseconds louis_time{0};

// The array last handed to liblouis by the resolver, with its strings.
struct ResolverResult {
    std::vector<std::string> paths;
    // These point into the strings of paths and end with a null, so the two vectors are replaced
    // together.
    std::vector<char*> pointers;
} last_resolution;

// The first ERROR line of the current call, to explain a failed translation.
std::string first_error;

// Lower-cased file name -> actual name, per folder, for case-insensitive
// lookup on case-sensitive file systems.
std::map<fs::path, std::map<std::string, std::string>> folder_listings;

void trace(const std::string& message) {
    if (log::enabled(log::Level::Debug)) log::write(log::Level::Debug, message);
}

// A fatal liblouis message is logged as Error, not Critical, and a level not listed here counts as
// Debug.
log::Level map_level(int level) {
    switch (level) {
    case LOU_LOG_ALL:
    case LOU_LOG_DEBUG: return log::Level::Debug;
    case LOU_LOG_INFO: return log::Level::Info;
    case LOU_LOG_WARN: return log::Level::Warning;
    case LOU_LOG_ERROR:
    case LOU_LOG_FATAL: return log::Level::Error;
    default: return log::Level::Debug;
    }
}

std::string lower_ascii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The file `name` in `folder`, matched exactly, or else ignoring letter case
// (as on Windows, where the catalogue's names come from).
std::optional<fs::path> find_in(const fs::path& folder, const std::string& name) {
    const fs::path exact = folder / name;
    if (is_file(exact)) return exact;
    const fs::path parent = exact.parent_path();
    auto it = folder_listings.find(parent);
    if (it == folder_listings.end()) {
        // Each folder is read once and its listing kept, even an empty one from a folder that
        // could not be read. A file added later is found only by its exact name. Of two names that
        // differ only in case, the first one listed wins.
        std::map<std::string, std::string> listing;
        std::error_code ec;
        for (fs::directory_iterator d(parent, ec), end; !ec && d != end; d.increment(ec))
            listing.emplace(lower_ascii(d->path().filename().string()), d->path().filename().string());
        it = folder_listings.emplace(parent, std::move(listing)).first;
    }
    auto found = it->second.find(lower_ascii(exact.filename().string()));
    if (found == it->second.end()) return std::nullopt;
    const fs::path candidate = parent / found->second;
    // The listing also holds folders and may be out of date, so the hit is checked on disk.
    if (is_file(candidate)) return candidate;
    return std::nullopt;
}

void log_error(const std::string& message) {
    if (first_error.empty()) first_error = message;
    log::write(log::Level::Error, message);
}

char** EXPORT_CALL resolve_table(const char* tables_list, const char* base) {
    std::lock_guard lock(gate);
    const std::string list = tables_list ? tables_list : "";
    trace("liblouis called table resolver wit params: tables_list=" + list + ", base=" + (base ? base : "None"));
    std::vector<std::string> names;
    std::size_t start = 0;
    while (true) {
        const auto comma = list.find(',', start);
        // With "a.ctb,b.ctb" the first comma is at 5, giving a.ctb and a new start of 6; then no
        // comma is found, and substr cuts the oversized count down to the rest, b.ctb.
        names.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::vector<std::string> paths;
    try {
        paths = detail::resolve_table_inner(names, base ? std::optional<std::string>(base) : std::nullopt);
    } catch (const std::exception& e) {
        log_error(e.what());
        return nullptr;
    }
    trace("Storing paths in an array of " + std::to_string(paths.size()) + " null terminated strings");
    last_resolution.paths = std::move(paths);
    // The pointers are taken only once the strings are in their final place; the array stays valid
    // until the next resolution replaces it.
    last_resolution.pointers.clear();
    for (auto& p : last_resolution.paths) last_resolution.pointers.push_back(p.data());
    last_resolution.pointers.push_back(nullptr);
    trace("Returning pointer to list of paths: " +
          std::to_string(reinterpret_cast<std::uintptr_t>(last_resolution.pointers.data())));
    return last_resolution.pointers.data();
}

void EXPORT_CALL louis_log(logLevels level, const char* message) {
    if (!message) return;
    const std::string text = message;
    // Not ASCII: not written.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 127; })) return;
    const log::Level mapped = map_level(level);
    // Relies on Level's enumerators rising with severity; a later error does not replace the
    // first.
    if (mapped >= log::Level::Error && first_error.empty()) first_error = text;
    log::write(mapped, text);
}

// The caller must hold gate. The started flag is set last, so if loading the tables throws, the
// next call begins again.
void start_locked() {
    if (started) return;
    braille_tables::load();
    lou_registerLogCallback(louis_log);
    lou_setLogLevel(LOU_LOG_DEBUG);
    lou_registerTableResolver(resolve_table);
    started = true;
}

std::string join(const std::vector<std::string>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out.push_back(',');
        out += list[i];
    }
    return out;
}

}  // namespace

void initialize() {
    std::lock_guard lock(gate);
    {
        // The first liblouis call loads the library from the program's folder.
        platform::ScopedProgramLibraryPath library_path;
        (void)lou_version();
    }
    start_locked();
}

// Logging and the resolver are unhooked before lou_free, so freeing cannot call back into this
// code.
void terminate() {
    std::lock_guard lock(gate);
    lou_setLogLevel(LOU_LOG_OFF);
    lou_registerTableResolver(nullptr);
    lou_registerLogCallback(nullptr);
    lou_free();
    started = false;
}

namespace detail {

// One name that cannot be found fails the whole list; otherwise the paths come back in the order
// of the names.
std::vector<std::string> resolve_table_inner(const std::vector<std::string>& tables,
                                             const std::optional<std::string>& base) {
    std::lock_guard lock(gate);
    std::vector<std::string> resolved;
    for (const auto& name : tables) {
        trace("Resolving " + quoted(name));
        std::vector<fs::path> folders = {braille_tables::tables_dir()};
        // A table another one includes is looked for beside it first.
        if (base) {
            const fs::path beside = fs::path(*base).parent_path();
            // Skipped when the including table already lies in the catalogue's folder, so that
            // this folder is not searched and reported twice.
            if (beside.string() != folders.front().string()) folders.insert(folders.begin(), beside);
        }

        std::optional<fs::path> hit;
        for (const auto& folder : folders) {
            if ((hit = find_in(folder, name))) break;
        }
        if (!hit) {
            std::string tried;
            for (std::size_t i = 0; i < folders.size(); ++i) tried += (i ? ", " : "") + quoted(folders[i].string());
            throw std::runtime_error("Could not resolve table " + quoted(name) + ", looked in paths: [" + tried + "]");
        }
        trace("Resolved " + quoted(name) + " to " + quoted(hit->string()) + " for base " +
              quoted(base.value_or("None")));
        resolved.push_back(hit->string());
    }
    return resolved;
}

}  // namespace detail

Translation translate(const std::vector<std::string>& table_list, const std::u32string& inbuf,
                      const std::vector<std::uint16_t>* typeform, std::optional<int> cursor_pos, int mode) {
    std::lock_guard lock(gate);
    start_locked();
    first_error.clear();

    std::vector<widechar> in;
    in.reserve(inbuf.size());
    for (char32_t c : inbuf)
        if (c != U'\0') in.push_back(static_cast<widechar>(c));
    const int inlen = static_cast<int>(in.size());
    const std::string list = join(table_list);

    std::vector<formtype> forms;
    if (typeform) {
        forms.assign(typeform->begin(), typeform->end());
        // liblouis reads one form per character, so a shorter typeform is padded with 0 and a
        // longer one cut.
        forms.resize(in.size(), 0);
    }

    // Grow and retry while liblouis reports that the output did not fit.
    std::size_t capacity = std::max<std::size_t>(64, in.size() * 4 + 16);
    while (true) {
        std::vector<widechar> out(capacity);
        std::vector<int> output_pos(in.size() + 1), input_pos(capacity);
        // liblouis takes the sizes in used and outlen and overwrites them with what it consumed
        // and wrote, and it overwrites cursor too, so every pass sets them afresh.
        int used = inlen;
        int outlen = static_cast<int>(capacity);
        int cursor = cursor_pos.value_or(0);
        // data() of an empty vector may be null, so empty text is passed as a valid address with
        // length 0.
        static widechar empty_input = 0;
        const auto before = std::chrono::steady_clock::now();
        const int ok = lou_translate(list.c_str(), in.empty() ? &empty_input : in.data(), &used, out.data(), &outlen,
                                     typeform ? forms.data() : nullptr, nullptr, output_pos.data(), input_pos.data(),
                                     &cursor, mode);
        louis_time += std::chrono::steady_clock::now() - before;
        if (!ok) {
            std::string message = "liblouis could not translate with the table " + quoted(list);
            if (!first_error.empty()) message += ": " + first_error;
            throw TranslationError(message);
        }
        // A text of 100 characters starts with room for 416 cells; if some input is left over, the
        // next pass has 832, and growth stops once 2^30 is reached.
        if (used < inlen && capacity < (std::size_t{1} << 30)) {
            capacity *= 2;
            continue;
        }
        Translation t;
        t.cells.reserve(static_cast<std::size_t>(outlen));
        // Only the low eight bits are kept: with DOTS_IO, 0x8013 becomes 0x13, which is dots 1, 2
        // and 5.
        for (int i = 0; i < outlen; ++i)
            t.cells.push_back(static_cast<std::uint8_t>(out[static_cast<std::size_t>(i)] & 0xFF));
        t.braille_to_text.assign(input_pos.begin(), input_pos.begin() + outlen);
        t.text_to_braille.assign(output_pos.begin(), output_pos.begin() + inlen);
        if (cursor_pos) t.cursor = cursor;
        return t;
    }
}

std::chrono::nanoseconds time_in_liblouis() {
    std::lock_guard lock(gate);
    return louis_time;
}

std::string version() {
    std::lock_guard lock(gate);
    return lou_version();
}

}  // namespace kelvaro::louis_gate
