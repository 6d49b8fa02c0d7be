#pragma once
// The user's documents on disk: one NAME.kvz package (a ZIP archive) per
// document in the folder "workspace" beside the program, the import of
// packages and BRL export.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/message.h"

namespace kelvaro::document_workspace {

inline constexpr const char* KVZ_EXTENSION = ".kvz";
inline constexpr const char* TXT_EXTENSION = ".txt";
inline constexpr const char* BRL_EXTENSION = ".brl";
inline constexpr const char* PENDING_METADATA_SUFFIX = ".meta.json";
// A stored stamp longer than this is not one of ours and is ignored.
inline constexpr std::size_t MAX_BRAILLE_STAMP_LENGTH = 64;
inline constexpr const char* DEFAULT_DOCUMENT_NAME = "new";
// The largest entry (text, braille, metadata) a package may hold, after
// inflating. The reader refuses a larger one and the writer will not write
// it: a small package could otherwise inflate to gigabytes at every start.
inline constexpr std::uint64_t MAX_PACKAGE_ENTRY_SIZE = std::uint64_t{64} << 20;  // 64 MiB

// Beyond MAX_PACKAGE_ENTRY_SIZE: the file may be sound, only too large.
class PackageTooLargeError : public InvalidValueError {
public:
    using InvalidValueError::InvalidValueError;
};

struct Document {
    std::string name;
    std::string text;
    // Absent: pending, produced at the next save or export.
    std::optional<std::string> braille;
    // What the braille was made from (translation/braille_stamp), when known.
    std::optional<std::string> braille_made_from = std::nullopt;

    bool operator==(const Document&) const = default;
};

struct BatchIssue {
    std::filesystem::path path;
    std::string reason;                   // in English
    std::optional<Message> message = {};  // the same, for the window to translate
    // When the file's encoding could not be told: what it may be, for the
    // user to choose before importing it again.
    std::vector<EncodingChoice> encodings = {};

    // The message is the reason in another form.
    bool operator==(const BatchIssue& other) const { return path == other.path && reason == other.reason; }
};

// The issue a failure makes for `path`: its message when it has one.
BatchIssue issue_for(const std::filesystem::path& path, const std::exception& failure);

// A workspace package that did not load, and why. Only an ill-formed file
// (not a package, or a broken one) may be offered for deletion: one that
// cannot be read at the moment (permission, I/O), is beyond a limit or
// bears a name the rules refuse may still hold a document.
enum class InvalidKind { IllFormed, Unreadable, TooLarge, RefusedName };
struct InvalidPackage {
    std::filesystem::path path;
    InvalidKind kind;
    std::string reason;

    bool removable() const { return kind == InvalidKind::IllFormed; }
    bool operator==(const InvalidPackage&) const = default;
};

using OptionalDir = std::optional<std::filesystem::path>;

Document create_default_document();
// "workspace" in the user's data folder (platform/user_data_folder.h) unless
// given.
std::filesystem::path get_workspace_directory(const OptionalDir& base_dir = std::nullopt);
std::filesystem::path ensure_workspace_directory(const OptionalDir& workspace_dir = std::nullopt);
std::string normalize_document_name(const std::string& name);
std::filesystem::path document_package_path_for_name(const std::string& name,
                                                     const OptionalDir& workspace_dir = std::nullopt);

// PackageTooLargeError, before anything is written, for a document whose
// text or braille the reader would refuse. A stamp is stored with the
// text's checksum, which vouches to a later reader that it was made from
// this text: give one only when it was.
std::filesystem::path save_document_package(const std::filesystem::path& path, const Document& document,
                                            bool include_pending_metadata = true);
Document load_document_package(const std::filesystem::path& path);
std::filesystem::path export_document_brl(const std::filesystem::path& path, const Document& document);

// Converts a pending document with `auto_convert`; a failed conversion gives
// empty braille and the failure instead of throwing.
using AutoConvert = std::function<std::string(const std::string& text)>;
std::pair<Document, std::exception_ptr> prepare_document_for_save(const Document& document, const std::string& text,
                                                                  const std::string& braille,
                                                                  const AutoConvert& auto_convert);

// Also finishes or undoes a rename that a kill interrupted.
std::pair<std::vector<Document>, std::vector<InvalidPackage>> load_workspace_documents(
    const OptionalDir& workspace_dir = std::nullopt);

// What the document list shows of a package, read from the archive's
// directory and its small metadata entry: the text and the braille are not
// inflated, nor checked to be UTF-8 (load_document_package does that when
// the document is opened).
struct DocumentSummary {
    std::string name;
    bool text_empty = true;
    bool braille_pending = false;  // no braille: produced at the next save or export
    bool braille_empty = true;
    // What the braille was made from, as stored.
    std::optional<std::string> braille_made_from = std::nullopt;
    // The metadata says which text the stamp was stored with, and that is
    // the package's text: the stamp's text part needs no check against it.
    bool stamp_text_checked = false;

    bool operator==(const DocumentSummary&) const = default;
};
DocumentSummary summarize_document(const Document& document);
DocumentSummary read_document_summary(const std::filesystem::path& path);
// load_workspace_documents, with summaries: the same packages, the same
// invalid ones but for a fault inside the text or braille entry.
std::pair<std::vector<DocumentSummary>, std::vector<InvalidPackage>> list_workspace_documents(
    const OptionalDir& workspace_dir = std::nullopt);

// One file of an import as a document (its name from the file's), and
// what could not be read of it although the rest could.
using ImportOne = std::function<std::pair<Document, std::vector<Message>>(const std::filesystem::path& path)>;
// Reads `paths` in the document order with `import_one`: a file that fails,
// or whose document name is taken (in `existing_names` or by an earlier
// file, letter case aside), is an issue, and so is what could not be read
// of a file that was imported.
std::pair<std::vector<Document>, std::vector<BatchIssue>> batch_import(const std::vector<std::filesystem::path>& paths,
                                                                       const std::set<std::string>& existing_names,
                                                                       const ImportOne& import_one);
// Packages as they are (received/import.h imports the files transcribers receive).
std::pair<std::vector<Document>, std::vector<BatchIssue>> import_packages(
    const std::vector<std::filesystem::path>& paths, const std::set<std::string>& existing_names);

// Renames a document's package in the workspace and returns the renamed
// record. Exactly one package remains, carrying the new name in its file
// name, entries and document name, also when only the letter case changes
// on a file system that ignores case: the new package is written beside
// the old under a hidden name, the old removed and the new moved into
// place. After a kill at any step, load_workspace_documents finds the
// document under its old name or its new one. FileSystemError leaves the
// old package as it was and no new one.
Document rename_document(const Document& document, const std::string& new_name,
                         const OptionalDir& workspace_dir = std::nullopt);

// The document to select once `deleted_name` is gone: its neighbour in
// `names`, else the first document, else none.
std::optional<std::string> choose_selection_after_delete(const std::vector<std::string>& names,
                                                         const std::string& deleted_name);

}  // namespace kelvaro::document_workspace
