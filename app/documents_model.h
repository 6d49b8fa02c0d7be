#pragma once
// The workspace's documents as the main window holds them: the in-memory
// list in document order, the selected and the open document, kept in step
// with the packages on disk by each command (open, save, create, rename,
// delete, delete all, import, export). The rules on disk and the neighbour
// selected after a delete are storage's (document_workspace). No toolkit:
// the window only asks, shows and moves the focus; tests reach it without
// a display.

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "output/document_export.h"
#include "storage/document_workspace.h"

namespace kelvaro {

class DocumentsModel {
public:
    using Document = document_workspace::Document;
    using BatchIssue = document_workspace::BatchIssue;
    using AutoConvert = document_workspace::AutoConvert;
    using Format = document_export::Format;
    using Path = std::filesystem::path;

    explicit DocumentsModel(Path workspace_dir);

    const Path& workspace_dir() const { return workspace_dir_; }
    const std::vector<Document>& documents() const { return documents_; }
    std::vector<std::string> names() const;
    bool empty() const { return documents_.empty(); }

    // The document of exactly that name, or nullptr (also for absent or empty).
    const Document* find(const std::optional<std::string>& name) const;
    // Whether a document other than `exclude` carries `name`, compared after
    // Unicode case folding (`exclude` exactly).
    bool name_exists(const std::string& name, const std::optional<std::string>& exclude = std::nullopt) const;

    const std::optional<std::string>& selected_name() const { return selected_name_; }
    void set_selected_name(std::optional<std::string> name) { selected_name_ = std::move(name); }
    const std::optional<std::string>& open_name() const { return open_name_; }
    const Document* open_document() const { return find(open_name_); }
    // The selected name when it names a document, else the first document's
    // (absent for an empty list); the selection becomes it.
    std::optional<std::string> select_preferred(const std::optional<std::string>& preferred);

    // Creates the workspace folder and reads it: the readable documents
    // replace the list, the paths of unreadable packages are returned.
    // FileSystemError when the folder cannot be created or listed.
    std::vector<Path> load();

    // Makes `name` the open and selected document and returns it; an unknown
    // name leaves nothing open and returns nullptr. Nothing is saved.
    const Document* open(const std::optional<std::string>& name);

    // The open document saved from the editors' texts. A pending document is
    // converted with `auto_convert` (a failure gives empty braille; a
    // conversion::Cancelled leaves it pending). Never throws: the in-memory
    // record is updated first, then the package written.
    struct SaveOutcome {
        bool saved = false;                         // a document was open
        std::optional<std::string> editor_braille;  // new braille for the result editor (pending only)
        std::exception_ptr conversion_failure;      // the automatic conversion's failure
        bool conversion_cancelled = false;          // the text saved, the braille still pending
        std::optional<std::string> file_error;      // the package could not be written
    };
    SaveOutcome save_open(const std::string& text, const std::string& braille, const AutoConvert& auto_convert);

    // Writes the new document's package, then adds it to the list.
    // FileSystemError leaves the list unchanged.
    void create(const Document& document);

    // Renames a document, on disk (document_workspace::rename_document) and
    // in the list; the open and selected names follow it. FileSystemError
    // leaves the old package and the list as they were.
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
        std::vector<Path> invalid;
    };
    RemoveAllOutcome remove_all();

    // Imports files ("kvz" or "txt"): readable documents whose names are not
    // taken are written to the workspace and added; the rest become issues
    // (the import issues first, then the write issues).
    struct ImportOutcome {
        std::vector<std::string> added;
        std::vector<BatchIssue> issues;
    };
    ImportOutcome import_files(const std::vector<Path>& paths, const std::string& format_key);

    // Files given to the program (`kelvaro FILE...`): a package that is
    // already a listed document of this workspace is taken as it is; other
    // packages are imported as "kvz", every other file as "txt". `documents`
    // holds the names taken and added, `issues` those of both imports.
    struct OpenFilesOutcome {
        std::vector<std::string> documents;
        std::vector<BatchIssue> issues;
    };
    OpenFilesOutcome open_files(const std::vector<Path>& paths);
    // The listed document whose package `path` is, if any.
    std::optional<std::string> listed_document_at(const Path& path) const;

    // The record to export: a pending document converted with `auto_convert`
    // for this export only; the list and the workspace do not change.
    static std::pair<Document, std::exception_ptr> prepare_for_export(const Document& document,
                                                                      const AutoConvert& auto_convert);
    // The chosen path with the format's extension: report.txt -> report.brl.
    static Path with_export_extension(const Path& chosen, Format format);

    // The files in `folder` that an export of every document would replace.
    std::vector<Path> export_conflicts(const Path& folder, Format format) const;
    // Whether a preparation's failure is the user's cancelling.
    static bool is_cancellation(const std::exception_ptr& failure);
    // Every document prepared for export, in list order, with an issue
    // ("NAME.kvz": reason) for each failed conversion; conversion::Cancelled
    // when the user cancels one (nothing is to be written then).
    std::pair<std::vector<Document>, std::vector<BatchIssue>> prepare_all_for_export(
        Format format, const AutoConvert& auto_convert) const;

    // The same, for a format's key ("brl"; see document_export::parse_format).
    static Path with_export_extension(const Path& chosen, const std::string& format_key);
    std::vector<Path> export_conflicts(const Path& folder, const std::string& format_key) const;
    std::pair<std::vector<Document>, std::vector<BatchIssue>> prepare_all_for_export(
        const std::string& format_key, const AutoConvert& auto_convert) const;

    Path package_path(const std::string& name) const;

    // One line per issue: the last part of its path, ": ", its reason.
    static std::vector<std::string> issue_lines(const std::vector<BatchIssue>& issues);

private:
    Document* find_mutable(const std::string& name);
    void sort();

    Path workspace_dir_;
    std::vector<Document> documents_;
    std::optional<std::string> selected_name_;
    std::optional<std::string> open_name_;
};

}  // namespace kelvaro
