// The document commands' rules, without a window.
#include "app/documents_model.h"

#include <stdexcept>

#include <gtest/gtest.h>
#include <zip.h>

#include "base/errors.h"
#include "output/document_export.h"
#include "tests/test_support.h"
#include "translation/braille_stamp.h"
#include "translation/conversion.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using Document = document_workspace::Document;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

// A package with exactly these entries, as another program (or an older
// version) might have written it.
void make_zip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    // Writes the archive with libzip directly and not through the program's own save, so a test
    // can produce packages that the program would not write itself.
    fs::create_directories(path.parent_path());
    int err = 0;
    // ZIP_TRUNCATE drops what an existing archive held, so the result has no entries but the given
    // ones.
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    // With 0 as its last argument zip_source_buffer takes no ownership, and libzip reads the data
    // only in zip_close. The strings in `entries` must therefore live until then, which the
    // reference parameter ensures. An entry name given twice would make zip_file_add fail.
    for (const auto& [name, content] : entries)
        ASSERT_GE(zip_file_add(za, name.c_str(), zip_source_buffer(za, content.data(), content.size(), 0), 0), 0);
    ASSERT_EQ(zip_close(za), 0);
}

// The documents go through real packages in a temporary folder, while the conversion is replaced
// by functions whose result is easy to foresee. Tests that run several rounds clear `ws` between
// them, since with() adds to what is there.
class Documents : public ::testing::Test {
protected:
    // A workspace holding these documents, loaded.
    DocumentsModel with(const std::vector<Document>& documents) {
        // The packages are saved first and a new model then loads them, so a test starts as the
        // program does, with documents that have not been opened.
        for (const auto& d : documents) document_workspace::save_document_package(ws / (d.name + ".kvz"), d);
        DocumentsModel model(ws);
        EXPECT_TRUE(model.load().empty());
        return model;
    }
    // Lists whatever is in the folder, not just packages, so a leftover temporary file would show
    // up too. The names are sorted because directory_iterator gives them in no fixed order.
    std::vector<std::string> packages() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(ws)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Something that cannot be replaced or removed as a file, even by root:
    // a folder with a file in it, where a package would be.
    void block(const std::string& file_name) {
        // The file has to go first, as a folder cannot be made under a name that is in use.
        // Writing "x" inside keeps the folder from being empty, and a folder with content can be
        // neither removed like a file nor replaced by one.
        fs::remove(ws / file_name);
        write_file(ws / file_name / "x", "x");
    }

    TempDir tmp;
    // Initialised from `tmp`, so it has to be declared after it.
    fs::path ws = tmp / "workspace";
    // The conversion settings' fingerprint in these tests.
    static constexpr const char* FP = "0123456789abcdef";
    // A stamp joins a text with a settings fingerprint. Passing another `fp` gives the stamp of
    // braille made from the same text under different settings.
    static std::string stamp(const std::string& text, const std::string& fp = FP) {
        return braille_stamp::make(text, fp);
    }
    // Counts the calls of `convert`, so a test can prove that no conversion took place.
    int conversions = 0;
    // "abc" becomes "<abc>" with the stamp of "abc". The angle brackets tell a fresh conversion
    // from the braille a test put in, and the captured `this` ties the function to this fixture.
    DocumentsModel::Convert convert = [this](const std::string& text) {
        ++conversions;
        return DocumentsModel::Converted{"<" + text + ">", stamp(text)};
    };
    // An ordinary exception stands for a conversion that failed. A cancelled one throws
    // conversion::Cancelled instead, and the model treats the two differently.
    DocumentsModel::Convert failing = [](const std::string&) -> DocumentsModel::Converted {
        throw std::runtime_error("Please select a translation table first.");
    };
};

TEST_F(Documents, NamesAreTakenWithoutRegardToCase) {
    const auto model = with({{"new", "", ""}, {"Alpha", "", ""}});
    EXPECT_TRUE(model.name_exists("New"));
    EXPECT_TRUE(model.name_exists("ALPHA"));
    // The second argument is a document to leave out of the comparison. Without it, a document
    // would block its own change of case.
    EXPECT_FALSE(model.name_exists("ALPHA", "Alpha"));  // renaming it to another case
    EXPECT_FALSE(model.name_exists("beta"));
}

TEST_F(Documents, DeleteSelectsTheNeighbour) {
    struct Case {
        std::string deleted;
        // The name to select next. Of a, b, c, the one before the deleted document is taken, and
        // for the first one, a, the one after it.
        std::optional<std::string> next;
    } cases[] = {{"a", "b"}, {"b", "a"}, {"c", "b"}};
    for (const auto& c : cases) {
        // with() does not empty the workspace, so the remaining packages of the previous round
        // would be loaded as well.
        fs::remove_all(ws);
        auto model = with({{"a", "", ""}, {"b", "", ""}, {"c", "", ""}});
        model.open(c.deleted);
        // remove() only names the neighbour and does not open it. That is why open_name() is empty
        // afterwards and the caller has to open the returned document.
        EXPECT_EQ(model.remove(c.deleted), c.next) << c.deleted;
        EXPECT_FALSE(model.open_name()) << "the open document is gone";
        EXPECT_EQ(model.size(), 2u);
        EXPECT_FALSE(fs::exists(ws / (c.deleted + ".kvz")));
    }
    fs::remove_all(ws);
    auto only = with({{"only", "", ""}});
    // With no neighbour left there is nothing to select, and the result is nullopt.
    EXPECT_EQ(only.remove("only"), std::nullopt);
    EXPECT_TRUE(only.empty());
}

TEST_F(Documents, DeleteAllEmptiesTheWorkspace) {
    auto model = with({{"a", "", ""}, {"b", "", ""}});
    model.open("a");
    const auto outcome = model.remove_all();
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(model.empty());
    EXPECT_FALSE(model.open_name());
    // packages() reads the folder, so this also shows that the workspace folder itself is still
    // there.
    EXPECT_TRUE(packages().empty());
}

TEST_F(Documents, RenameOfTheOpenDocumentKeepsItOpen) {
    auto model = with({{"a", "text", "⠁"}, {"b", "", ""}});
    model.open("a");
    model.rename("a", "z");
    EXPECT_EQ(model.open_name(), "z");
    // The list is sorted by name, so the renamed document moves from before b to after it.
    EXPECT_EQ(model.names(), (std::vector<std::string>{"b", "z"}));
    EXPECT_EQ(packages(), (std::vector<std::string>{"b.kvz", "z.kvz"}));
    EXPECT_EQ(document_workspace::load_document_package(ws / "z.kvz"), (Document{"z", "text", "⠁"}));
}

TEST_F(Documents, CaseOnlyRenameLeavesOnePackageWithTheNewName) {
    auto model = with({{"report", "text", std::nullopt}});
    // Where the file system ignores case, both names mean the same file. Writing the new package
    // and then removing the old one, as in other renames, would delete the document there.
    model.rename("report", "Report");
    EXPECT_EQ(packages(), std::vector<std::string>{"Report.kvz"});
    // File name, entry names and document name all carry the new case; a
    // pending document stays pending.
    EXPECT_EQ(document_workspace::load_document_package(ws / "Report.kvz"), (Document{"Report", "text", std::nullopt}));
    EXPECT_EQ(model.names(), std::vector<std::string>{"Report"});
}

TEST_F(Documents, PendingDocumentIsConvertedOnSave) {
    // nullopt as braille means not converted yet, which is different from an empty string.
    auto model = with({{"new", "", std::nullopt}});
    model.open("new");
    auto outcome = model.save_open("abc", "ignored", convert);
    // editor_braille is set when the window has to show another braille than it passed in. The
    // pending document was converted, so the passed "ignored" was not used.
    EXPECT_EQ(outcome.editor_braille, "<abc>");
    EXPECT_FALSE(outcome.conversion_failure);
    // The stamp is stored with the braille, so a later start can tell what it was made from.
    EXPECT_EQ(document_workspace::load_document_package(ws / "new.kvz"),
              (Document{"new", "abc", "<abc>", stamp("abc")}));
    // Not pending any more: the editor's braille is saved as it is.
    outcome = model.save_open("abc", "edited", convert);
    // Empty means the result editor already shows what was saved.
    EXPECT_FALSE(outcome.editor_braille);
    EXPECT_EQ(model.open_document()->braille, "edited");
}

TEST_F(Documents, FailedConversionSavesEmptyBraille) {
    auto model = with({{"new", "x", std::nullopt}});
    model.open("new");
    const auto outcome = model.save_open("x", "", failing);
    ASSERT_TRUE(outcome.conversion_failure);
    // Set, but to an empty string: the editor is to be cleared. This differs from nullopt, which
    // would leave it as it is.
    EXPECT_EQ(outcome.editor_braille, "");
    // A failed conversion does not stop the save. The two errors are reported apart, so the window
    // can say which one happened.
    EXPECT_FALSE(outcome.file_error);
    // An empty string and not nullopt, so the document is no longer pending after the failure.
    EXPECT_EQ(model.open_document()->braille, "");
}

TEST_F(Documents, CancelledConversionSavesTheTextAndLeavesItPending) {
    auto model = with({{"new", "", std::nullopt}});
    model.open("new");
    // The conversion throws at once, as if the user had cancelled it. save_open catches this and
    // reports it in the outcome, so the text is still saved.
    const auto outcome = model.save_open(
        "typed", "", [](const std::string&) -> DocumentsModel::Converted { throw conversion::Cancelled(); });
    EXPECT_TRUE(outcome.conversion_cancelled);
    EXPECT_FALSE(outcome.conversion_failure);
    EXPECT_FALSE(outcome.editor_braille) << "the result editor keeps what it shows";
    // The package and the document in memory must agree: the new text is in both, and the braille
    // is still nullopt, so the next save point can try again.
    EXPECT_EQ(document_workspace::load_document_package(ws / "new.kvz"), (Document{"new", "typed", std::nullopt}));
    EXPECT_EQ(*model.open_document(), (Document{"new", "typed", std::nullopt}));
}

// What the editors hold, as the window gives it.
DocumentsModel::EditorTexts editors(const std::string& text, bool braille_empty = false) {
    // The text is handed over as a function and the two emptiness flags as plain values, so the
    // state can be judged by emptiness without fetching the text. The lambda holds its own copy
    // and can be called after this function has returned.
    return {[text] { return text; }, text.empty(), braille_empty};
}

TEST_F(Documents, BrailleIsCurrentOnlyForItsTextAndSettings) {
    using State = DocumentsModel::BrailleState;
    // A document is Current when its stamp matches both its text and the fingerprint asked about.
    // Braille without a usable stamp counts as Stale and not as NotConverted, since there is
    // something to show, but nothing is known of its origin.
    const struct Case {
        Document document;
        State state;
    } cases[] = {
        {{"a", "", std::nullopt}, State::Current},     // nothing to make
        {{"a", "", "x", stamp("abc")}, State::Stale},  // the text deleted, its old braille kept
        {{"a", "abc", std::nullopt}, State::NotConverted},
        {{"a", "abc", "x", stamp("abc")}, State::Current},
        {{"a", "abc", "x", stamp("abc", "fedcba9876543210")}, State::Stale},  // other settings
        {{"a", "abd", "x", stamp("abc")}, State::Stale},                      // other text
        {{"a", "abc", "x"}, State::Stale},                                    // not known
        {{"a", "abc", "x", "not a stamp"}, State::Stale},
    };
    for (const auto& c : cases) EXPECT_EQ(stored_braille_state(c.document, FP), c.state) << c.document.text;
}

// After Convert the result is the user's: a save point keeps it and does
// not convert a second time, even for a document that was pending.
TEST_F(Documents, ConvertedDocumentIsNotConvertedAgainAtTheSavePoint) {
    using State = DocumentsModel::BrailleState;
    auto model = with({{"imported", "abc", std::nullopt}, {"other", "", ""}});
    model.open("imported");
    // Pending and with an empty result editor, so there is text but nothing made from it yet.
    EXPECT_EQ(model.open_braille_state(FP, editors("abc", true)), State::NotConverted);
    // Tells the model which text and settings the braille in the editor comes from. It has to come
    // before the save: with the document still pending, save_open would convert it and replace the
    // user's result.
    model.note_open_converted(stamp("abc"));
    EXPECT_EQ(model.open_braille_state(FP, editors("abc")), State::Current);
    EXPECT_EQ(model.open_braille_state("fedcba9876543210", editors("abc")), State::Stale) << "the settings changed";
    // The braille passed differs from what `convert` would give, "<abc>", so a second conversion
    // would show in the saved package as well as in the counter.
    const auto outcome = model.save_open("abc", "ASCII result", convert);
    EXPECT_EQ(conversions, 0);
    EXPECT_FALSE(outcome.editor_braille);
    const Document saved = document_workspace::load_document_package(ws / "imported.kvz");
    // The stamp noted after Convert is saved with the braille, although save_open made neither of
    // them.
    EXPECT_EQ(saved, (Document{"imported", "abc", "ASCII result", stamp("abc")}));
    EXPECT_EQ(stored_braille_state(saved, FP), State::Current) << "also after a restart";

    // The state is that of the text in the editors: an edit makes it stale,
    // undoing back to the converted text current again; deleting the whole
    // text leaves the old braille, which is not current either.
    const struct {
        const char* text;
        bool braille_empty;
        State state;
    } edits[] = {
        {"abd", false, State::Stale},
        {"abc", false, State::Current},
        {"", false, State::Stale},
        {"", true, State::Current},
    };
    // No row changes the model: the state is worked out anew from the given texts and the noted
    // stamp. That is why "abc" is Current again after "abd" was Stale.
    for (const auto& e : edits)
        EXPECT_EQ(model.open_braille_state(FP, editors(e.text, e.braille_empty)), e.state) << e.text;
    // So in the package saved next.
    (void)model.save_open("abd", "ASCII result", convert);
    EXPECT_EQ(conversions, 0);
    // The package now holds the text "abd" with a stamp made from "abc", and these do not match.
    EXPECT_EQ(stored_braille_state(document_workspace::load_document_package(ws / "imported.kvz"), FP), State::Stale);
    // Opening another document and coming back makes the model take the state from the package
    // again instead of from what it noted during the edits.
    model.open("other");
    model.open("imported");
    EXPECT_EQ(model.open_braille_state(FP, editors("abd")), State::Stale);
}

TEST_F(Documents, ExportAllConvertsWhatItIsToldAndNeverWritesEmptyBrailleForText) {
    // Four cases in one list: a and c have text but no braille, b has braille without a stamp, and
    // d has no text, so there is nothing to convert in it.
    auto model = with({{"a", "x", std::nullopt}, {"b", "y", "⠃"}, {"c", "z", std::nullopt}, {"d", "", std::nullopt}});
    fs::create_directories(tmp / "out");
    EXPECT_TRUE(model.export_conflicts(tmp / "out", document_export::Format::Brl).empty());
    // A conflict is a target file that exists already. Only b.brl does, and for the other format
    // the same folder has none.
    write_file(tmp / "out" / "b.brl", "old");
    EXPECT_EQ(model.export_conflicts(tmp / "out", document_export::Format::Brl),
              std::vector<fs::path>{tmp / "out" / "b.brl"});
    EXPECT_TRUE(model.export_conflicts(tmp / "out", document_export::Format::Kvz).empty());
    // d is pending too but has no text, so it counts as Current and is not named here.
    EXPECT_EQ(model.names_in_state(DocumentsModel::BrailleState::NotConverted, FP),
              (std::vector<std::string>{"a", "c"}));

    // a fails, b is converted, c is not asked for.
    const DocumentsModel::Convert some = [&](const std::string& text) {
        // Fails for the text of a and succeeds for any other.
        return text == "x" ? failing(text) : convert(text);
    };
    const auto [prepared, issues] = model.prepare_all_for_export(document_export::Format::Brl, {"a", "b"}, some);
    EXPECT_EQ(read_file(tmp / "out" / "b.brl"), "old") << "nothing is written while preparing";
    // a is left out because it failed, and c because it has text but no braille and was not to be
    // converted. What remains is b and d.
    ASSERT_EQ(prepared.size(), 2u);
    // b had the braille "⠃" already. Being named in the call is what gets it converted again.
    EXPECT_EQ(prepared[0], (Document{"b", "y", "<y>", stamp("y")}));
    // An empty result is right for d, since its text is empty as well.
    EXPECT_EQ(prepared[1].name, "d");
    // c gives no issue, as leaving it out was the caller's choice. The line names the file that
    // would have been written, with the extension of the chosen format.
    EXPECT_EQ(issue_lines(issues), std::vector<std::string>{"a.brl: Please select a translation table first."});
    EXPECT_EQ(document_workspace::load_document_package(ws / "b.kvz").braille, "<y>") << "the conversion is kept";
}

TEST_F(Documents, CancellingAConversionStopsExportAll) {
    auto model = with({{"a", "x", std::nullopt}, {"b", "y", std::nullopt}, {"c", "z", std::nullopt}});
    int calls = 0;
    const DocumentsModel::Convert cancel_second = [&](const std::string& text) {
        // The first call, for a, goes through; the second, for b, cancels.
        if (++calls == 2) throw conversion::Cancelled();
        return convert(text);
    };
    // Cancelled leaves the function as an exception, while other failures are collected as issues
    // and the export goes on.
    EXPECT_THROW((void)model.prepare_all_for_export(document_export::Format::Brl, {"a", "b", "c"}, cancel_second),
                 conversion::Cancelled);
    EXPECT_EQ(calls, 2) << "the documents after the cancelled one are not converted";
    // The result for a was stored as soon as it was made, so the work done before the cancelling
    // is not lost.
    EXPECT_EQ(model.document("a")->braille, "<x>") << "the conversion before it is kept";
    EXPECT_FALSE(model.document("c")->braille);
}

TEST_F(Documents, ExportExtension) {
    // Only the last extension is replaced: "a.b.txt" becomes "a.b.kvz". An extension that already
    // fits is kept as typed, also in capitals, so "report.BRL" stays, and a name without one gets
    // it added.
    struct Case {
        const char* chosen;
        const char* key;
        const char* written;
    } cases[] = {
        {"report.txt", "brl", "report.brl"}, {"report", "brl", "report.brl"},   {"report.BRL", "brl", "report.BRL"},
        {"a.b.txt", "kvz", "a.b.kvz"},       {"notes.kvz", "kvz", "notes.kvz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(with_export_extension(c.chosen, document_export::format_of(c.key)), fs::path(c.written)) << c.chosen;
}

TEST_F(Documents, ImportListsTakenNamesAndAddsTheRest) {
    auto model = with({{"notes", "", ""}});
    write_file(tmp / "in" / "Notes.txt", "x");
    // The text is split after the mark because "f" is a hexadecimal digit: in one literal, the
    // escape \xBF would run on into the first letter of "first".
    write_file(tmp / "in" / "a.txt",
               "\xEF\xBB\xBF"
               "first");
    write_file(tmp / "in" / "b.txt", "second");
    // The first file is refused because "Notes" and "notes" count as the same name. The other two
    // must still be added.
    const auto outcome = model.import_files({tmp / "in" / "Notes.txt", tmp / "in" / "a.txt", tmp / "in" / "b.txt"},
                                            ImportSource::ReceivedFiles);
    EXPECT_EQ(outcome.added, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(issue_lines(outcome.issues), std::vector<std::string>{"Notes.txt: Document \"Notes\" already exists."});
    // The list is sorted, so the imported documents come before the one that was there.
    EXPECT_EQ(model.names(), (std::vector<std::string>{"a", "b", "notes"}));
    EXPECT_EQ(*model.document("a"), (Document{"a", "first", std::nullopt}))
        << "byte-order mark dropped, braille pending";
    EXPECT_EQ(packages(), (std::vector<std::string>{"a.kvz", "b.kvz", "notes.kvz"}));
}

// `kelvaro FILE...`: a package of this workspace is opened as it is, never
// imported over itself; other packages and text files are imported.
TEST_F(Documents, GivenFilesTakeListedPackagesAndImportTheRest) {
    auto model = with({{"kept", "in place", "⠅"}});
    const fs::path in = tmp / "in";
    // The extension is in capitals, to show that the kind of a file is told without regard to
    // case.
    document_workspace::save_document_package(in / "other.KVZ", {"other", "from afar", "⠃"});
    // This has the name of a listed document but lies in another folder. It is therefore another
    // file, to be imported, and that fails because the name is taken.
    document_workspace::save_document_package(in / "kept.kvz", {"kept", "a copy", "⠉"});
    write_file(in / "note.txt", "hello");
    write_file(in / "note.rtf", "x");
    // The same kept.kvz is also given by a detour through "..", so the model has to compare where
    // paths lead and not how they are written.
    const auto outcome = model.open_files(
        {in / "note.rtf", in / "note.txt", in / "kept.kvz", in / ".." / "workspace" / "kept.kvz", in / "other.KVZ"});
    // The order is not the one given: note.txt came before the packages and is listed last. The
    // issues below show the same, with the package named before the .rtf file.
    EXPECT_EQ(outcome.documents, (std::vector<std::string>{"kept", "other", "note"}));
    EXPECT_EQ(issue_lines(outcome.issues),
              (std::vector<std::string>{"kept.kvz: Document \"kept\" already exists.",
                                        "note.rtf: Files of the kind \".rtf\" cannot be imported."}));
    // The text is still that of the workspace's own package, so the copy of the same name did not
    // get in.
    EXPECT_EQ(model.document("kept")->text, "in place");
    EXPECT_EQ(model.document("other")->text, "from afar");
    EXPECT_EQ(packages(), (std::vector<std::string>{"kept.kvz", "note.kvz", "other.kvz"}));
    EXPECT_EQ(model.listed_document_at(in / "kept.kvz"), std::nullopt) << "same name, another folder";
}

// No failure loses a document: the previous package stays on disk and the
// list stays as it was.
TEST_F(Documents, FailuresKeepThePreviousPackages) {
    {
        auto model = with({{"a", "keep", "⠅"}});
        // Blocked after the model has loaded. The name b is free in the list, so create and rename
        // get past the name check and fail at the disk.
        block("b.kvz");
        EXPECT_THROW(model.create({"b", "", ""}), FileSystemError);
        EXPECT_EQ(model.names(), std::vector<std::string>{"a"});
        // The new package cannot be written, so the rename must stop before it touches the old
        // one.
        EXPECT_THROW(model.rename("a", "b"), FileSystemError);
        EXPECT_EQ(model.names(), std::vector<std::string>{"a"});
        EXPECT_EQ(document_workspace::load_document_package(ws / "a.kvz"), (Document{"a", "keep", "⠅"}));
    }
    fs::remove_all(ws);
    {
        // The old package cannot be removed: the new one is taken back, so
        // that the document does not come back twice at the next start.
        auto model = with({{"a", "keep", "⠅"}});
        // Opened before its package is blocked, so that the text is in memory and the rename can
        // get as far as writing c.kvz. Unopened, it would fail while reading instead.
        model.open("a");
        block("a.kvz");
        EXPECT_THROW(model.rename("a", "c"), FileSystemError);
        // Shows that the step was undone: c.kvz had been written before the removal of a.kvz
        // failed.
        EXPECT_FALSE(fs::exists(ws / "c.kvz"));
        EXPECT_EQ(model.names(), std::vector<std::string>{"a"});
        EXPECT_EQ(model.open_name(), "a");
        // The document leaves the list only after its package is gone, so a failed removal keeps
        // it there.
        EXPECT_THROW(model.remove("a"), FileSystemError);
        EXPECT_EQ(model.names(), std::vector<std::string>{"a"});
        // Saving onto it fails; the editors' content is kept in memory.
        const auto outcome = model.save_open("typed", "⠞", convert);
        EXPECT_TRUE(outcome.file_error);
        // The list and the editors stay in step after the failed save, and the typed text is there
        // for another attempt.
        EXPECT_EQ(model.open_document()->text, "typed");
    }
    fs::remove_all(ws);
    {
        auto model = with({{"a", "1", ""}, {"b", "2", ""}, {"c", "3", ""}});
        // b is the middle one of three, so the removal succeeds for a, fails for b and leaves c
        // untouched.
        block("b.kvz");
        const auto outcome = model.remove_all();
        ASSERT_TRUE(outcome.error);
        // Reloaded from disk: what could not be deleted is still there.
        EXPECT_EQ(model.names(), std::vector<std::string>{"c"});
        EXPECT_EQ(read_file(ws / "c.kvz").empty(), false);
    }
}

// The list reads no text at start-up, yet says of each document what the
// document itself would: also for a stamp made from another text, and for a
// package of an older version, whose metadata does not name its text.
TEST_F(Documents, ListedStatesAreThoseOfTheDocuments) {
    using State = DocumentsModel::BrailleState;
    // Each document gets a name that says what is special about it, and the expected state is
    // computed from the whole document further down.
    const struct Case {
        Document document;
        bool older = false;  // written as an older version writes it
    } cases[] = {
        {{"empty", "", std::nullopt}},
        {{"pending", "abc", std::nullopt, stamp("abc")}},
        {{"current", "abc", "x", stamp("abc")}},
        {{"settings", "abc", "x", stamp("abc", "fedcba9876543210")}},
        {{"other text", "abd", "x", stamp("abc")}},
        {{"no stamp", "abc", "x"}},
        {{"not a stamp", "abc", "x", "not a stamp"}},
        {{"old current", "abc", "x", stamp("abc")}, true},
        {{"old other text", "abd", "x", stamp("abc")}, true},
    };
    {
        DocumentsModel model(ws);
        model.load();
        for (const auto& c : cases) {
            if (!c.older) {
                // The normal way: the package is written by the model, with whatever stamp the
                // case has, even one that does not fit.
                model.create(c.document);
                continue;
            }
            const std::string& n = c.document.name;
            // The metadata gets just the stamp, and nothing in it describes the text.
            make_zip(ws / (n + ".kvz"),
                     {{n + ".txt", c.document.text},
                      {n + ".brl", *c.document.braille},
                      {n + ".meta.json", R"({"braille_made_from": ")" + *c.document.braille_made_from + R"("})"}});
        }
    }
    // A second model on the same folder stands for a restart. It knows just what the packages tell
    // it.
    DocumentsModel restarted(ws);
    EXPECT_TRUE(restarted.load().empty());
    for (const auto& c : cases) {
        // Takes the state from the complete document, text included. The list has to reach the
        // same answer from the little it reads at the start.
        const State expected = stored_braille_state(c.document, FP);
        EXPECT_EQ(restarted.braille_state(c.document.name, FP), expected) << c.document.name;
        // Counting the names in a state catches documents listed under a wrong one. For example,
        // "empty", "current" and "old current" all belong to Current.
        EXPECT_EQ(restarted.names_in_state(expected, FP).size(),
                  std::count_if(std::begin(cases), std::end(cases),
                                [&](const Case& o) { return stored_braille_state(o.document, FP) == expected; }))
            << c.document.name;
    }
    EXPECT_EQ(restarted.open_document(), nullptr) << "nothing is read before a document is opened";
}

// A document that was never opened is only a name and a state in memory;
// every command still finds its text and braille in its package.
TEST_F(Documents, DocumentsNotOpenedKeepTheirContentThroughEveryCommand) {
    // The stamp fits the text, so the document is Current until a command changes it. A lost or
    // damaged stamp would show as another state.
    const Document later{"later", "text later", "⠇", stamp("text later")};
    const struct Case {
        const char* what;
        std::function<void(DocumentsModel&)> run;
        // The package of `later` afterwards (none: deleted).
        std::optional<Document> package;
        // The name to look for afterwards. Only the rename case needs to set it.
        const char* package_name = "later";
    } cases[] = {
        {"a save point of the open document",
         [](DocumentsModel& m) { EXPECT_FALSE(m.save_open("edited", "⠑", {}).file_error); }, later},
        {"rename", [](DocumentsModel& m) { m.rename("later", "renamed"); },
         Document{"renamed", later.text, later.braille, later.braille_made_from}, "renamed"},
        {"export all",
         [&](DocumentsModel& m) {
             // No names to convert and an empty Convert. Calling an empty std::function throws, so
             // a conversion that should not happen would not go unnoticed.
             const auto [prepared, issues] = m.prepare_all_for_export(document_export::Format::Brl, {}, {});
             EXPECT_TRUE(issues.empty());
             // Both documents are ready as they are. The list is sorted, so "later" comes before
             // "open".
             ASSERT_EQ(prepared.size(), 2u);
             EXPECT_EQ(prepared[0], later);
         },
         later},
        {"export all, converting it",
         [this](DocumentsModel& m) {
             const auto [prepared, issues] = m.prepare_all_for_export(document_export::Format::Brl, {"later"}, convert);
             ASSERT_EQ(prepared.size(), 2u);
             EXPECT_EQ(prepared[0].braille, "<text later>");
         },
         Document{"later", later.text, "<text later>", stamp(later.text)}},
        {"delete all", [](DocumentsModel& m) { EXPECT_FALSE(m.remove_all().error); }, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each command starts from fresh packages, since the previous one may have renamed or
        // deleted them.
        fs::remove_all(ws);
        auto model = with({later, {"open", "mine", "⠍"}});
        // The other document is opened, so that `later` is still unread when the command runs.
        model.open("open");
        c.run(model);
        const fs::path p = ws / (std::string(c.package_name) + ".kvz");
        if (c.package) {
            // Checked in three places: the package on disk, the document as the model gives it,
            // and the state in the list. A command could update one and forget another.
            EXPECT_EQ(document_workspace::load_document_package(p), *c.package) << c.what;
            EXPECT_EQ(model.document(c.package_name), *c.package) << c.what;
            EXPECT_EQ(model.braille_state(c.package_name, FP), stored_braille_state(*c.package, FP)) << c.what;
        } else {
            EXPECT_FALSE(fs::exists(p)) << c.what;
            EXPECT_FALSE(model.contains("later")) << c.what;
        }
    }
}

// A package that breaks after start-up fails when it is needed, says why,
// and is never written over: the open document stays open.
TEST_F(Documents, ABrokenPackageFailsWhenReadAndIsNeverOverwritten) {
    auto model = with({{"good", "mine", "⠍"}});
    // The byte FF cannot occur in UTF-8, so reading the text fails, although the archive itself is
    // intact. The package is added after the first load and found by the second.
    make_zip(ws / "bad.kvz", {{"bad.txt", "\xff"}, {"bad.brl", ""}});
    EXPECT_TRUE(model.load().empty()) << "its text is not read at start-up";
    EXPECT_EQ(model.names(), (std::vector<std::string>{"bad", "good"}));
    // Taken before any command runs, to compare with at the end.
    const std::string bytes = read_file(ws / "bad.kvz");

    model.open("good");
    // The open document is replaced only after the new one has been read, so a failed open leaves
    // "good" with its text.
    EXPECT_THROW(model.open("bad"), InvalidValueError);
    EXPECT_EQ(model.open_name(), "good");
    EXPECT_EQ(model.open_document()->text, "mine");
    EXPECT_FALSE(model.save_open("edited", "⠑", {}).file_error);
    EXPECT_THROW(model.rename("bad", "other"), InvalidValueError);
    // Storing braille means writing the package again, text included. As the text cannot be read,
    // the call must fail before it writes.
    EXPECT_THROW(model.store_conversion("bad", {"⠃", stamp("x")}), InvalidValueError);
    const auto [prepared, issues] = model.prepare_all_for_export(document_export::Format::Brl, {"bad"}, convert);
    // The text is read before the conversion is called, so the count stays at 0 although "bad" was
    // to be converted.
    EXPECT_EQ(conversions, 0);
    ASSERT_EQ(prepared.size(), 1u);
    // "good" is exported with the text saved above and not with the one it was loaded with.
    EXPECT_EQ(prepared[0].text, "edited");
    ASSERT_EQ(issues.size(), 1u);
    // The issue names the package that could not be read and not an export file, unlike a failed
    // conversion.
    EXPECT_EQ(issues[0].path, ws / "bad.kvz");
    EXPECT_EQ(read_file(ws / "bad.kvz"), bytes);
    EXPECT_EQ(model.names(), (std::vector<std::string>{"bad", "good"}));
}

TEST_F(Documents, UnwritableWorkspaceFolderIsReported) {
    // A plain file stands where the parent folder would have to be, so the workspace cannot be
    // created, whatever rights the test runs with.
    write_file(tmp / "file", "not a folder");
    DocumentsModel model(tmp / "file" / "workspace");
    EXPECT_THROW(model.load(), FileSystemError);
    // The model can still be used after the exception and is simply empty.
    EXPECT_TRUE(model.empty());
}

}  // namespace
