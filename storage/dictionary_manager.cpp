/*
 * Keeps named dictionaries as CSV files in one folder and picks which of them is selected. No list
 * is held in memory: each call works out its paths from the folder and the name, so callers must
 * list again after a change. Creating, importing and renaming normalize the new name, refuse one
 * whose file exists, and only then touch the files. Calls on an existing dictionary just trim its
 * name. The selection functions work on a list of names alone and never look at the disk.
 */
#include "storage/dictionary_manager.h"

#include <algorithm>

#include "base/csv.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "base/unicode_text.h"
#include "platform/user_data_folder.h"

namespace fs = std::filesystem;

namespace kelvaro::dictionary_manager {

namespace {

const char* CSV_EXTENSION = ".csv";

fs::path folder(const OptionalDir& dir) { return get_dictionary_directory(dir); }

std::string already_exists(const std::string& name) { return "Dictionary '" + name + "' already exists."; }

}  // namespace

// A given folder is used exactly as it is; "dictionary" is appended only to the user's data
// folder.
fs::path get_dictionary_directory(const OptionalDir& dir) {
    return dir ? *dir : platform::user_data_folder() / "dictionary";
}

fs::path dictionary_path_for_name(const std::string& name, const OptionalDir& dir) {
    // The extension is appended to the text, not set with replace_extension, which would turn a
    // name like "v1.2" into "v1.csv".
    return folder(dir) / file_io::path_from_utf8(name + CSV_EXTENSION);
}

fs::path ensure_default_dictionary(const OptionalDir& dir) {
    const fs::path d = folder(dir);
    file_io::create_directories(d);
    fs::path p = dictionary_path_for_name(DEFAULT_DICTIONARY_NAME, d);
    // Written only when absent, so calling this at each start leaves the user's entries alone. The
    // new file holds just the header row, which is what load_dictionary requires.
    if (!file_io::entry_exists(p)) file_io::write_atomically(p, csv::format_record(DEFAULT_HEADER));
    return p;
}

std::vector<std::string> list_dictionary_names(const OptionalDir& dir) {
    const fs::path d = folder(dir);
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that is missing or cannot be examined gives an empty list, not an error.
    if (!fs::is_directory(d, ec)) return names;
    // What an interrupted save left behind is ours to remove.
    file_io::remove_stale_temporaries(d);
    try {
        for (const auto& entry : fs::directory_iterator(d)) {
            // With an error code, a file whose status cannot be read is skipped and the listing
            // goes on. Failures of the iteration itself still throw and are converted below.
            std::error_code e2;
            if (!entry.is_regular_file(e2)) continue;
            const fs::path& p = entry.path();
            // The comparison is exact, so "a.CSV" is not listed. Only the last extension is cut
            // off: "a.b.csv" is listed as "a.b".
            if (p.extension() != CSV_EXTENSION) continue;
            names.push_back(file_io::path_to_utf8(p.stem()));
        }
    } catch (const fs::filesystem_error& e) {
        file_io::rethrow_as_file_system_error(e);
    }
    // Directory order is unspecified, and resolve_selected_dictionary may fall back on the first
    // name, so the order has to be fixed here.
    text::sort_folded(names);
    return names;
}

std::string normalize_dictionary_name(const std::string& name) {
    return name_validation::normalize_base_name(name, {DEFAULT_DICTIONARY_NAME});
}

bool is_default_dictionary(const std::string& name) {
    // Case is folded because "Default.csv" and "default.csv" are one file on a file system that
    // ignores case. Rename and delete ask this before they touch anything.
    return text::equal_folded(text::trim(name), DEFAULT_DICTIONARY_NAME);
}

void validate_dictionary_csv(const fs::path& path) {
    const std::string bytes = file_io::read_bytes(path);
    // Only the header row is examined, for UTF-8 and for the three names in any order. The records
    // below it are checked when load_dictionary reads the file.
    const csv::Record header = csv::parse_first(csv::without_bom(bytes));
    for (const auto& field : header) {
        if (auto bad = text::find_invalid_utf8(field)) throw text::Utf8Error(*bad);
    }
    for (const auto& required : DEFAULT_HEADER) {
        if (std::find(header.begin(), header.end(), required) == header.end())
            throw InvalidValueError("Dictionary CSV must contain text, braille, and type headers.");
    }
}

fs::path create_dictionary(const OptionalDir& dir, const std::string& name) {
    const fs::path d = folder(dir);
    file_io::create_directories(d);
    const std::string normalized = normalize_dictionary_name(name);
    fs::path p = dictionary_path_for_name(normalized, d);
    // Tested with the normalized name, since that is the one the file gets.
    if (file_io::entry_exists(p)) throw AlreadyExistsError(already_exists(normalized));
    file_io::write_atomically(p, csv::format_record(DEFAULT_HEADER));
    return p;
}

fs::path import_dictionary(const OptionalDir& dir, const fs::path& source, const std::string& name) {
    const fs::path d = folder(dir);
    file_io::create_directories(d);
    const std::string normalized = normalize_dictionary_name(name);
    fs::path p = dictionary_path_for_name(normalized, d);
    if (file_io::entry_exists(p)) throw AlreadyExistsError(already_exists(normalized));
    // Checked before anything is written, so a refused source leaves no new dictionary behind.
    validate_dictionary_csv(source);
    // Dictionaries are kept without a byte-order mark, whatever the source had.
    file_io::write_atomically(p, csv::without_bom(file_io::read_bytes(source)));
    return p;
}

fs::path rename_dictionary(const OptionalDir& dir, const std::string& current_name, const std::string& new_name) {
    if (is_default_dictionary(current_name)) throw InvalidValueError("Default dictionary cannot be renamed.");
    const fs::path d = folder(dir);
    const std::string normalized = normalize_dictionary_name(new_name);
    fs::path target = dictionary_path_for_name(normalized, d);
    if (file_io::entry_exists(target)) throw AlreadyExistsError(already_exists(normalized));
    // The old name is only trimmed, not put through the name rules, so a file with a name they
    // refuse can still be renamed to a valid one.
    const fs::path source = dictionary_path_for_name(text::trim(current_name), d);
    try {
        // Thrown inside the try so that a missing source takes the same conversion as a failure of
        // the existence test.
        if (!file_io::entry_exists(source))
            throw fs::filesystem_error("Cannot rename", source,
                                       std::make_error_code(std::errc::no_such_file_or_directory));
    } catch (const fs::filesystem_error& e) {
        file_io::rethrow_as_file_system_error(e);
    }
    // One step: the file keeps its content under one name or the other.
    file_io::rename_file(source, target);
    return target;
}

fs::path export_dictionary(const OptionalDir& dir, const std::string& name, const fs::path& destination) {
    const fs::path source = dictionary_path_for_name(text::trim(name), folder(dir));
    std::error_code ec;
    // Compares the files themselves, so another spelling of the path or a link to the source is
    // caught too. If the source is missing, equivalent gives false and the read below reports it.
    if (fs::exists(destination, ec) && fs::equivalent(source, destination, ec))
        throw FileSystemError("'" + file_io::path_to_utf8(source) + "' and '" + file_io::path_to_utf8(destination) +
                              "' are the same file");
    // The source is read completely before the destination is touched, so a failed read leaves an
    // existing destination as it was.
    const std::string bytes = file_io::read_bytes(source);
    file_io::write_atomically(destination, bytes);
    return destination;
}

void delete_dictionary(const OptionalDir& dir, const std::string& name) {
    if (is_default_dictionary(name)) throw InvalidValueError("Default dictionary cannot be deleted.");
    const fs::path p = dictionary_path_for_name(text::trim(name), folder(dir));
    try {
        // remove returns false, without throwing, when there was no file. That is made an error
        // here, so deleting an unknown name does not pass silently.
        if (!fs::remove(p))
            throw fs::filesystem_error("Cannot delete", p, std::make_error_code(std::errc::no_such_file_or_directory));
    } catch (const fs::filesystem_error& e) {
        file_io::rethrow_as_file_system_error(e);
    }
}

std::string resolve_selected_dictionary(const std::vector<std::string>& names,
                                        const std::optional<std::string>& saved_name) {
    // The saved name must match exactly. With "a" and "default" listed, a saved "c" gives
    // "default"; with only "a" and "b", it gives "a".
    if (saved_name && !saved_name->empty() && std::find(names.begin(), names.end(), *saved_name) != names.end())
        return *saved_name;
    if (std::find(names.begin(), names.end(), DEFAULT_DICTIONARY_NAME) != names.end()) return DEFAULT_DICTIONARY_NAME;
    if (!names.empty()) return names.front();
    // With nothing listed, the result names a file that may not exist yet;
    // ensure_default_dictionary creates it.
    return DEFAULT_DICTIONARY_NAME;
}

std::string choose_selection_after_delete(const std::vector<std::string>& names, const std::string& deleted_name) {
    // The list must be the one from before the deletion, as the neighbour is found from the
    // deleted name's place in it. Without that name, the usual fallback order applies.
    if (std::find(names.begin(), names.end(), deleted_name) == names.end())
        return resolve_selected_dictionary(names, std::string(DEFAULT_DICTIONARY_NAME));
    return name_validation::neighbour_after_delete(names, deleted_name).value_or(DEFAULT_DICTIONARY_NAME);
}

}  // namespace kelvaro::dictionary_manager
