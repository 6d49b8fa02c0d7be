#include "storage/document_workspace.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>

#include <zip.h>
#include <boost/crc.hpp>
#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/json_depth.h"
#include "base/unicode_text.h"
#include "platform/user_data_folder.h"
#include "storage/name_validation.h"

namespace fs = std::filesystem;

namespace kelvaro::document_workspace {

namespace {

constexpr std::string_view PENDING_METADATA = "{\"braille_pending\": true}";

std::string stem_utf8(const fs::path& p) { return file_io::path_to_utf8(p.stem()); }

std::string folded_extension(const fs::path& p) { return text::case_fold(file_io::path_to_utf8(p.extension())); }

bool has_kvz_extension(const fs::path& p) {
#ifdef _WIN32
    return folded_extension(p) == KVZ_EXTENSION;
#else
    return p.extension() == KVZ_EXTENSION;
#endif
}

std::string zip_error_message(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string msg = zip_error_strerror(&error);
    zip_error_fini(&error);
    return msg;
}

// libzip takes a name in the system's bytes here, and UTF-8 on Windows.
std::string zip_name(const fs::path& path) {
#ifdef _WIN32
    return file_io::path_to_utf8(path);
#else
    return path.native();
#endif
}

struct ZipCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

void write_package(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int code = 0;
    zip_t* raw = zip_open(zip_name(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!raw) throw FileSystemError("Cannot create '" + file_io::path_to_utf8(path) + "': " + zip_error_message(code));
    ZipHandle za(raw);
    for (const auto& [name, content] : entries) {
        zip_source_t* src = zip_source_buffer(za.get(), content.data(), content.size(), 0);
        if (!src) throw FileSystemError(zip_strerror(za.get()));
        // Always UTF-8: a guessed encoding is read back as code page 437.
        // libzip sets the flag only for names that are not plain ASCII.
        const zip_int64_t index = zip_file_add(za.get(), name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            throw FileSystemError(zip_strerror(za.get()));
        }
        // The fastest level: libzip's default is the best compression, which
        // makes the save point of a book take seconds, for a package only a
        // fifth smaller.
        if (zip_set_file_compression(za.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) < 0)
            throw FileSystemError(zip_strerror(za.get()));
    }
    if (zip_close(za.get()) < 0)
        throw FileSystemError("Cannot write '" + file_io::path_to_utf8(path) + "': " + zip_strerror(za.get()));
    static_cast<void>(za.release());  // zip_close freed it
}

constexpr zip_uint64_t MAX_ENTRY_SIZE = MAX_PACKAGE_ENTRY_SIZE;

std::string size_limit_label() { return std::to_string(MAX_PACKAGE_ENTRY_SIZE >> 20) + " MiB"; }

PackageTooLargeError too_large(const fs::path& package, const char* entry_name) {
    return PackageTooLargeError("'" + file_io::path_to_utf8(package.filename()) + "': the entry '" + entry_name +
                                "' is larger than " + size_limit_label() + ".");
}

// Failures of the medium rather than of the archive's content.
bool is_read_failure(int zip_code) {
    return zip_code == ZIP_ER_NOENT || zip_code == ZIP_ER_OPEN || zip_code == ZIP_ER_READ || zip_code == ZIP_ER_SEEK ||
           zip_code == ZIP_ER_TELL || zip_code == ZIP_ER_MEMORY;
}

[[noreturn]] void throw_zip_error(zip_error_t* error, const fs::path& package) {
    const std::string msg = zip_error_strerror(error);
    if (is_read_failure(zip_error_code_zip(error)))
        throw FileSystemError("Cannot read '" + file_io::path_to_utf8(package) + "': " + msg);
    throw InvalidValueError(msg);
}

// Why the rules refuse a package's file name, if they do.
std::optional<std::string> name_refusal(const fs::path& package) {
    try {
        normalize_document_name(stem_utf8(package));
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

std::string read_entry(zip_t* za, zip_uint64_t index, const fs::path& package) {
    zip_stat_t st;
    if (zip_stat_index(za, index, 0, &st) < 0) throw_zip_error(zip_get_error(za), package);
    const char* entry_name = (st.valid & ZIP_STAT_NAME) ? st.name : "?";
    if ((st.valid & ZIP_STAT_SIZE) && st.size > MAX_ENTRY_SIZE) throw too_large(package, entry_name);
    zip_file_t* f = zip_fopen_index(za, index, 0);
    if (!f) throw_zip_error(zip_get_error(za), package);
    std::string data;
    if (st.valid & ZIP_STAT_SIZE) data.reserve(static_cast<std::size_t>(st.size));
    char buf[65536];
    while (true) {
        const zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            zip_error_t error;
            zip_error_init_with_code(&error, zip_error_code_zip(zip_file_get_error(f)));
            zip_fclose(f);
            const std::unique_ptr<zip_error_t, void (*)(zip_error_t*)> owned(&error, zip_error_fini);
            throw_zip_error(&error, package);
        }
        if (n == 0) break;
        // The declared size may lie: count what really comes out.
        if (data.size() + static_cast<std::size_t>(n) > MAX_ENTRY_SIZE) {
            zip_fclose(f);
            throw too_large(package, entry_name);
        }
        data.append(buf, static_cast<std::size_t>(n));
    }
    zip_fclose(f);
    return data;
}

std::string decode_utf8(std::string bytes) {
    if (auto bad = text::find_invalid_utf8(bytes)) throw text::Utf8Error(*bad);
    return bytes;
}

bool json_truthy(const nlohmann::json& v) {
    switch (v.type()) {
    case nlohmann::json::value_t::boolean: return v.get<bool>();
    case nlohmann::json::value_t::number_integer: return v.get<long long>() != 0;
    case nlohmann::json::value_t::number_unsigned: return v.get<unsigned long long>() != 0;
    case nlohmann::json::value_t::number_float: return v.get<double>() != 0.0;
    case nlohmann::json::value_t::string: return !v.get_ref<const std::string&>().empty();
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object: return !v.empty();
    default: return false;
    }
}

// A stamp is short printable ASCII; anything else is not ours.
bool valid_stamp(const std::string& stamp) {
    if (stamp.empty() || stamp.size() > MAX_BRAILLE_STAMP_LENGTH) return false;
    for (const char c : stamp)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

// The ZIP's own checksum (CRC-32) of a text, so that the metadata can name
// the text its stamp was made from and a reader compare it with the
// archive's directory without inflating the text.
std::uint32_t text_checksum(const std::string& text) {
    boost::crc_32_type crc;
    crc.process_bytes(text.data(), text.size());
    return crc.checksum();
}

// Last component of a ZIP entry name, without its extension.
std::string entry_stem(const std::string& entry_name) {
    const auto slash = entry_name.find_last_of('/');
    const std::string last = slash == std::string::npos ? entry_name : entry_name.substr(slash + 1);
    return stem_utf8(file_io::path_from_utf8(last));
}

bool ends_with(const std::string& s, std::string_view suffix) { return s.ends_with(suffix); }

std::string native_line_ends(const std::string& s) {
#ifdef _WIN32
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (char c : s) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
#else
    return s;
#endif
}

// Removes what a failed step left behind; the step's own failure is the one
// reported.
void remove_quietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Sorts in the document order (case-folded name, ties by code point),
// folding each name once: a comparison that folds both names costs a
// workspace of thousands of packages a noticeable part of its start.
template <typename Item, typename Name>
void sort_by_folded_name(std::vector<Item>& items, Name name_of) {
    struct Key {
        std::string folded;
        std::string name;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string name = name_of(items[i]);
        keys.push_back({text::case_fold(name), std::move(name), i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const Key& k : keys) sorted.push_back(std::move(items[k.index]));
    items = std::move(sorted);
}

std::vector<fs::path> package_files(const fs::path& dir) {
    std::vector<fs::path> files;
    try {
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::error_code ec;
            if (entry.is_regular_file(ec) && has_kvz_extension(entry.path())) files.push_back(entry.path());
        }
    } catch (const fs::filesystem_error& e) {
        file_io::rethrow_as_file_system_error(e);
    }
    sort_by_folded_name(files, [](const fs::path& p) { return stem_utf8(p); });
    return files;
}

}  // namespace

Document create_default_document() { return Document{DEFAULT_DOCUMENT_NAME, "", std::nullopt}; }

fs::path get_workspace_directory(const OptionalDir& base_dir) {
    return base_dir ? *base_dir : platform::user_data_folder() / "workspace";
}

fs::path ensure_workspace_directory(const OptionalDir& workspace_dir) {
    fs::path dir = get_workspace_directory(workspace_dir);
    file_io::create_directories(dir);
    return dir;
}

std::string normalize_document_name(const std::string& name) { return name_validation::normalize_base_name(name); }

fs::path document_package_path_for_name(const std::string& name, const OptionalDir& workspace_dir) {
    return get_workspace_directory(workspace_dir) / file_io::path_from_utf8(name + KVZ_EXTENSION);
}

fs::path save_document_package(const fs::path& path, const Document& document, bool include_pending_metadata) {
    const std::string name = normalize_document_name(document.name);
    // The reader's limit, checked before anything is written.
    for (const auto& [what, content] : {std::pair<const char*, const std::string*>{"text", &document.text},
                                        {"braille", document.braille ? &*document.braille : nullptr}})
        if (content && content->size() > MAX_ENTRY_SIZE)
            throw PackageTooLargeError("The " + std::string(what) + " of \"" + name + "\" is larger than " +
                                       size_limit_label() + ", more than a document package can hold.");
    file_io::create_directories(path.parent_path());
    std::vector<std::pair<std::string, std::string>> entries = {
        {name + TXT_EXTENSION, document.text},
        {name + BRL_EXTENSION, document.braille.value_or("")},
    };
    if (!document.braille && include_pending_metadata)
        entries.emplace_back(name + PENDING_METADATA_SUFFIX, std::string(PENDING_METADATA));
    // Older versions read only "braille_pending" and ignore these keys.
    if (document.braille && document.braille_made_from && include_pending_metadata &&
        valid_stamp(*document.braille_made_from))
        entries.emplace_back(name + PENDING_METADATA_SUFFIX,
                             nlohmann::json{{"braille_made_from", *document.braille_made_from},
                                            {"text_crc32", text_checksum(document.text)}}
                                 .dump());
    file_io::replace_atomically(path, [&](const fs::path& temp) { write_package(temp, entries); });
    return path;
}

namespace {

// A package opened, with its entries found and their names checked; the
// name from the file name, or, for our own hidden files (`package_name`
// absent), from its entries.
struct OpenedPackage {
    ZipHandle za;
    std::string name;
    zip_uint64_t text = 0;
    zip_uint64_t braille = 0;
    std::optional<zip_uint64_t> meta;
};

OpenedPackage open_package(const fs::path& path, std::optional<std::string> package_name) {
    int code = 0;
    zip_t* raw = zip_open(zip_name(path).c_str(), ZIP_RDONLY, &code);
    if (!raw) {
        const std::string msg = zip_error_message(code);
        if (is_read_failure(code)) throw FileSystemError("Cannot open '" + file_io::path_to_utf8(path) + "': " + msg);
        throw InvalidValueError(msg);
    }
    ZipHandle za(raw);

    std::vector<std::pair<std::string, zip_uint64_t>> txt, brl;
    std::vector<std::pair<std::string, zip_uint64_t>> metas;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw_name = zip_get_name(za.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_STRICT);
        if (!raw_name) throw InvalidValueError(zip_strerror(za.get()));
        const std::string name = raw_name;
        if (name.ends_with('/')) continue;
        if (ends_with(name, TXT_EXTENSION)) txt.emplace_back(name, i);
        if (ends_with(name, BRL_EXTENSION)) brl.emplace_back(name, i);
        if (ends_with(name, PENDING_METADATA_SUFFIX)) metas.emplace_back(name, i);
    }
    if (txt.size() != 1 || brl.size() != 1)
        throw InvalidValueError(Message{translatable("Document package must contain one .txt and one .brl file.")});

    const std::string txt_name = normalize_document_name(entry_stem(txt[0].first));
    const std::string brl_name = normalize_document_name(entry_stem(brl[0].first));
    if (!package_name) package_name = txt_name;
    if (txt_name != brl_name || txt_name != *package_name)
        throw InvalidValueError(Message{translatable("Document package names do not match.")});
    OpenedPackage opened{std::move(za), *package_name, txt[0].second, brl[0].second, std::nullopt};
    for (const auto& [name, index] : metas)
        if (name == opened.name + PENDING_METADATA_SUFFIX) opened.meta = index;
    return opened;
}

struct Metadata {
    bool pending = false;
    std::optional<std::string> made_from;
    std::optional<std::uint32_t> text_crc32;
};

Metadata read_metadata(OpenedPackage& package, const fs::path& path) {
    Metadata result;
    if (!package.meta) return result;
    const std::string meta_text = decode_utf8(read_entry(package.za.get(), *package.meta, path));
    nlohmann::json metadata;
    if (!json_depth::within_limit(meta_text)) throw InvalidValueError("Document metadata must be a JSON object.");
    try {
        metadata = nlohmann::json::parse(meta_text);
    } catch (const nlohmann::json::exception& e) {
        throw InvalidValueError(std::string("Document metadata is not valid JSON: ") + e.what());
    }
    if (!metadata.is_object()) throw InvalidValueError("Document metadata must be a JSON object.");
    if (auto it = metadata.find("braille_pending"); it != metadata.end()) result.pending = json_truthy(*it);
    if (auto it = metadata.find("braille_made_from");
        it != metadata.end() && it->is_string() && valid_stamp(it->get<std::string>()))
        result.made_from = it->get<std::string>();
    if (auto it = metadata.find("text_crc32");
        it != metadata.end() && it->is_number_unsigned() && it->get<std::uint64_t>() <= 0xFFFFFFFFu)
        result.text_crc32 = static_cast<std::uint32_t>(it->get<std::uint64_t>());
    return result;
}

Document load_package(const fs::path& path, std::optional<std::string> package_name) {
    OpenedPackage package = open_package(path, std::move(package_name));
    std::string text = decode_utf8(read_entry(package.za.get(), package.text, path));
    std::string braille = decode_utf8(read_entry(package.za.get(), package.braille, path));
    Metadata metadata = read_metadata(package, path);
    if (metadata.pending) return Document{package.name, std::move(text), std::nullopt};
    return Document{package.name, std::move(text), std::move(braille), std::move(metadata.made_from)};
}

// An entry's directory record; PackageTooLargeError when it declares more
// than the reader takes.
zip_stat_t stat_entry(zip_t* za, zip_uint64_t index, const fs::path& package) {
    zip_stat_t st;
    if (zip_stat_index(za, index, 0, &st) < 0) throw_zip_error(zip_get_error(za), package);
    if ((st.valid & ZIP_STAT_SIZE) && st.size > MAX_ENTRY_SIZE)
        throw too_large(package, (st.valid & ZIP_STAT_NAME) ? st.name : "?");
    return st;
}

// An entry of unknown size counts as not empty.
bool empty_entry(const zip_stat_t& st) { return (st.valid & ZIP_STAT_SIZE) && st.size == 0; }

// Reads each of `files` with `read`, in document order; the ones that
// cannot be read become invalid packages, with why.
constexpr std::size_t PACKAGES_PER_THREAD = 64;
constexpr unsigned MAX_READ_THREADS = 8;
template <typename Item, typename Read>
std::pair<std::vector<Item>, std::vector<InvalidPackage>> read_packages(const std::vector<fs::path>& files, Read read) {
    struct Outcome {
        std::optional<Item> item;
        std::optional<InvalidPackage> invalid;
    };
    std::vector<Outcome> outcomes(files.size());
    auto read_one = [&](std::size_t i) {
        const fs::path& p = files[i];
        // A name the rules refuse (perhaps from an older version) says
        // nothing against the document inside.
        if (auto refusal = name_refusal(p)) {
            outcomes[i].invalid = {p, InvalidKind::RefusedName, *refusal};
            return;
        }
        try {
            outcomes[i].item = read(p);
        } catch (const PackageTooLargeError& e) {
            outcomes[i].invalid = {p, InvalidKind::TooLarge, e.what()};
        } catch (const FileSystemError& e) {
            outcomes[i].invalid = {p, InvalidKind::Unreadable, e.what()};
        } catch (const std::bad_alloc&) {
            outcomes[i].invalid = {p, InvalidKind::Unreadable, "Not enough memory to read the package."};
        } catch (const std::exception& e) {
            outcomes[i].invalid = {p, InvalidKind::IllFormed, e.what()};
        }
    };
    // Each package is an archive of its own: a workspace of thousands is
    // opened on every core, which is most of what a start waits for.
    std::atomic<std::size_t> next = 0;
    auto run = [&] {
        for (std::size_t i; (i = next++) < files.size();) read_one(i);
    };
    const unsigned helpers = files.size() < PACKAGES_PER_THREAD
                                 ? 0
                                 : std::clamp(std::thread::hardware_concurrency(), 1u, MAX_READ_THREADS) - 1;
    std::vector<std::thread> threads;
    try {
        for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(run);
    } catch (const std::system_error&) {
        // No more threads to be had: this one reads the rest.
    }
    run();
    for (auto& t : threads) t.join();

    std::vector<Item> items;
    std::vector<InvalidPackage> invalid;
    for (auto& o : outcomes) {
        if (o.item) items.push_back(std::move(*o.item));
        if (o.invalid) invalid.push_back(std::move(*o.invalid));
    }
    sort_by_folded_name(items, [](const Item& item) { return item.name; });
    return {std::move(items), std::move(invalid)};
}

// A rename writes the renamed package under a hidden name that keeps the
// old name, removes the old package, then moves the new one into place.
constexpr std::string_view RENAME_SUFFIX = ".kvz.renaming";
// An older version's: the renamed package, without the old name.
constexpr std::string_view OLDER_RENAME_FILE = ".kelvaro-rename.tmp";

fs::path rename_file_for(const std::string& old_name, const OptionalDir& workspace_dir) {
    return get_workspace_directory(workspace_dir) /
           file_io::path_from_utf8("." + old_name + std::string(RENAME_SUFFIX));
}

bool has_package_folded(const fs::path& dir, const std::string& name) {
    const std::string folded = text::case_fold(name);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (has_kvz_extension(it->path()) && text::case_fold(stem_utf8(it->path())) == folded) return true;
    return false;
}

// After a kill in the middle of a rename: while the old package is there
// the rename never happened, and the new one is dropped; once it is gone,
// the new one is the document and goes into place.
void finish_interrupted_renames(const fs::path& dir) {
    std::vector<std::pair<fs::path, std::optional<std::string>>> found;  // file, old name if known
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = file_io::path_to_utf8(it->path().filename());
        if (name == OLDER_RENAME_FILE)
            found.emplace_back(it->path(), std::nullopt);
        else if (name.size() > RENAME_SUFFIX.size() + 1 && name[0] == '.' && name.ends_with(RENAME_SUFFIX))
            found.emplace_back(it->path(), name.substr(1, name.size() - 1 - RENAME_SUFFIX.size()));
    }
    for (const auto& [file, old_name] : found) {
        try {
            const Document renamed = load_package(file, std::nullopt);
            const bool old_remains = old_name ? file_io::entry_exists(document_package_path_for_name(*old_name, dir))
                                              : has_package_folded(dir, renamed.name);
            if (old_remains)
                file_io::remove_file(file);
            else
                file_io::rename_file(file, document_package_path_for_name(renamed.name, dir));
        } catch (const std::exception&) {
            // Left as it is for a later start; never a reason not to load the rest.
        }
    }
}

}  // namespace

Document load_document_package(const fs::path& path) {
    if (folded_extension(path) != KVZ_EXTENSION)
        throw InvalidValueError(Message{translatable("Document package must use the .kvz extension.")});
    return load_package(path, normalize_document_name(stem_utf8(path)));
}

fs::path export_document_brl(const fs::path& path, const Document& document) {
    file_io::create_directories(path.parent_path());
    file_io::write_atomically(path, native_line_ends(document.braille.value_or("")));
    return path;
}

std::pair<Document, std::exception_ptr> prepare_document_for_save(const Document& document, const std::string& text,
                                                                  const std::string& braille,
                                                                  const AutoConvert& auto_convert) {
    if (document.braille) return {Document{document.name, text, braille}, nullptr};
    try {
        return {Document{document.name, text, auto_convert(text)}, nullptr};
    } catch (...) {
        return {Document{document.name, text, std::string()}, std::current_exception()};
    }
}

namespace {

// What a start finds: the workspace made, what an interrupted save or
// rename left behind dealt with, the packages listed.
std::vector<fs::path> prepare_workspace(const OptionalDir& workspace_dir) {
    const fs::path dir = ensure_workspace_directory(workspace_dir);
    // What an interrupted save left behind is ours to remove.
    file_io::remove_stale_temporaries(dir);
    finish_interrupted_renames(dir);
    return package_files(dir);
}

}  // namespace

std::pair<std::vector<Document>, std::vector<InvalidPackage>> load_workspace_documents(
    const OptionalDir& workspace_dir) {
    return read_packages<Document>(prepare_workspace(workspace_dir), load_document_package);
}

DocumentSummary summarize_document(const Document& document) {
    DocumentSummary summary{document.name, document.text.empty(), !document.braille,
                            document.braille.value_or("").empty()};
    if (document.braille && document.braille_made_from && valid_stamp(*document.braille_made_from))
        summary.braille_made_from = document.braille_made_from;
    return summary;
}

DocumentSummary read_document_summary(const fs::path& path) {
    if (folded_extension(path) != KVZ_EXTENSION)
        throw InvalidValueError(Message{translatable("Document package must use the .kvz extension.")});
    OpenedPackage package = open_package(path, normalize_document_name(stem_utf8(path)));
    const zip_stat_t text = stat_entry(package.za.get(), package.text, path);
    const zip_stat_t braille = stat_entry(package.za.get(), package.braille, path);
    Metadata metadata = read_metadata(package, path);
    DocumentSummary summary{package.name, empty_entry(text), metadata.pending, empty_entry(braille)};
    if (!metadata.pending) {
        summary.braille_made_from = std::move(metadata.made_from);
        summary.stamp_text_checked = summary.braille_made_from && metadata.text_crc32 && (text.valid & ZIP_STAT_CRC) &&
                                     text.crc == *metadata.text_crc32;
    }
    return summary;
}

std::pair<std::vector<DocumentSummary>, std::vector<InvalidPackage>> list_workspace_documents(
    const OptionalDir& workspace_dir) {
    return read_packages<DocumentSummary>(prepare_workspace(workspace_dir), read_document_summary);
}

BatchIssue issue_for(const fs::path& path, const std::exception& failure) {
    const auto* known = dynamic_cast<const Failure*>(&failure);
    BatchIssue issue{path, failure.what()};
    if (known && known->message()) issue.message = *known->message();
    if (const auto* unsure = dynamic_cast<const EncodingUnsureError*>(&failure)) issue.encodings = unsure->choices();
    return issue;
}

std::pair<std::vector<Document>, std::vector<BatchIssue>> batch_import(const std::vector<fs::path>& paths,
                                                                       const std::set<std::string>& existing_names,
                                                                       const ImportOne& import_one) {
    std::set<std::string> taken;
    for (const auto& n : existing_names) taken.insert(text::case_fold(n));

    std::vector<fs::path> sorted = paths;
    std::stable_sort(sorted.begin(), sorted.end(), [](const fs::path& a, const fs::path& b) {
        return text::folded_less(stem_utf8(a), stem_utf8(b));
    });

    std::vector<Document> documents;
    std::vector<BatchIssue> issues;
    for (const auto& p : sorted) {
        Document doc;
        std::vector<Message> problems;
        try {
            std::tie(doc, problems) = import_one(p);
        } catch (const std::exception& e) {
            issues.push_back(issue_for(p, e));
            continue;
        }
        const std::string folded = text::case_fold(doc.name);
        if (taken.count(folded)) {
            const Message exists{translatable("Document \"{name}\" already exists."), {{"name", doc.name}}};
            issues.push_back({p, exists.english(), exists});
            continue;
        }
        taken.insert(folded);
        documents.push_back(std::move(doc));
        for (const auto& problem : problems) issues.push_back({p, problem.english(), problem});
    }
    return {std::move(documents), std::move(issues)};
}

std::pair<std::vector<Document>, std::vector<BatchIssue>> import_packages(const std::vector<fs::path>& paths,
                                                                          const std::set<std::string>& existing_names) {
    return batch_import(paths, existing_names, [](const fs::path& p) {
        return std::pair{load_document_package(p), std::vector<Message>{}};
    });
}

Document rename_document(const Document& document, const std::string& new_name, const OptionalDir& workspace_dir) {
    Document renamed{new_name, document.text, document.braille, document.braille_made_from};
    const fs::path old_path = document_package_path_for_name(document.name, workspace_dir);
    const fs::path new_path = document_package_path_for_name(new_name, workspace_dir);
    // Never two packages, never none, whatever step a kill stops at: the
    // new package waits under a name that says which old one it replaces
    // (finish_interrupted_renames). Moving it into place only after the old
    // one is gone also gives the new letter case on a file system that
    // ignores case.
    const fs::path pending = rename_file_for(document.name, workspace_dir);
    save_document_package(pending, renamed);
    try {
        file_io::remove_file(old_path);
    } catch (...) {
        remove_quietly(pending);
        throw;
    }
    try {
        file_io::rename_file(pending, new_path);
    } catch (...) {
        // Put the old package back before reporting; if even that fails, the
        // next start moves the new one into place.
        try {
            save_document_package(old_path, document);
            remove_quietly(pending);
        } catch (...) {}
        throw;
    }
    return renamed;
}

std::optional<std::string> choose_selection_after_delete(const std::vector<std::string>& names,
                                                         const std::string& deleted_name) {
    if (std::find(names.begin(), names.end(), deleted_name) != names.end())
        return name_validation::neighbour_after_delete(names, deleted_name);
    if (names.empty()) return std::nullopt;
    return names.front();
}

}  // namespace kelvaro::document_workspace
