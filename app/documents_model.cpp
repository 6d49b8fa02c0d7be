/*
 * Keeps the document list in step with the package files in the workspace folder and decides
 * whether braille is current. An entry holds a summary and, while its document is open or its last
 * write failed, the content; otherwise the content is read from the package on request. New text
 * or braille for a listed document goes through keep, which updates the entry, writes the package
 * and releases what is no longer needed. The open document's stamp and converted flag are held
 * apart from its entry, because the editors can be ahead of the package. Pointers into entries_
 * are lost when entries are added, removed or sorted.
 */
#include "app/documents_model.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/unicode_text.h"
#include "output/document_export.h"
#include "received/import.h"
#include "translation/braille_stamp.h"
#include "translation/conversion.h"

namespace kelvaro {

namespace dw = document_workspace;

namespace {

// Throws the stored exception again to learn its type, so that one not derived from std::exception
// also gets a text.
std::string exception_text(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

// The list's summary of a document in memory: its stamp kept only when
// made from its text.
dw::DocumentSummary summary_of(const dw::Document& document) {
    dw::DocumentSummary summary = dw::summarize_document(document);
    if (summary.braille_made_from && !braille_stamp::text_matches(*summary.braille_made_from, document.text))
        summary.braille_made_from.reset();
    // A stamp that is still present has now been compared with the text.
    summary.stamp_text_checked = true;
    return summary;
}

// What is written to a package: its stamp only when made from its text, so
// that a stamp stored beside a text always belongs to it (the list takes it
// on the package's word at the next start).
dw::Document with_own_stamp(dw::Document document) {
    if (document.braille_made_from && !braille_stamp::text_matches(*document.braille_made_from, document.text))
        document.braille_made_from.reset();
    return document;
}

// The cases are tried in order: both sides empty, no conversion stored yet, a stamp with the same
// settings, and Stale for the rest, which includes braille without a stamp. The text itself is not
// compared, as stamps that belong to another text are removed when a summary is made.
DocumentsModel::BrailleState summary_braille_state(const dw::DocumentSummary& summary, const std::string& fingerprint) {
    // An emptied text beside the braille of the old one is not current.
    if (summary.text_empty && summary.braille_empty) return DocumentsModel::BrailleState::Current;
    if (summary.braille_pending) return DocumentsModel::BrailleState::NotConverted;
    if (summary.braille_made_from && braille_stamp::settings_match(*summary.braille_made_from, fingerprint))
        return DocumentsModel::BrailleState::Current;
    return DocumentsModel::BrailleState::Stale;
}

// The entries in name order, compared after case folding.
template <class Entries>
void sort_by_name(Entries& entries) {
    // Each name folded once: with thousands of documents, folding both
    // names at every comparison made each addition slow.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(entries.size());
    // Each key carries the index of its entry, so the sort moves small pairs and each entry is
    // moved once, afterwards.
    for (std::size_t i = 0; i < entries.size(); ++i) keys.emplace_back(text::case_fold(entries[i].summary.name), i);
    // Names that fold to the same key are ordered by their exact spelling, and "b", "A", "C"
    // become "A", "b", "C". The comparison reads the entries, so they must not be moved until the
    // sort has ended.
    std::stable_sort(keys.begin(), keys.end(), [&entries](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : entries[a.second].summary.name < entries[b.second].summary.name;
    });
    Entries sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
}

std::filesystem::path package_path(const std::filesystem::path& workspace_dir, const std::string& name) {
    return dw::document_package_path_for_name(name, workspace_dir);
}

// Drops the content of an entry whose document is neither open nor unsaved.
template <class Entry>
void release(Entry& entry, const std::optional<std::string>& open_name) {
    // Unsaved content has to stay, because the package does not hold that change yet.
    if (!entry.unsaved && entry.summary.name != open_name) entry.content.reset();
}

}  // namespace

DocumentsModel::DocumentsModel(Path workspace_dir) : workspace_dir_(std::move(workspace_dir)) {}

std::vector<std::string> DocumentsModel::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.summary.name);
    return out;
}

// Compares the exact spelling; name_exists is the one that ignores case. An absent or empty name
// finds nothing.
const DocumentsModel::Entry* DocumentsModel::find_entry(const std::optional<std::string>& name) const {
    if (!name || name->empty()) return nullptr;
    for (const auto& e : entries_)
        if (e.summary.name == *name) return &e;
    return nullptr;
}

DocumentsModel::Entry* DocumentsModel::find_entry(const std::optional<std::string>& name) {
    // The const version does the search. Casting const away is allowed, as this overload is called
    // on a model that is not const.
    return const_cast<Entry*>(std::as_const(*this).find_entry(name));
}

bool DocumentsModel::contains(const std::optional<std::string>& name) const { return find_entry(name) != nullptr; }

const DocumentsModel::Summary* DocumentsModel::summary(const std::optional<std::string>& name) const {
    const Entry* entry = find_entry(name);
    return entry ? &entry->summary : nullptr;
}

// Content in memory comes before the package, so callers get an unsaved change and not the older
// file. Reading a package can throw, and the exception goes on to the caller.
DocumentsModel::Document DocumentsModel::content_of(const Entry& entry) const {
    if (entry.content) return *entry.content;
    return dw::load_document_package(package_path(workspace_dir_, entry.summary.name));
}

std::optional<DocumentsModel::Document> DocumentsModel::document(const std::optional<std::string>& name) const {
    const Entry* entry = find_entry(name);
    if (!entry) return std::nullopt;
    return content_of(*entry);
}

// Does not read from the disk: open places the content in the entry, and release leaves it there
// while open_name_ names the document.
const DocumentsModel::Document* DocumentsModel::open_document() const {
    const Entry* entry = find_entry(open_name_);
    return entry && entry->content ? &*entry->content : nullptr;
}

// `exclude` leaves out one document, for example the one being renamed, so that "Letter" can
// become "letter" without clashing with itself.
bool DocumentsModel::name_exists(const std::string& name, const std::optional<std::string>& exclude) const {
    const std::string folded = text::case_fold(name);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return (!exclude || e.summary.name != *exclude) && text::case_fold(e.summary.name) == folded;
    });
}

// Leaves a selection whenever there are documents. contains is false for an absent name, so
// `*preferred` is read just when it holds one.
std::optional<std::string> DocumentsModel::select_preferred(const std::optional<std::string>& preferred) {
    if (entries_.empty())
        selected_name_.reset();
    else
        selected_name_ = contains(preferred) ? *preferred : entries_.front().summary.name;
    return selected_name_;
}

// The order matters. The entry is updated and marked unsaved before the write, so if
// save_document_package throws, the flag stays set and the new content remains in memory. After a
// successful write the flag is cleared, and release drops the content unless the document is open.
void DocumentsModel::keep(Entry& entry, Document document) {
    // Made before `document` is moved away in the next statement.
    entry.summary = summary_of(document);
    entry.content = with_own_stamp(std::move(document));
    entry.unsaved = true;
    dw::save_document_package(package_path(workspace_dir_, entry.content->name), *entry.content);
    entry.unsaved = false;
    release(entry, open_name_);
}

// Replaces the entries with what the folder holds now; content kept in memory goes with the old
// entries. The open and selected names survive if they are still listed.
std::vector<DocumentsModel::InvalidPackage> DocumentsModel::load() {
    workspace_dir_ = dw::ensure_workspace_directory(workspace_dir_);
    auto [listed, invalid] = dw::list_workspace_documents(workspace_dir_);
    entries_.clear();
    entries_.reserve(listed.size());
    for (auto& summary : listed) {
        // A package from an older version does not say which text its stamp
        // was made from: read the text once to know.
        if (summary.braille_made_from && !summary.stamp_text_checked) {
            // Caught for each package on its own, so that one unreadable file does not keep the
            // others from being listed.
            try {
                summary = summary_of(dw::load_document_package(package_path(workspace_dir_, summary.name)));
            } catch (const std::exception&) {
                // Said when the document is opened; until then, not current.
                summary.braille_made_from.reset();
            }
        }
        // Listed without content, which is read from the package when it is first needed.
        entries_.push_back({std::move(summary), std::nullopt, false});
    }
    // In the document order already.
    if (!contains(open_name_)) open_name_.reset();
    if (!contains(selected_name_)) selected_name_.reset();
    return std::move(invalid);
}

// An unlisted name closes the open document. For a listed one the content is read before anything
// changes, so a package that cannot be read leaves the previous document open.
const DocumentsModel::Document* DocumentsModel::open(const std::optional<std::string>& name) {
    const Entry* entry = find_entry(name);
    if (!entry) {
        open_name_.reset();
        return nullptr;
    }
    return open(content_of(*entry));
}

const DocumentsModel::Document* DocumentsModel::open(Document content) {
    Entry* entry = find_entry(content.name);
    if (!entry) {
        open_name_.reset();
        return nullptr;
    }
    // The new name is set before the previous document is released, because release keeps the
    // content of the document that open_name_ names.
    const std::optional<std::string> previous = std::exchange(open_name_, content.name);
    // Opening the same document again releases nothing.
    if (Entry* before = find_entry(previous); before && before != entry) release(*before, open_name_);
    // Unsaved content is newer than the package, so it stays and the content passed in is ignored.
    if (!entry->unsaved) entry->content = std::move(content);
    const Document& document = *entry->content;
    selected_name_ = document.name;
    // A stamp made from another text (an older save, an outside edit) says nothing.
    open_stamp_.reset();
    if (document.braille_made_from && braille_stamp::text_matches(*document.braille_made_from, document.text))
        open_stamp_ = document.braille_made_from;
    // Starts as false with each opening: a document without stored braille counts as not converted
    // until a conversion is noted or a snapshot is restored.
    open_converted_ = false;
    return &document;
}

DocumentsModel::BrailleState DocumentsModel::braille_state(const std::string& name,
                                                           const std::string& fingerprint) const {
    const Entry* entry = find_entry(name);
    // An unlisted name gives Current, so it leads to no question and no conversion.
    return entry ? summary_braille_state(entry->summary, fingerprint) : BrailleState::Current;
}

DocumentsModel::BrailleState DocumentsModel::open_braille_state(const std::string& fingerprint,
                                                                const EditorTexts& editors) const {
    // Nothing to make, and nothing that an export could give wrongly.
    if (editors.text_empty && editors.braille_empty) return BrailleState::Current;
    const Document* open = open_document();
    // Applies until a conversion is noted; with open_converted_ set, missing stored braille no
    // longer decides and the stamp below does.
    if (open && !open->braille && !open_converted_ && !editors.text_empty) return BrailleState::NotConverted;
    // The text is read (and its digest made) only when the rest matches.
    if (open_stamp_ && braille_stamp::settings_match(*open_stamp_, fingerprint) && editors.text &&
        braille_stamp::text_matches(*open_stamp_, editors.text()))
        return BrailleState::Current;
    return BrailleState::Stale;
}

// Changes just the state held for the open document; the package gets the stamp with the next
// save.
void DocumentsModel::note_open_converted(std::string stamp) {
    // An empty stamp: converted, but not from the text the editors hold now.
    open_stamp_ = stamp.empty() ? std::nullopt : std::optional(std::move(stamp));
    open_converted_ = true;
}

// Without a stamp the restored braille counts as Stale but not as NotConverted, so save_open does
// not replace it with a new conversion.
void DocumentsModel::note_open_restored(std::optional<std::string> stamp) {
    open_stamp_ = std::move(stamp);
    // A snapshot's braille is the user's, whatever it is.
    open_converted_ = true;
}

void DocumentsModel::store_conversion(const std::string& name, const Converted& converted) {
    Entry* entry = find_entry(name);
    if (!entry) return;
    Document document = content_of(*entry);
    document.braille = converted.braille;
    document.braille_made_from = converted.stamp;
    // Noted before keep, which may throw: the braille editor may already show this braille, and
    // its stamp has to go with it even when the package could not be written.
    if (open_name_ == name) note_open_converted(converted.stamp);
    keep(*entry, std::move(document));
}

// Stores the editors' text and braille in the open document. If the document has no braille yet,
// it is converted on the way and the result is handed back in editor_braille for the editor to
// show. With no document open, nothing is written and the outcome keeps its defaults.
DocumentsModel::SaveOutcome DocumentsModel::save_open(const std::string& text, const std::string& braille,
                                                      const Convert& convert) {
    SaveOutcome outcome;
    Entry* entry = find_entry(open_name_);
    const Document* open = open_document();
    if (!entry || !open) return outcome;
    // Says that there was a document to save; a write that failed is told by file_error.
    outcome.saved = true;
    // Converted since it was opened: not pending, whatever the package says.
    const bool pending = !open->braille && !open_converted_;
    // If the text was edited after the conversion, this stamp no longer fits and keep writes the
    // package without it. open_stamp_ itself stays, so undoing the edit makes the braille Current
    // again.
    Document prepared{open->name, text, braille, open_stamp_};
    if (pending) {
        try {
            // Empty text is not sent to the converter: it gets empty braille and no stamp, and
            // with both sides empty the state is Current.
            Converted converted = text.empty() ? Converted{} : convert(text);
            prepared.braille = converted.braille;
            prepared.braille_made_from = converted.stamp.empty() ? std::nullopt : std::optional(converted.stamp);
            outcome.editor_braille = converted.braille;
            open_stamp_ = prepared.braille_made_from;
            open_converted_ = true;
        } catch (const conversion::Cancelled&) {
            // Left absent and not empty, so the document is still pending and the next save tries
            // the conversion again.
            prepared.braille.reset();
            outcome.conversion_cancelled = true;
        } catch (...) {
            // A failed conversion is stored as empty braille without a stamp. The document is then
            // no longer pending and shows as Stale, so later saves do not repeat the failing
            // conversion.
            prepared.braille = std::string();
            prepared.braille_made_from.reset();
            outcome.editor_braille = std::string();
            outcome.conversion_failure = std::current_exception();
            open_converted_ = true;
        }
    }
    try {
        keep(*entry, std::move(prepared));
    } catch (const std::exception& e) {
        // Reported and not thrown; keep has left the new text and braille in the entry as unsaved
        // content.
        outcome.file_error = e.what();
    }
    return outcome;
}

// The package is written before the entry is added, so a failed write leaves the list as it was.
// The name is not checked for duplicates here, so that has to happen before the call.
void DocumentsModel::create(const Document& document) {
    dw::save_document_package(package_path(workspace_dir_, document.name), with_own_stamp(document));
    entries_.push_back({summary_of(document), std::nullopt, false});
    sort_by_name(entries_);
}

void DocumentsModel::rename(const std::string& old_name, const std::string& new_name) {
    Entry* entry = find_entry(old_name);
    if (!entry || old_name == new_name) return;
    // Runs before the entry is touched: if it throws, the document stays listed under its old
    // name. It is given the content from memory when there is any, so an unsaved change goes
    // along.
    Document renamed = dw::rename_document(with_own_stamp(content_of(*entry)), new_name, workspace_dir_);
    entry->summary = summary_of(renamed);
    entry->unsaved = false;
    if (entry->content) entry->content = std::move(renamed);
    // The open name has to follow before release runs. The entry already has its new name, so with
    // the old one in open_name_ the open document would lose its content.
    if (open_name_ == old_name) open_name_ = new_name;
    if (selected_name_ == old_name) selected_name_ = new_name;
    release(*entry, open_name_);
    // Comes last, because sorting replaces the storage that `entry` points into.
    sort_by_name(entries_);
}

std::optional<std::string> DocumentsModel::remove(const std::string& name) {
    if (!contains(name)) return selected_name_;
    // Chosen while the removed name is still among the names, so that its place in the order is
    // known.
    std::optional<std::string> next = dw::choose_selection_after_delete(names(), name);
    // The file goes first: if this throws, the entry, the open document and the selection stay as
    // they were.
    file_io::remove_file(package_path(workspace_dir_, name));
    entries_.erase(
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.summary.name == name; }));
    if (open_name_ == name) open_name_.reset();
    selected_name_ = next;
    return next;
}

DocumentsModel::RemoveAllOutcome DocumentsModel::remove_all() {
    RemoveAllOutcome outcome;
    // Stops at the first file that cannot be removed. With three packages and a failure at the
    // second, the first is already gone, so the list is read from the disk again below and shows
    // the other two.
    for (const auto& e : entries_) {
        try {
            file_io::remove_file(package_path(workspace_dir_, e.summary.name));
        } catch (const std::exception& e) {
            outcome.error = e.what();
            break;
        }
    }
    if (!outcome.error) {
        entries_.clear();
        selected_name_.reset();
        open_name_.reset();
        return outcome;
    }
    // load keeps these names when they are still listed, so they are cleared first and nothing is
    // open or selected afterwards.
    open_name_.reset();
    selected_name_.reset();
    try {
        outcome.invalid = load();
    } catch (const std::exception&) {
        // If the folder cannot be read either, the list is left empty.
        entries_.clear();
    }
    return outcome;
}

DocumentsModel::ImportOutcome DocumentsModel::import_files(const std::vector<Path>& paths, ImportSource source,
                                                           const std::map<Path, std::string>& encodings) {
    const std::vector<std::string> current = names();
    // The importers are given the names in use, as the entries added below are not checked for
    // duplicates again.
    const std::set<std::string> taken(current.begin(), current.end());
    auto [loaded, issues] = source == ImportSource::Packages ? dw::import_packages(paths, taken)
                                                             : received::import_files(paths, taken, encodings);
    ImportOutcome outcome;
    std::vector<BatchIssue> write_issues;
    for (auto& d : loaded) {
        const Path path = package_path(workspace_dir_, d.name);
        try {
            dw::save_document_package(path, with_own_stamp(d));
        } catch (const std::exception& e) {
            // A package that cannot be written does not stop the others; its issue is listed after
            // those of the importer.
            write_issues.push_back({path, e.what()});
            continue;
        }
        outcome.added.push_back(d.name);
        entries_.push_back({summary_of(d), std::nullopt, false});
    }
    // Sorted once after the loop. `added` keeps the order of the import, while the list is in name
    // order.
    sort_by_name(entries_);
    outcome.issues = std::move(issues);
    outcome.issues.insert(outcome.issues.end(), write_issues.begin(), write_issues.end());
    return outcome;
}

DocumentsModel::OpenFilesOutcome DocumentsModel::open_files(const std::vector<Path>& paths) {
    OpenFilesOutcome outcome;
    std::vector<Path> packages;
    std::vector<Path> texts;
    for (const auto& p : paths) {
        // The extension is compared after case folding. A package that is already listed goes into
        // the result under its own name and is not imported a second time.
        if (text::case_fold(file_io::path_to_utf8(p.extension())) != dw::KVZ_EXTENSION) {
            texts.push_back(p);
        } else if (auto name = listed_document_at(p)) {
            outcome.documents.push_back(std::move(*name));
        } else {
            packages.push_back(p);
        }
    }
    // The result does not follow the order of `paths`: listed documents come first, then imported
    // packages, then received files. import_files reads the names anew on each call, so the second
    // round also knows the names added by the first.
    for (auto [files, source] :
         {std::pair{&packages, ImportSource::Packages}, std::pair{&texts, ImportSource::ReceivedFiles}}) {
        if (files->empty()) continue;
        ImportOutcome imported = import_files(*files, source);
        outcome.documents.insert(outcome.documents.end(), imported.added.begin(), imported.added.end());
        outcome.issues.insert(outcome.issues.end(), imported.issues.begin(), imported.issues.end());
    }
    return outcome;
}

std::optional<std::string> DocumentsModel::listed_document_at(const Path& path) const {
    std::error_code ec;
    const Path absolute = std::filesystem::absolute(path, ec);
    // equivalent compares the files themselves and not the spelling of their paths, so a relative
    // path or a link to the folder is recognised. On an error it returns false, and the file
    // counts as not listed.
    if (ec || !std::filesystem::equivalent(absolute.parent_path(), workspace_dir_, ec)) return std::nullopt;
    for (const auto& e : entries_)
        if (std::filesystem::equivalent(package_path(workspace_dir_, e.summary.name), absolute, ec))
            return e.summary.name;
    return std::nullopt;
}

std::vector<DocumentsModel::Path> DocumentsModel::export_conflicts(const Path& folder, Format format) const {
    std::vector<Path> conflicts;
    for (const auto& e : entries_) {
        const Path p = document_export::path_in_folder(folder, e.summary.name, format);
        if (file_io::entry_exists(p)) conflicts.push_back(p);
    }
    return conflicts;
}

// Judges the stored summaries, for the open document too, so the editors must be saved before the
// answer covers their latest text.
std::vector<std::string> DocumentsModel::names_in_state(BrailleState state, const std::string& fingerprint) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (summary_braille_state(e.summary, fingerprint) == state) out.push_back(e.summary.name);
    return out;
}

// Collects the documents in list order, converting and storing those named in `to_convert`. One
// that cannot be read or converted becomes an issue and is left out; one whose package cannot be
// written becomes an issue but is still prepared. A cancel leaves at once, and braille kept for
// earlier documents stays.
std::pair<std::vector<DocumentsModel::Document>, std::vector<DocumentsModel::BatchIssue>>
DocumentsModel::prepare_all_for_export(Format format, const std::vector<std::string>& to_convert,
                                       const Convert& convert, const Converting& converting) {
    std::vector<Document> prepared;
    std::vector<BatchIssue> issues;
    const std::set<std::string> wanted(to_convert.begin(), to_convert.end());
    std::size_t number = 0;
    for (const std::string& name : names()) {
        const Path issue_path = file_io::path_from_utf8(name + document_export::extension_for(format));
        // Found for each name, as the names come from the list and the loop itself neither adds
        // nor removes entries.
        Entry* entry = find_entry(name);
        std::optional<Document> document;
        try {
            document = content_of(*entry);
        } catch (const std::exception& e) {
            issues.push_back({package_path(workspace_dir_, name), e.what()});
            continue;
        }
        if (wanted.contains(name)) {
            // Counts the conversions and not the documents: with 10 documents of which 3 are to be
            // converted, the notes run from 1 of 3 to 3 of 3 if each can be read.
            if (converting) converting(name, ++number, wanted.size());
            Converted converted;
            try {
                converted = convert(document->text);
            } catch (const conversion::Cancelled&) {
                // Needs its own handler, as the one below would record the cancel as an issue and
                // go on with the next document.
                throw;
            } catch (...) {
                issues.push_back({issue_path, exception_text(std::current_exception())});
                continue;
            }
            document->braille = converted.braille;
            document->braille_made_from = converted.stamp;
            // Comes before keep, so that the open document's stamp belongs to the new braille even
            // if the write fails.
            if (open_name_ == name) note_open_converted(converted.stamp);
            try {
                // Passes a copy, because `document` is still needed for the export.
                keep(*entry, *document);
            } catch (const std::exception& e) {
                // The export still has the new braille; the workspace keeps the old.
                issues.push_back({package_path(workspace_dir_, name), e.what()});
            }
        }
        // Never an empty braille file for a text.
        if (!document->braille && !document->text.empty()) continue;
        prepared.push_back(std::move(*document));
    }
    return {std::move(prepared), std::move(issues)};
}

// Takes the same steps as summary_braille_state, but on a whole document. No summary has checked
// the stamp here, so it is compared with the text as well as with the settings.
DocumentsModel::BrailleState stored_braille_state(const dw::Document& document, const std::string& fingerprint) {
    if (document.text.empty() && document.braille.value_or("").empty()) return DocumentsModel::BrailleState::Current;
    if (!document.braille) return DocumentsModel::BrailleState::NotConverted;
    if (document.braille_made_from && braille_stamp::matches(*document.braille_made_from, document.text, fingerprint))
        return DocumentsModel::BrailleState::Current;
    return DocumentsModel::BrailleState::Stale;
}

// With ".brl" as the target, "letter.BRL" stays as it was typed, while "letter.txt" and "letter"
// both become "letter.brl". Only the chosen extension is folded, so the target has to be in folded
// form already.
std::filesystem::path with_export_extension(const std::filesystem::path& chosen, document_export::Format format) {
    const std::string target = document_export::extension_for(format);
    if (text::case_fold(file_io::path_to_utf8(chosen.extension())) == target) return chosen;
    std::filesystem::path result = chosen;
    result.replace_extension(file_io::path_from_utf8(target));
    return result;
}

std::vector<std::string> issue_lines(const std::vector<dw::BatchIssue>& issues,
                                     const std::function<std::string(const Message&)>& translate) {
    std::vector<std::string> lines;
    lines.reserve(issues.size());
    // Uses the translated Message when the issue has one and a translate function was given,
    // otherwise the plain reason. An issue at "/docs/a.txt" with the reason "Empty" gives "a.txt:
    // Empty".
    for (const auto& issue : issues)
        lines.push_back(file_io::path_to_utf8(issue.path.filename()) + ": " +
                        (issue.message && translate ? translate(*issue.message) : issue.reason));
    return lines;
}

}  // namespace kelvaro
