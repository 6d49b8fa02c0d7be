#pragma once
// The workspace's documents as the main window holds them: the list in
// document order, the selected and the open document, kept in step with the
// packages on disk by each command (open, save, create, rename, delete,
// delete all, import, export). Only the open document's text and braille
// are held in memory; of the others the list keeps what it shows (name and
// braille state), and a command that needs one reads its package. The rules
// on disk and the neighbour selected after a delete are storage's
// (document_workspace). No toolkit: the window only asks, shows and moves
// the focus; tests reach it without a display.

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/import_source.h"
#include "output/document_export.h"
#include "storage/document_workspace.h"

namespace kelvaro {

class DocumentsModel {
public:
    using Document = document_workspace::Document;
    using Summary = document_workspace::DocumentSummary;
    using BatchIssue = document_workspace::BatchIssue;
    using InvalidPackage = document_workspace::InvalidPackage;
    using Format = document_export::Format;
    using Path = std::filesystem::path;

    // Whether a document's braille was made from its text with the
    // conversion settings now.
    enum class BrailleState {
        Current,       // also for an empty text: there is nothing to make
        Stale,         // made from another text or other settings, or not known
        NotConverted,  // pending: imported or new, never converted
    };
    // A conversion's braille and what it was made from (braille_stamp::make).
    struct Converted {
        std::string braille;
        std::string stamp;
    };
    // Converts a text with the settings now; conversion::Cancelled when the
    // user cancels it.
    using Convert = std::function<Converted(const std::string& text)>;

    explicit DocumentsModel(Path workspace_dir);

    const Path& workspace_dir() const { return workspace_dir_; }
    std::vector<std::string> names() const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Whether a document of exactly that name is listed (false for absent or empty).
    bool contains(const std::optional<std::string>& name) const;
    // A listed document's text and braille: the open one's from memory, any
    // other read from its package (FileSystemError or InvalidValueError, with
    // the reason, when that fails). Absent for a name not listed.
    std::optional<Document> document(const std::optional<std::string>& name) const;
    // What the list knows of a listed document without reading it, or nullptr.
    // Its stamp is there only when it was made from the document's text.
    const Summary* summary(const std::optional<std::string>& name) const;
    // Whether a document other than `exclude` carries `name`, compared after
    // Unicode case folding (`exclude` exactly).
    bool name_exists(const std::string& name, const std::optional<std::string>& exclude = std::nullopt) const;

    const std::optional<std::string>& selected_name() const { return selected_name_; }
    void set_selected_name(std::optional<std::string> name) { selected_name_ = std::move(name); }
    const std::optional<std::string>& open_name() const { return open_name_; }
    // The open document as it was opened or last saved, or nullptr.
    const Document* open_document() const;
    // The selected name when it names a document, else the first document's
    // (absent for an empty list); the selection becomes it.
    std::optional<std::string> select_preferred(const std::optional<std::string>& preferred);

    // Creates the workspace folder and lists it (document_workspace::
    // list_workspace_documents): the readable packages replace the list, the
    // unreadable ones are returned with why. No text or braille is kept.
    // FileSystemError when the folder cannot be created or listed.
    std::vector<InvalidPackage> load();

    // Makes `name` the open and selected document and returns it; an unknown
    // name leaves nothing open and returns nullptr. Nothing is saved. Its
    // package is read: when that fails (FileSystemError, InvalidValueError)
    // nothing changes.
    const Document* open(const std::optional<std::string>& name);
    // The same with its content already read (by document()).
    const Document* open(Document content);

    // A listed document's braille against `fingerprint`, without reading it
    // (Current for a name not listed); see stored_braille_state.
    BrailleState braille_state(const std::string& name, const std::string& fingerprint) const;
    // What the editors hold now, for open_braille_state.
    struct EditorTexts {
        std::function<std::string()> text;  // the source text, read only when needed
        bool text_empty = false;
        bool braille_empty = false;
    };
    // The braille in the editors against their text as it is now: current
    // when it was made from this very text (typed back by undo, too) with
    // the settings now, or when both are empty.
    BrailleState open_braille_state(const std::string& fingerprint, const EditorTexts& editors) const;
    // The editors' braille was just made from their text (Convert): current,
    // and the document no longer pending. An empty stamp: made from another
    // text, so not current, but no longer pending either.
    void note_open_converted(std::string stamp);
    // The editors hold a snapshot's texts, and what its braille was made from.
    void note_open_restored(std::optional<std::string> stamp);
    // What the editors' braille was made from (a stamp of another text than
    // theirs when they were edited since).
    const std::optional<std::string>& open_stamp() const { return open_stamp_; }

    // A conversion of a stored document's text: its braille and stamp, in
    // the list and in its package. FileSystemError when the package could
    // not be written (the list keeps the document in memory all the same)
    // or, for a document not open, read.
    void store_conversion(const std::string& name, const Converted& converted);

    // The open document saved from the editors' texts. A pending document is
    // converted with `convert` (a failure gives empty braille; a
    // conversion::Cancelled leaves it pending); any other is saved as it
    // is, current or not. Never throws: the in-memory record is updated
    // first, then the package written.
    struct SaveOutcome {
        bool saved = false;                         // a document was open
        std::optional<std::string> editor_braille;  // new braille for the result editor (pending only)
        std::exception_ptr conversion_failure;      // the automatic conversion's failure
        bool conversion_cancelled = false;          // the text saved, the braille still pending
        std::optional<std::string> file_error;      // the package could not be written
    };
    SaveOutcome save_open(const std::string& text, const std::string& braille, const Convert& convert);

    // Writes the new document's package, then adds it to the list.
    // FileSystemError leaves the list unchanged.
    void create(const Document& document);

    // Renames a document, on disk (document_workspace::rename_document) and
    // in the list; the open and selected names follow it. FileSystemError
    // (or InvalidValueError: its package cannot be read) leaves the old
    // package and the list as they were.
    void rename(const std::string& old_name, const std::string& new_name);

    // Deletes a document's package and removes it from the list; returns the
    // name to select afterwards (its neighbour). FileSystemError changes
    // nothing.
    std::optional<std::string> remove(const std::string& name);

    // Deletes every package in list order. On the first failure the list is
    // reloaded from disk and the failure and the unreadable packages found
    // are returned.
    struct RemoveAllOutcome {
        std::optional<std::string> error;
        std::vector<InvalidPackage> invalid;
    };
    RemoveAllOutcome remove_all();

    // Imports files: readable documents whose names are not
    // taken are written to the workspace and added; the rest become issues
    // (the import issues first, then the write issues).
    struct ImportOutcome {
        std::vector<std::string> added;
        std::vector<BatchIssue> issues;
    };
    // `encodings`: the encoding the user chose for a file (BatchIssue::encodings).
    ImportOutcome import_files(const std::vector<Path>& paths, ImportSource source,
                               const std::map<Path, std::string>& encodings = {});

    // Files given to the program (`kelvaro FILE...`): a package that is
    // already a listed document of this workspace is taken as it is; other
    // packages are imported as packages, every other file as a received one. `documents`
    // holds the names taken and added, `issues` those of both imports.
    struct OpenFilesOutcome {
        std::vector<std::string> documents;
        std::vector<BatchIssue> issues;
    };
    OpenFilesOutcome open_files(const std::vector<Path>& paths);
    // The listed document whose package `path` is, if any.
    std::optional<std::string> listed_document_at(const Path& path) const;

    // The files in `folder` that an export of every document would replace.
    std::vector<Path> export_conflicts(const Path& folder, Format format) const;
    // The names of the documents in `state`, in list order.
    std::vector<std::string> names_in_state(BrailleState state, const std::string& fingerprint) const;
    // Every document ready for export, in list order: those named in
    // `to_convert` converted first (and stored, see store_conversion). A
    // document whose conversion fails is left out with an issue
    // ("NAME.brl": reason), never written with empty braille;
    // conversion::Cancelled when the user cancels one (nothing is to be
    // written then; the conversions before it are kept). A package that
    // cannot be read is left out with an issue too. `converting` hears
    // of each conversion before it starts (1-based, of how many).
    using Converting = std::function<void(const std::string& name, std::size_t number, std::size_t count)>;
    std::pair<std::vector<Document>, std::vector<BatchIssue>> prepare_all_for_export(
        Format format, const std::vector<std::string>& to_convert, const Convert& convert,
        const Converting& converting = {});

private:
    struct Entry {
        Summary summary;
        // The text and braille, while the document is open or while its
        // package does not hold them (its last write failed).
        std::optional<Document> content;
        bool unsaved = false;
    };
    Entry* find_entry(const std::optional<std::string>& name);
    const Entry* find_entry(const std::optional<std::string>& name) const;
    // The entry's content, in memory or read from its package.
    Document content_of(const Entry& entry) const;
    // Keeps `document` as the entry's content and writes its package; the
    // content stays in memory while the document is open or the write failed.
    void keep(Entry& entry, Document document);

    Path workspace_dir_;
    std::vector<Entry> entries_;
    std::optional<std::string> selected_name_;
    std::optional<std::string> open_name_;
    // The editors' braille: what it was made from while current, and
    // whether it was converted since the document was opened.
    std::optional<std::string> open_stamp_;
    bool open_converted_ = false;
};

// A stored document's braille against `fingerprint`
// (braille_stamp::settings_fingerprint of the settings now).
DocumentsModel::BrailleState stored_braille_state(const document_workspace::Document& document,
                                                  const std::string& fingerprint);

// The chosen path with the format's extension: report.txt -> report.brl.
std::filesystem::path with_export_extension(const std::filesystem::path& chosen, document_export::Format format);

// One line per issue: the last part of its path, ": ", its reason.
// `translate` gives an issue's message in the user's language; without
// it the reasons stay in English.
std::vector<std::string> issue_lines(const std::vector<document_workspace::BatchIssue>& issues,
                                     const std::function<std::string(const Message&)>& translate = {});

}  // namespace kelvaro
