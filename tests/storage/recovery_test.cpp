/*
 * Checks how snapshots of unsaved text are encoded, written, found again and cleared away, using
 * real files in a temporary folder. Most tests put packages in the workspace and snapshots in the
 * hidden folder beside it, set file times where the outcome depends on them, and then see what
 * find_unsaved reports and what it leaves on disk. The tests of Writer queue their work and call
 * flush, or let the destructor run, before they look at the files.
 */
#include "storage/recovery.h"

#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "storage/document_workspace.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

class Recovery : public ::testing::Test {
protected:
    // Only builds the path. The folder does not exist until something is saved into it.
    fs::path ws() const { return tmp / "workspace"; }
    fs::path dir() const { return recovery::recovery_directory(ws()); }
    // Makes `path` older than now, as a snapshot written before a save.
    static void age(const fs::path& path) {
        // Five minutes is far more than the coarseness of file times, so the order does not hinge
        // on how fast the test runs.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    }
    // The framework builds a new fixture for each test, so every test starts with an empty folder.
    TempDir tmp;
};

TEST_F(Recovery, FolderIsHiddenBesideTheWorkspace) {
    EXPECT_EQ(recovery::recovery_directory(tmp / "workspace"), tmp / ".workspace-recovery");
    // Appending "" leaves a trailing separator, after which the path's filename() is empty. The
    // result must still be named after the workspace.
    EXPECT_EQ(recovery::recovery_directory(tmp / "workspace" / ""), tmp / ".workspace-recovery");
}

TEST_F(Recovery, FormatRoundTripAndRefusals) {
    const recovery::Snapshot s{"第一章", "你好\r\n\"quoted\"\t\\", "⠁⠃\n"};
    EXPECT_EQ(recovery::decode(recovery::encode(s)), s);
    // Pins the exact text: keys in alphabetical order and no spaces.
    EXPECT_EQ(recovery::encode({"a", "b", "c"}), R"({"braille":"c","format":1,"name":"a","text":"b"})");
    // Input that is empty, not an object, of another format, incomplete, wrongly typed or out of
    // range (1e40 fits no integer type) must all end in the same exception type, so callers need
    // only one handler.
    for (const char* bad : {"", "[]", R"({"format": 2, "name": "a", "text": "", "braille": ""})",
                            R"({"format": 1, "name": "a"})", R"({"format": 1, "name": 5, "text": "", "braille": ""})",
                            R"({"format": 1e40, "name": "a", "text": "", "braille": ""})"})
        EXPECT_THROW(recovery::decode(bad), InvalidValueError) << bad;
}

TEST_F(Recovery, WriteIsAtomicAndLeavesNothingElse) {
    recovery::write(dir(), {"doc", "one", ""});
    recovery::write(dir(), {"doc", "two", ""});
    EXPECT_EQ(recovery::decode(read_file(recovery::snapshot_path(dir(), "doc"))).text, "two");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir())) files.push_back(e.path().filename());
    // Directory iteration has no set order, but with a single expected entry no sorting is needed.
    EXPECT_EQ(files, std::vector<fs::path>{"doc.snapshot.json"}) << "no temporary file stays";
    recovery::remove(dir(), "doc");
    EXPECT_FALSE(fs::exists(recovery::snapshot_path(dir(), "doc")));
}

TEST_F(Recovery, FindsWhatWasNotSaved) {
    document_workspace::save_document_package(ws() / "saved.kvz", {"saved", "t", "b"});
    document_workspace::save_document_package(ws() / "edited.kvz", {"edited", "t", "b"});
    recovery::write(dir(), {"saved", "old", ""});
    age(recovery::snapshot_path(dir(), "saved"));  // the package was saved after it
    // Written right after its package, so the two file times may be equal. The text differs from
    // the package's "t", which makes it count as unsaved even then.
    recovery::write(dir(), {"edited", "new text", "⠁"});
    recovery::write(dir(), {"gone", "its package was deleted", ""});
    write_file(recovery::snapshot_path(dir(), "broken"), "{not json");

    const auto found = recovery::find_unsaved(dir(), ws());
    // Four snapshots went in and "saved" drops out. This is an ASSERT because the lines below
    // index into the result, and they rely on its order: broken, edited, gone.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].path, dir() / "broken.snapshot.json.unreadable");
    EXPECT_FALSE(found[0].snapshot);
    EXPECT_NE(found[0].error, "");
    EXPECT_EQ(found[1].snapshot, (recovery::Snapshot{"edited", "new text", "⠁"}));
    EXPECT_EQ(found[2].snapshot->name, "gone");
    EXPECT_FALSE(fs::exists(recovery::snapshot_path(dir(), "saved"))) << "saved since: removed";
    EXPECT_TRUE(fs::exists(dir() / "broken.snapshot.json.unreadable")) << "kept aside, never deleted";

    // The one set aside is reported once.
    EXPECT_EQ(recovery::find_unsaved(dir(), ws()).size(), 2u);
}

// Temporaries of snapshot writes cut short go at the next start once they
// are old; a young one may be a write under way.
TEST_F(Recovery, OldTemporariesAreSwept) {
    fs::create_directories(dir());
    write_file(dir() / ".a.snapshot.json.tmp123", "{");
    write_file(dir() / ".b.snapshot.json.tmp456", "{");
    // An hour is past the age limit, while the other temporary keeps the time of its creation a
    // moment ago.
    fs::last_write_time(dir() / ".a.snapshot.json.tmp123", fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Temporaries are not reported as unsaved work, whether they are swept or kept.
    EXPECT_TRUE(recovery::find_unsaved(dir(), ws()).empty());
    EXPECT_FALSE(fs::exists(dir() / ".a.snapshot.json.tmp123"));
    EXPECT_TRUE(fs::exists(dir() / ".b.snapshot.json.tmp456"));
}

// A snapshot whose name no document may have (written by hand, or by an
// older version) is set aside with the name rule's reason, once, and never
// used to find a package outside the workspace.
TEST_F(Recovery, ASnapshotWithARefusedNameIsSetAsideOnce) {
    // The file names are ordinary; only the name stored inside is refused. "../../outside" would
    // lead out of the workspace, and " " is empty once trimmed.
    const struct {
        const char* file;
        const char* name;
    } cases[] = {{"dots", "../../outside"}, {"control", "a\x01z"}, {"empty", " "}};
    for (const auto& c : cases)
        write_file(dir() / (std::string(c.file) + ".snapshot.json"), recovery::encode({c.name, "text", ""}));
    const auto found = recovery::find_unsaved(dir(), ws());
    ASSERT_EQ(found.size(), std::size(cases));
    for (const auto& f : found) {
        EXPECT_FALSE(f.snapshot) << f.path;
        EXPECT_NE(f.error, "") << f.path;
        EXPECT_EQ(f.path.extension(), ".unreadable") << f.path;
    }
    // The first call renamed the files to .unreadable, so the second no longer takes them for
    // snapshots.
    EXPECT_TRUE(recovery::find_unsaved(dir(), ws()).empty()) << "not offered again";
}

// Snapshots that cannot be written are said once, and their return once.
TEST_F(Recovery, WriterSaysWhenTheSafetyNetGoesAndComesBack) {
    // A plain file in the folder's place makes every write below it fail, without relying on
    // permissions.
    const fs::path blocked = tmp / "blocked";
    write_file(blocked, "a file where the folder should be");
    std::mutex m;
    // Declared before the writer, like the mutex, so both outlive it: the callback holds
    // references to them and the destructor may still have work to finish. An entry with text
    // reports a failure, an empty one the recovery.
    std::vector<std::optional<std::string>> told;
    {
        recovery::Writer writer(blocked, [&](const std::optional<std::string>& failure) {
            std::lock_guard lock(m);
            told.push_back(failure);
        });
        writer.write({"a", "1", ""});
        writer.write({"b", "2", ""});
        // Both writes must have failed before the obstacle goes. Without this flush, one still
        // waiting could succeed and the failure would not be told.
        writer.flush();
        fs::remove(blocked);
        fs::create_directories(blocked);
        writer.write({"a", "3", ""});
        writer.write({"b", "4", ""});
        writer.flush();
    }
    // Four writes, two messages: the second failure and the second success add nothing. The writer
    // is gone by now, so no lock is needed to read.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[0].has_value() && !told[0]->empty());
    EXPECT_FALSE(told[1].has_value());
    EXPECT_TRUE(fs::exists(recovery::snapshot_path(blocked, "b")));
}

TEST_F(Recovery, AtEqualFileTimesOnlyTheSameTextCountsAsSaved) {
    // File times as coarse as a second: a save and a snapshot taken in the
    // same second.
    document_workspace::save_document_package(ws() / "same.kvz", {"same", "text", "b"});
    document_workspace::save_document_package(ws() / "typed.kvz", {"typed", "text", "b"});
    recovery::write(dir(), {"same", "text", "b"});
    recovery::write(dir(), {"typed", "text and more", "b"});
    // Copies the package's file time onto its snapshot, since a real tie cannot be produced
    // reliably.
    for (const char* name : {"same", "typed"})
        fs::last_write_time(recovery::snapshot_path(dir(), name),
                            fs::last_write_time(document_workspace::document_package_path_for_name(name, ws())));
    const auto found = recovery::find_unsaved(dir(), ws());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].snapshot->name, "typed");
    EXPECT_FALSE(fs::exists(recovery::snapshot_path(dir(), "same")));
}

TEST_F(Recovery, WriterKeepsOrderAndTheLatestText) {
    {
        recovery::Writer writer(dir());
        // Only the final text is checked, so it does not matter whether the earlier ones ever
        // reach the disk.
        for (int i = 0; i < 50; ++i) writer.write({"doc", std::to_string(i), ""});
        writer.flush();
        EXPECT_EQ(recovery::decode(read_file(recovery::snapshot_path(dir(), "doc"))).text, "49");
        // If the removal overtook this write, "last" would stay behind and be offered as unsaved
        // later.
        writer.write({"doc", "last", ""});
        writer.remove("doc");  // a save right after: nothing may be left
        writer.write({"other", "x", ""});
    }  // the destructor finishes the work
    EXPECT_FALSE(fs::exists(recovery::snapshot_path(dir(), "doc")));
    EXPECT_TRUE(fs::exists(recovery::snapshot_path(dir(), "other")));
}

}  // namespace
