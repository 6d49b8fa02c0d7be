/*
 * Tests .kvz document packages, which are zip archives holding a text entry, a braille entry and
 * sometimes JSON metadata. Packages are either saved through the library and inspected raw, or
 * built entry by entry with libzip to hold contents that a normal save would not write, and then
 * loaded, summarized or listed. Several tests put a full reading beside the cheaper listing and
 * expect the same verdicts. Others cover importing received files, exporting braille, renaming and
 * failures, where the folder's contents afterwards matter as much as the error.
 */
#include "storage/document_workspace.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>
#include <zip.h>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/unicode_text.h"
#include "received/import.h"
#include "received/received.h"
#include "storage/name_validation.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using namespace kelvaro::document_workspace;
using kelvaro::testing::failure;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// An archive with exactly these entries; names added as raw bytes (no flag).
void make_zip(const fs::path& path, const Entries& entries) {
    fs::create_directories(path.parent_path());
    int err = 0;
    // ZIP_TRUNCATE discards an archive already at this path, so a test can rebuild the same file
    // in a loop.
    zip_t* za = zip_open(file_io::path_to_utf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, content] : entries) {
        // In a zip archive a folder is an entry whose name ends in a slash; it has no content to
        // add.
        if (name.ends_with('/')) {
            zip_dir_add(za, name.c_str(), ZIP_FL_ENC_RAW);
            continue;
        }
        // The final 0 leaves ownership of the buffer with the caller. libzip reads it only in
        // zip_close, so the entries must stay alive until then; the strings belong to the caller's
        // list and do.
        auto* src = zip_source_buffer(za, content.data(), content.size(), 0);
        // A failed ASSERT returns from this helper alone; the calling test carries on.
        ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW), 0);
    }
    // The archive is written to disk here, so write errors show up in this result and not in the
    // calls above.
    ASSERT_EQ(zip_close(za), 0);
}

// Entry names, contents, compression methods and UTF-8 flags, read raw.
struct RawEntry {
    std::string name;
    std::string content;
    bool deflated;
    // Bit 11 of the entry's general-purpose flags, which marks its name as UTF-8.
    bool utf8_flag;
};
std::vector<RawEntry> read_raw(const fs::path& path) {
    std::vector<RawEntry> out;
    int err = 0;
    zip_t* za = zip_open(file_io::path_to_utf8(path).c_str(), ZIP_RDONLY, &err);
    // An archive that cannot be opened gives an empty list, so callers check the size before they
    // index into it.
    if (!za) return out;
    // The whole file is also kept as plain bytes, because the name flag is looked up in the
    // archive's own records below.
    const std::string bytes = read_file(path);
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        // The raw flag returns the stored name bytes without conversion, so they can be compared
        // with the bytes in the file.
        zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st);
        RawEntry e{st.name, "", st.comp_method == ZIP_CM_DEFLATE, false};
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        std::string data(st.size, '\0');
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        e.content = data;
        // General-purpose flags of the central directory record of this entry.
        const std::string sig("PK\x01\x02", 4);
        // Walks the central directory records by signature until one carries this entry's name. In
        // such a record the name length is a little-endian pair at offset 28 and the name starts
        // at offset 46.
        for (std::size_t pos = bytes.find(sig); pos != std::string::npos; pos = bytes.find(sig, pos + 4)) {
            const auto name_len =
                static_cast<unsigned char>(bytes[pos + 28]) | (static_cast<unsigned char>(bytes[pos + 29]) << 8);
            if (bytes.compare(pos + 46, name_len, e.name) == 0) {
                // The flags are two little-endian bytes at offsets 8 and 9. Bit 11 is 0x0800, so
                // it appears as 0x08 in the second byte.
                e.utf8_flag = (static_cast<unsigned char>(bytes[pos + 9]) & 0x08) != 0;
                break;
            }
        }
        out.push_back(e);
    }
    zip_close(za);
    return out;
}

// Everything in the workspace folder, hidden files too, sorted.
std::vector<std::string> entries_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(file_io::path_to_utf8(e.path().filename()));
    // Directory iteration has no defined order; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

class Workspace : public ::testing::Test {
protected:
    TempDir tmp;
    // Only a path at first; the first save, archive or load creates the folder.
    fs::path ws = tmp / "workspace";
};

TEST_F(Workspace, PendingPackageHasThreeEntriesInOrder) {
    const fs::path p = save_document_package(ws / "new.kvz", create_default_document());
    const auto raw = read_raw(p);
    // ASSERT, not EXPECT, because the lines below index three entries.
    ASSERT_EQ(raw.size(), 3u);
    EXPECT_EQ(raw[0].name, "new.txt");
    EXPECT_EQ(raw[1].name, "new.brl");
    EXPECT_EQ(raw[2].name, "new.meta.json");
    // The metadata is fixed to the byte, including the space after the colon, which makes 25
    // characters.
    EXPECT_EQ(raw[2].content, "{\"braille_pending\": true}");
    EXPECT_EQ(raw[2].content.size(), 25u);
    for (const auto& e : raw) {
        EXPECT_TRUE(e.deflated) << e.name;
        // Plain ASCII names read the same with or without the flag, so none is set.
        EXPECT_FALSE(e.utf8_flag) << e.name;
    }
    EXPECT_EQ(load_document_package(p), create_default_document());
}

TEST_F(Workspace, PendingWithoutMetadataSavesEmptyBraille) {
    // The false leaves out the metadata entry, and with it the only record that the braille is
    // pending. The document therefore loads with an empty braille string instead of none.
    const fs::path p = save_document_package(ws / "x.kvz", Document{"x", "t", std::nullopt}, false);
    const auto raw = read_raw(p);
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[1].content, "");
    EXPECT_EQ(load_document_package(p), (Document{"x", "t", std::string()}));
}

TEST_F(Workspace, NonAsciiNamesCarryTheUtf8FlagAndRoundTrip) {
    const Document doc{"筆記", "你好\n世界", "⠝⠊\n⠓"};
    const fs::path p = save_document_package(document_package_path_for_name("筆記", ws), doc);
    const auto raw = read_raw(p);
    // A converted document without a stamp gets no metadata entry, so there are two entries and
    // not three.
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0].name, "筆記.txt");
    EXPECT_TRUE(raw[0].utf8_flag);
    EXPECT_EQ(load_document_package(p), doc);
}

TEST_F(Workspace, NamesWithoutFlagAreReadAsCodePage437) {
    // 0x82 is é in code page 437; the package file name must match it.
    const fs::path package = ws / file_io::path_from_utf8("caf\u00e9.kvz");
    // The archive helper sets no UTF-8 flag, so these names reach the reader as bare bytes.
    make_zip(package, {{"caf\x82.txt", "t"}, {"caf\x82.brl", "b"}});
    EXPECT_EQ(load_document_package(package), (Document{"caf\u00e9", "t", std::string("b")}));
}

TEST_F(Workspace, SaveRenormalizesNameAndReplacesAtomically) {
    const fs::path p = ws / "n.kvz";
    // The spaces are trimmed before the entries are named. Untrimmed, they would not match the
    // file name "n".
    save_document_package(p, Document{"  n ", "old", std::string("o")});
    EXPECT_EQ(read_raw(p)[0].name, "n.txt");
    // The name is refused before the existing package is touched, as the next line confirms by
    // reading the old text.
    EXPECT_THROW(save_document_package(p, Document{"bad.name", "new", std::string()}), InvalidValueError);
    EXPECT_EQ(load_document_package(p).text, "old");
    // One directory entry means that neither the good save nor the refused one left a temporary
    // file.
    EXPECT_EQ(std::distance(fs::directory_iterator(ws), fs::directory_iterator()), 1);
}

TEST_F(Workspace, PendingMetadataTruthiness) {
    // Any non-empty or non-zero value counts as pending, even the string "no" and the list [0].
    // False, zero, null, empty values and a missing key do not.
    struct Case {
        std::string meta;
        bool pending;
    } cases[] = {
        {R"({"braille_pending": true})", true},
        {R"({"braille_pending": 2})", true},
        {R"({"braille_pending": "no"})", true},
        {R"({"braille_pending": [0]})", true},
        {R"({"braille_pending": {"a":1}})", true},
        {R"({"braille_pending": false})", false},
        {R"({"braille_pending": 0})", false},
        {R"({"braille_pending": null})", false},
        {R"({"braille_pending": ""})", false},
        {R"({"braille_pending": []})", false},
        {R"({})", false},
    };
    for (const auto& c : cases) {
        make_zip(ws / "d.kvz", {{"d.txt", "t"}, {"d.brl", "kept"}, {"d.meta.json", c.meta}});
        const Document d = load_document_package(ws / "d.kvz");
        // A pending package drops its stored braille: "kept" is in the archive each time but is
        // returned only when the flag is false.
        EXPECT_EQ(d.braille.has_value(), !c.pending) << c.meta;
        if (!c.pending) {
            EXPECT_EQ(*d.braille, "kept");
        }
    }
}

// The cases also fix the order of the checks. The 17-letter name has no entries, and libzip writes
// no file for an empty archive, so its message must come before any opening. "a.b.txt" beside
// "d.brl" is a mismatch too, but the invalid name is reported first.
TEST_F(Workspace, LoadFailuresInOrder) {
    const std::string ONE_EACH = "Document package must contain one .txt and one .brl file.";
    const std::string MISMATCH = "Document package names do not match.";
    struct Case {
        std::string file;
        Entries entries;
        std::string message;
        // The start-up listing finds it too; the text and braille it does
        // not inflate, so their faults show only when the document is read.
        bool listed = true;
    } cases[] = {
        {"d.zip", {{"d.txt", ""}, {"d.brl", ""}}, "Document package must use the .kvz extension."},
        {"abcdefghijklmnopq.kvz", {}, "Name cannot exceed 16 characters."},
        {"d.kvz", {{"d.TXT", ""}, {"d.BRL", ""}}, ONE_EACH},
        {"d.kvz", {{"d.txt", ""}, {"e.txt", ""}, {"d.brl", ""}}, ONE_EACH},
        {"d.kvz", {{"d.txt", ""}}, ONE_EACH},
        {"d.kvz", {{"e.txt", ""}, {"e.brl", ""}}, MISMATCH},
        {"d.kvz", {{"d.txt", ""}, {"D.brl", ""}}, MISMATCH},
        {"d.kvz", {{"a.b.txt", ""}, {"d.brl", ""}}, "Name contains the invalid character \".\"."},
        {"d.kvz", {{"d.txt", "\xff"}, {"d.brl", ""}}, "", false},
        {"d.kvz", {{"d.txt", ""}, {"d.brl", "\xfe"}}, "", false},
        {"d.kvz",
         {{"d.txt", ""}, {"d.brl", ""}, {"d.meta.json", "[true]"}},
         "Document metadata must be a JSON object."},
        {"d.kvz", {{"d.txt", ""}, {"d.brl", ""}, {"d.meta.json", "{"}}, ""},
        {"d.kvz", {{"d.txt", ""}, {"d.brl", ""}, {"d.meta.json", "{\"a\": \"\xff\"}"}}, ""},
    };
    for (const auto& c : cases) {
        // Starts from an empty folder, so that no package of an earlier case is still there.
        fs::remove_all(ws);
        make_zip(ws / c.file, c.entries);
        const std::string got = failure<InvalidValueError>([&] { load_document_package(ws / c.file); });
        // An empty expected message means that the wording is left open; any InvalidValueError
        // will do.
        if (c.message.empty())
            EXPECT_NE(got, "<no failure>") << c.file;
        else
            EXPECT_EQ(got, c.message) << c.file;
        const std::string listed = failure<InvalidValueError>([&] { read_document_summary(ws / c.file); });
        // The listing must fail with the same words as the full load, except where the fault lies
        // in contents that it does not read.
        EXPECT_EQ(listed, c.listed ? got : "<no failure>") << c.file;
    }
}

// The list's summary of a package is what a full reading would give, read
// without inflating the text or the braille; a stamp counts as belonging to
// the text only when the metadata names that very text (its CRC-32, as the
// archive keeps it), which packages of older versions never do.
TEST_F(Workspace, SummaryAgreesWithTheFullReading) {
    const std::string stamp = "0123456789abcdef:fedcba9876543210";
    struct Case {
        const char* what;
        Entries entries;  // empty: `document` saved as this version saves it
        Document document;
        DocumentSummary summary;
    } cases[] = {
        {"empty and converted", {}, {"d", "", ""}, {"d", true, false, true}},
        {"pending", {}, {"d", "text", std::nullopt, stamp}, {"d", false, true, true}},
        {"converted without stamp", {}, {"d", "text", "\u2801"}, {"d", false, false, false}},
        {"converted with stamp", {}, {"d", "text", "\u2801", stamp}, {"d", false, false, false, stamp, true}},
        {"an older version's stamp",
         {{"d.txt", "text"}, {"d.brl", "b"}, {"d.meta.json", R"({"braille_made_from": ")" + stamp + R"("})"}},
         {"d", "text", "b", stamp},
         {"d", false, false, false, stamp, false}},
        {"text changed since (another checksum)",
         {{"d.txt", "text"},
          {"d.brl", "b"},
          {"d.meta.json", R"({"braille_made_from": ")" + stamp + R"(", "text_crc32": 1})"}},
         {"d", "text", "b", stamp},
         {"d", false, false, false, stamp, false}},
        {"checksum not a number",
         {{"d.txt", "text"},
          {"d.brl", "b"},
          {"d.meta.json", R"({"braille_made_from": ")" + stamp + R"(", "text_crc32": "x"})"}},
         {"d", "text", "b", stamp},
         {"d", false, false, false, stamp, false}},
    };
    for (const auto& c : cases) {
        fs::remove_all(ws);
        const fs::path p = ws / "d.kvz";
        if (c.entries.empty())
            save_document_package(p, c.document);
        else
            make_zip(p, c.entries);
        const Document loaded = load_document_package(p);
        EXPECT_EQ(read_document_summary(p), c.summary) << c.what;
        DocumentSummary from_loaded = summarize_document(loaded);
        // A loaded document does not tell whether the stored checksum matched, so this field is
        // copied from the expected summary. The comparison then covers the remaining fields.
        from_loaded.stamp_text_checked = c.summary.stamp_text_checked;
        EXPECT_EQ(from_loaded, c.summary) << c.what;
        // The listing must give the same summary as reading the one package directly.
        EXPECT_EQ(list_workspace_documents(ws).first, std::vector<DocumentSummary>{c.summary}) << c.what;
    }
}

TEST_F(Workspace, AcceptsCapitalExtensionFoldersAndExtraEntries) {
    // Only the last part of an entry's path counts, so "sub/d.txt" and "other/d.brl" pair up as
    // "d" despite their different folders. The folder entry and the .md file are ignored.
    make_zip(ws / "d.KVZ", {{"sub/", ""}, {"sub/d.txt", "t"}, {"other/d.brl", "b"}, {"readme.md", "x"}});
    EXPECT_EQ(load_document_package(ws / "d.KVZ"), (Document{"d", "t", std::string("b")}));
}

TEST_F(Workspace, BrokenArchivesFailCleanly) {
    write_file(ws / "plain.kvz", "this is not a zip archive");
    EXPECT_THROW(load_document_package(ws / "plain.kvz"), InvalidValueError);
    write_file(ws / "empty.kvz", "");
    // For an empty file any exception is accepted; the test asks for a failure, not for a
    // particular type.
    EXPECT_THROW(load_document_package(ws / "empty.kvz"), std::exception);

    save_document_package(ws / "t.kvz", Document{"t", std::string(5000, 'x'), std::string(5000, 'y')});
    std::string bytes = read_file(ws / "t.kvz");
    // A zip archive keeps its directory at the end, so cutting off the second half leaves the
    // entries without an index.
    write_file(ws / "t.kvz", bytes.substr(0, bytes.size() / 2));
    EXPECT_THROW(load_document_package(ws / "t.kvz"), std::exception);
    // A missing file is a file system error, unlike the damaged content above, which is an invalid
    // value.
    EXPECT_THROW(load_document_package(ws / "missing.kvz"), FileSystemError);
}

// A small package whose text inflates beyond 64 MiB is refused with its
// name; the workspace loads the rest.
TEST_F(Workspace, OversizedEntryIsRefused) {
    save_document_package(ws / "ok.kvz", {"ok", "fine", std::string("⠁")});
    // 64 shifted left by 20 is 67,108,864 bytes, so this text is exactly one byte over the limit.
    // A single repeated letter compresses to very little.
    make_zip(ws / "big.kvz", {{"big.txt", std::string((std::size_t{64} << 20) + 1, 'a')}, {"big.brl", ""}});
    // Shows that the package is small on disk, so the refusal below must come from the inflated
    // size.
    EXPECT_LT(fs::file_size(ws / "big.kvz"), std::uintmax_t{1} << 20);
    EXPECT_EQ(failure<InvalidValueError>([&] { load_document_package(ws / "big.kvz"); }),
              "'big.kvz': the entry 'big.txt' is larger than 64 MiB.");
    const auto [documents, invalid] = load_workspace_documents(ws);
    ASSERT_EQ(documents.size(), 1u);
    // Sound but too large: never offered for deletion.
    EXPECT_EQ(invalid, (std::vector<InvalidPackage>{{ws / "big.kvz", InvalidKind::TooLarge,
                                                     "'big.kvz': the entry 'big.txt' is larger than 64 MiB."}}));
    EXPECT_FALSE(invalid[0].removable());
    // The start-up listing goes by the size the archive declares.
    EXPECT_EQ(list_workspace_documents(ws).second, invalid);
}

// The writer stops where the reader stops: at the limit a package saves and
// loads back; one byte beyond, the save is refused and the old package stays.
TEST_F(Workspace, WriterRefusesWhatTheReaderWouldRefuse) {
    // Taken from the library's own constant, so the boundary cases move with it; the messages
    // still spell out 64 MiB.
    const std::size_t limit = MAX_PACKAGE_ENTRY_SIZE;
    const Document old{"doc", "old", std::string("⠁")};
    struct Case {
        std::size_t text_size;
        std::optional<std::size_t> braille_size;
        std::string refusal;  // empty: saves and loads back
    } cases[] = {
        {limit, 0, ""},
        {limit + 1, 0, "The text of \"doc\" is larger than 64 MiB, more than a document package can hold."},
        {0, limit + 1, "The braille of \"doc\" is larger than 64 MiB, more than a document package can hold."},
        {limit + 1, std::nullopt, "The text of \"doc\" is larger than 64 MiB, more than a document package can hold."},
    };
    const fs::path p = ws / "doc.kvz";
    for (const auto& c : cases) {
        // Each round first restores a small package, so that a refused save has something to leave
        // intact.
        save_document_package(p, old);
        Document big{"doc", std::string(c.text_size, 'a'), std::nullopt};
        if (c.braille_size) big.braille = std::string(*c.braille_size, 'b');
        if (c.refusal.empty()) {
            save_document_package(p, big);
            EXPECT_EQ(load_document_package(p), big);
            continue;
        }
        EXPECT_EQ(failure<PackageTooLargeError>([&] { save_document_package(p, big); }), c.refusal);
        // The refused save must neither replace the old package nor leave a partial file beside
        // it, which the next line checks.
        EXPECT_EQ(load_document_package(p), old);
        EXPECT_EQ(entries_in(ws), std::vector<std::string>{"doc.kvz"});
    }
}

// Each file that does not load comes with its reason; only the ill-formed
// ones may be deleted.
TEST_F(Workspace, InvalidPackagesCarryTheirReasonAndWhetherTheyMayGo) {
    save_document_package(ws / "good.kvz", Document{"good", "t", std::string("b")});
    write_file(ws / "junk.kvz", "junk");
    make_zip(ws / "mixed.kvz", {{"other.txt", ""}, {"other.brl", ""}});
    save_document_package(ws / "copy.kvz", Document{"copy", "t", std::string("b")});
    // A save under this name would be refused, so the package is written under a valid one and
    // then moved. Its contents are sound and only the file name is at fault, hence a refused name
    // and not an ill-formed package.
    fs::rename(ws / "copy.kvz", ws / "copy.v2.kvz");
    struct Expected {
        std::string file;
        InvalidKind kind;
        std::string reason;
    };
    // Kept in the order in which the packages are reported, since they are compared by index
    // below.
    std::vector<Expected> expected = {
        {"copy.v2.kvz", InvalidKind::RefusedName, "Name contains the invalid character \".\"."},
        {"junk.kvz", InvalidKind::IllFormed, "Not a zip archive"},
        {"mixed.kvz", InvalidKind::IllFormed, "Document package names do not match."},
    };
#ifndef _WIN32
    // A Windows file name cannot hold a tab.
    save_document_package(ws / "tab.kvz", Document{"tab", "t", std::string("b")});
    // The escape is a tab followed by "ab". The name sorts after "mixed", so it goes at the end of
    // the expected list.
    fs::rename(ws / "tab.kvz", ws / "t\tab.kvz");
    expected.push_back({"t\tab.kvz", InvalidKind::RefusedName, "Name contains the control character U+0009."});
#endif
    const auto [documents, invalid] = load_workspace_documents(ws);
    ASSERT_EQ(documents.size(), 1u);
    // The sizes must agree before the loop uses the same index for both lists.
    ASSERT_EQ(invalid.size(), expected.size());
    EXPECT_EQ(list_workspace_documents(ws).second, invalid) << "the start-up listing refuses the same";
    for (std::size_t i = 0; i < invalid.size(); ++i) {
        EXPECT_EQ(invalid[i].path, ws / expected[i].file);
        EXPECT_EQ(invalid[i].kind, expected[i].kind) << expected[i].file;
        EXPECT_EQ(invalid[i].reason, expected[i].reason) << expected[i].file;
        EXPECT_EQ(invalid[i].removable(), expected[i].kind == InvalidKind::IllFormed) << expected[i].file;
    }
}

TEST_F(Workspace, AnUnreadablePackageIsKept) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no permission bits to take away";
#else
    // Root bypasses permission bits, so the load would succeed and the test would fail for no good
    // reason.
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
#endif
    save_document_package(ws / "locked.kvz", Document{"locked", "t", std::string("b")});
    fs::permissions(ws / "locked.kvz", fs::perms::none);
    const auto [documents, invalid] = load_workspace_documents(ws);
    // Restored before the checks, so that an ASSERT that returns early does not leave the file
    // locked.
    fs::permissions(ws / "locked.kvz", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(documents.empty());
    ASSERT_EQ(invalid.size(), 1u);
    EXPECT_EQ(invalid[0].kind, InvalidKind::Unreadable);
    // Failing to read a file says nothing about its contents, so it must not be offered for
    // deletion.
    EXPECT_FALSE(invalid[0].removable());
    EXPECT_NE(invalid[0].reason.find("locked.kvz"), std::string::npos) << invalid[0].reason;
}

// A name from every class of code point is either refused by the name rules
// or saves and loads back as itself: no name makes a package that does not
// load.
TEST_F(Workspace, EveryNameIsRefusedOrRoundTrips) {
    std::vector<std::u32string> names = {
        U"Notes 1",
        U"caf\u00e9 \u00f1\u00ff",
        U"\u7b46\u8a18",
        U"\U0001F600\U0001F4DA",
        U"\U00020000\U0002A6D6",
        U"e\u0301\u0308o\u0323",
        U"\u05e9\u05dc\u05d5\u05dd",
        U"\U0001F469\u200D\U0001F4BB",
        U"a\uFEFFb",
        U"a\u202Eb",
        U"a\u00A0b",
        U"a\u3000b",
        U"\uE000\uF8FF",
        U"\U000F0000\U0010FFFD",
        U"a\uFDD0b",
        U"a\U0001FFFEb",
        U"\u263A\u2665",
        U"a:b*c?",
        U"a\uFFFDb",
        U"a\uFFFEb",
        U"a\uFFFFb",
        U"a\u007Fb",
        U"a\u0085b",
        U"a\u009Fb",
        U"\u00A0a\u00A0",
    };
    // Adds U+0001 to U+001F, each placed between two letters so that trimming the ends cannot
    // remove it.
    for (char32_t c = 0x1; c < 0x20; ++c) names.push_back(std::u32string(U"a") + c + U"b");
    // A sweep across the planes, surrogates left out (not text at all).
    for (char32_t c = 0x20; c <= 0x10FFFF; c += 0x1003)
        if (c < 0xD800 || c > 0xDFFF) names.push_back(std::u32string(U"n") + c);
    int saved = 0;
    for (const auto& name32 : names) {
        const std::string name = text::to_utf8(name32);
        // A refused name meets the rule already. From here on a failure to save or load is a
        // fault.
        if (name_validation::find_name_problem(name) != name_validation::NameProblem::None) continue;
        // The expected document uses the normalized name, because that is the one the package
        // stores.
        const std::string normalized = normalize_document_name(name);
        const Document doc{normalized, "t", std::string("b")};
        const fs::path p = save_document_package(document_package_path_for_name(normalized, ws), doc);
        std::ostringstream code_points;
        for (char32_t c : name32) code_points << " U+" << std::hex << std::uppercase << static_cast<unsigned>(c);
        // The inner check runs inside the failure helper, so an exception is reported with the
        // code points of the name instead of ending the whole sweep.
        EXPECT_EQ(failure<std::exception>([&] { EXPECT_EQ(load_document_package(p), doc); }), "<no failure>")
            << code_points.str();
        fs::remove(p);
        ++saved;
    }
    // Guards against an empty success: if the name rules began to refuse nearly everything, the
    // loop would pass without testing any package.
    EXPECT_GT(saved, 200);
}

TEST_F(Workspace, LoadingRemovesWhatACrashedSaveLeft) {
    save_document_package(ws / "a.kvz", {"a", "text", std::string("⠁")});
    // Two shapes of leftover: a temporary name, and the same name with a further suffix.
    for (const char* leftover : {".a.kvz.tmp12345", ".a.kvz.tmp12345.XyZ123"}) {
        write_file(ws / leftover, "");
        // Dated two hours back so that they count as abandoned; a fresh temporary could belong to
        // a save still under way.
        fs::last_write_time(ws / leftover, fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
    const auto [documents, invalid] = load_workspace_documents(ws);
    EXPECT_EQ(documents.size(), 1u);
    EXPECT_TRUE(invalid.empty());
    // Only "a.kvz" is left, so both leftovers are gone and the real package was not swept with
    // them.
    EXPECT_EQ(std::distance(fs::directory_iterator(ws), fs::directory_iterator()), 1);
}

// A text file through the reader of received files: one leading byte-order
// mark is not text (liblouis would turn it into an escape sequence of
// cells), a second one is kept as typed; the name is checked before the
// file is read.
TEST_F(Workspace, TextImport) {
    // The literal is split because a hex escape takes every hex digit that follows: "\xBF"
    // directly before "a" would be read as one longer number.
    write_file(tmp / "Notes.TXT",
               "\xEF\xBB\xBF"
               "a\r\nb\rc\n");
    write_file(tmp / "Twice.txt",
               "\xEF\xBB\xBF"
               "\xEF\xBB\xBF"
               "x");
    write_file(tmp / "chapter.1.txt", "x");
    auto [docs, issues] =
        received::import_files({tmp / "Notes.TXT", tmp / "Twice.txt", tmp / "chapter.1.txt", tmp / "missing.txt"}, {});
    // CR LF and a lone CR both become LF, and the imported documents are pending, without braille.
    EXPECT_EQ(docs, (std::vector<Document>{{"Notes", "a\nb\nc\n", std::nullopt},
                                           {"Twice",
                                            "\xEF\xBB\xBF"
                                            "x",
                                            std::nullopt}}));
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0], (BatchIssue{tmp / "chapter.1.txt", "Name contains the invalid character \".\"."}));
    // Only the path is checked, as the reason may carry the system's own wording.
    EXPECT_EQ(issues[1].path, tmp / "missing.txt");
    EXPECT_THROW(received::read_file(tmp / "missing.txt"), FileSystemError);
}

TEST_F(Workspace, BrlExportWritesBrailleOnly) {
    // The folder "out" does not exist beforehand; the export creates it.
    export_document_brl(tmp / "out" / "a.brl", Document{"a", "t", std::string("⠁⠃\n⠉")});
#ifdef _WIN32
    EXPECT_EQ(read_file(tmp / "out" / "a.brl"), "⠁⠃\r\n⠉") << "Windows line ends";
#else
    EXPECT_EQ(read_file(tmp / "out" / "a.brl"), "⠁⠃\n⠉");
#endif
    // A pending document exports as an empty file, not as an error.
    export_document_brl(tmp / "p.brl", Document{"p", "t", std::nullopt});
    EXPECT_EQ(read_file(tmp / "p.brl"), "");
}

TEST_F(Workspace, PrepareForSave) {
    // Counts the conversions, to show that a document which already has braille is never converted
    // again.
    int calls = 0;
    auto ok = [&](const std::string& t) {
        ++calls;
        return "[" + t + "]";
    };
    // The document has braille, so the edited text and braille are taken as given and the
    // converter stays unused.
    auto [kept, e1] = prepare_document_for_save(Document{"a", "old", std::string("b")}, "new", "braille", ok);
    EXPECT_EQ(kept, (Document{"a", "new", std::string("braille")}));
    EXPECT_EQ(e1, nullptr);
    EXPECT_EQ(calls, 0);

    // The document is pending, so the braille argument is ignored and the new text goes through
    // the converter: "x" becomes "[x]".
    auto [converted, e2] = prepare_document_for_save(Document{"a", "", std::nullopt}, "x", "", ok);
    EXPECT_EQ(converted, (Document{"a", "x", std::string("[x]")}));
    EXPECT_EQ(e2, nullptr);

    // A converter that throws does not stop the save. The exception is handed back beside a
    // document that keeps the new text with empty braille, so what was typed is not lost.
    auto [failed, e3] =
        prepare_document_for_save(Document{"a", "", std::nullopt}, "x", "",
                                  [](const std::string&) -> std::string { throw std::runtime_error("no"); });
    EXPECT_EQ(failed, (Document{"a", "x", std::string()}));
    ASSERT_NE(e3, nullptr);
    EXPECT_THROW(std::rethrow_exception(e3), std::runtime_error);
}

TEST_F(Workspace, LoadingTheWorkspace) {
    // Loading a workspace that does not exist yet creates the folder and returns two empty lists.
    auto [none, none_invalid] = load_workspace_documents(ws);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none_invalid.empty());
    EXPECT_TRUE(fs::is_directory(ws));

    save_document_package(ws / "b.kvz", Document{"b", "", std::string()});
    save_document_package(ws / "abc.kvz", Document{"abc", "", std::string()});
    save_document_package(ws / "Abc.kvz", Document{"Abc", "", std::nullopt});
    write_file(ws / "broken.kvz", "junk");
    // The entries are named after "orig" while the file is called "renamed", so this package is
    // reported as invalid.
    save_document_package(ws / "renamed.kvz", Document{"orig", "", std::string()});
    // Files without the package extension are passed over; they appear neither as documents nor as
    // invalid.
    write_file(ws / "notes.txt", "ignored");
    auto [docs, invalid] = load_workspace_documents(ws);
    std::vector<std::string> names;
    for (const auto& d : docs) names.push_back(d.name);
    std::vector<fs::path> invalid_paths;
    for (const auto& i : invalid) {
        invalid_paths.push_back(i.path);
        EXPECT_TRUE(i.removable()) << i.path;
    }
    if (kelvaro::testing::file_names_are_case_sensitive(ws)) {
        EXPECT_EQ(names, (std::vector<std::string>{"Abc", "abc", "b"}));
        // "Abc" sorts first and was saved without braille, so its pending state must survive the
        // load.
        EXPECT_FALSE(docs[0].braille.has_value());
        EXPECT_EQ(invalid_paths, (std::vector<fs::path>{ws / "broken.kvz", ws / "renamed.kvz"}));
    } else {
        // "Abc.kvz" went into the file "abc.kvz", whose name no longer
        // matches the document inside.
        EXPECT_EQ(names, (std::vector<std::string>{"b"}));
        EXPECT_EQ(invalid_paths, (std::vector<fs::path>{ws / "abc.kvz", ws / "broken.kvz", ws / "renamed.kvz"}));
    }
}

TEST_F(Workspace, BatchImportRefusesTakenNamesCaseInsensitively) {
    write_file(tmp / "in" / "b.txt", "2");
    write_file(tmp / "in" / "B.txt", "1");
    write_file(tmp / "in" / "New.txt", "3");
    write_file(tmp / "in" / "x.y.txt", "4");
    write_file(tmp / "in" / "y\x01z.txt", "5");
    // "b.txt" is passed before "B.txt", but "B" is the one imported: the files are handled in
    // sorted order, and the later of two names that differ only in case is refused. "New" collides
    // with the existing "new" in the same way.
    auto [docs, issues] = received::import_files({tmp / "in" / "b.txt", tmp / "in" / "New.txt", tmp / "in" / "B.txt",
                                                  tmp / "in" / "x.y.txt", tmp / "in" / "y\x01z.txt"},
                                                 {"new"});
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0], (Document{"B", "1", std::nullopt}));
    EXPECT_EQ(issues,
              (std::vector<BatchIssue>{{tmp / "in" / "b.txt", "Document \"b\" already exists."},
                                       {tmp / "in" / "New.txt", "Document \"New\" already exists."},
                                       {tmp / "in" / "x.y.txt", "Name contains the invalid character \".\"."},
                                       {tmp / "in" / "y\x01z.txt", "Name contains the control character U+0001."}}));
    // Each reason also as its template and values, for the window to translate.
    const std::vector<Message> messages = {
        {"Document \"{name}\" already exists.", {{"name", "b"}}},
        {"Document \"{name}\" already exists.", {{"name", "New"}}},
        {"Name contains the invalid character \"{character}\".", {{"character", "."}}},
        {"Name contains the control character {character}.", {{"character", "U+0001"}}},
    };
    // Bounded by both lengths, because the comparison above is an EXPECT and a shorter list would
    // still get here.
    for (std::size_t i = 0; i < issues.size() && i < messages.size(); ++i) {
        // The message is optional, so it is checked before the lines below dereference it.
        ASSERT_TRUE(issues[i].message) << issues[i].reason;
        EXPECT_EQ(*issues[i].message, messages[i]);
        EXPECT_EQ(issues[i].message->english(), issues[i].reason);
    }

    // Packages go through their own import function, which keeps a pending document pending.
    save_document_package(tmp / "in" / "p.kvz", Document{"p", "t", std::nullopt});
    auto [kvz, kvz_issues] = import_packages({tmp / "in" / "p.kvz"}, {});
    ASSERT_EQ(kvz.size(), 1u);
    EXPECT_FALSE(kvz[0].braille.has_value());
    EXPECT_TRUE(kvz_issues.empty());
}

// Received files import as pending documents; one that cannot be read is
// an issue and nothing else, and one whose encoding is unsure comes back
// with the encodings to choose from.
TEST_F(Workspace, BatchImportReadsReceivedFiles) {
    const fs::path in = tmp / "in";
    write_file(in / "big5.txt",
               "\xA5\x78\xC6\x57\xC2\x49\xA6\x72\xA1\x43\xAD\xB5\xA5\x78\xC6\x57\xC2\x49\xA6\x72"
               "\xAA\xBA\xBE\xC7\xA5\xCD\xA1\x43\xA7\xDA\xAD\xCC\xA8\x43\xA4\xD1\xBD\x6D\xB2\xDF"
               "\xC2\x49\xA6\x72\xA1\x43");
    // Holds just the one part that the text comes from, with two paragraphs that should become two
    // lines.
    make_zip(
        in / "word.docx",
        {{"word/document.xml",
          R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
          R"(<w:p><w:r><w:t>Title</w:t></w:r></w:p><w:p><w:r><w:t>Body.</w:t></w:r></w:p></w:body></w:document>)"}});
    // Begins with a zip signature, so its first bytes look right and the damage shows only when
    // the archive is opened.
    write_file(in / "broken.docx", "PK\x03\x04 not an archive");
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end. The last pair, 2D 4E, is little-endian for U+4E2D.
    write_file(in / "notes.txt", std::string("\xFF\xFEN\0o\0\r\0\n\0\x2D\x4E", 12));  // UTF-16LE: No, CR LF, 中
    write_file(in / "short.txt", "\xA7\x41\xA6\x6E");  // 你好 in Big5, too short to tell
    const std::vector<fs::path> paths = {in / "big5.txt", in / "word.docx", in / "broken.docx", in / "notes.txt",
                                         in / "short.txt"};
    auto [docs, issues] = received::import_files(paths, {});
    // The documents come back sorted by name: "notes" precedes "word" although it was passed after
    // it.
    EXPECT_EQ(docs, (std::vector<Document>{{"big5", "台灣點字。音台灣點字的學生。我們每天練習點字。", std::nullopt},
                                           {"notes", "No\n\u4E2D", std::nullopt},
                                           {"word", "Title\nBody.", std::nullopt}}));
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0], (BatchIssue{in / "broken.docx", "The file is damaged, or it is not DOCX."}));
    ASSERT_TRUE(issues[0].message);
    // The template keeps its placeholder, while the reason above has it filled in with DOCX.
    EXPECT_EQ(issues[0].message->format, "The file is damaged, or it is not {format}.");
    EXPECT_EQ(issues[1].path, in / "short.txt");
    const auto& choices = issues[1].encodings;
    const auto big5 = std::find_if(choices.begin(), choices.end(), [](const auto& c) { return c.encoding == "Big5"; });
    // Stops here if Big5 is not among the choices, since the next line dereferences the iterator.
    ASSERT_NE(big5, choices.end());
    EXPECT_EQ(big5->preview, "你好");

    // The third argument gives the encoding chosen for a path. With it the same four bytes import
    // without an issue.
    auto [again, again_issues] = received::import_files({in / "short.txt"}, {}, {{in / "short.txt", "Big5"}});
    EXPECT_EQ(again, (std::vector<Document>{{"short", "你好", std::nullopt}}));
    EXPECT_TRUE(again_issues.empty());
}

TEST_F(Workspace, RenameLeavesOnePackageWithTheNewName) {
    struct Case {
        std::string from;
        std::string to;
        std::optional<std::string> braille;
    } cases[] = {
        {"a", "z", "\u2801"},
        // Only the case changes: on a file system that ignores case both
        // names are one file. A pending document stays pending.
        {"report", "Report", std::nullopt},
        {"\u00E9t\u00E9", "\u00C9T\u00C9", "\u2801"},
    };
    for (const auto& c : cases) {
        fs::remove_all(ws);
        const Document before{c.from, "text", c.braille};
        save_document_package(document_package_path_for_name(c.from, ws), before);
        const Document renamed = rename_document(before, c.to, ws);
        EXPECT_EQ(renamed, (Document{c.to, "text", c.braille})) << c.to;
        // Exactly one file may remain. For a change of case this also checks the spelling stored
        // on disk, which a file system that ignores case could otherwise leave as it was.
        EXPECT_EQ(entries_in(ws), std::vector<std::string>{c.to + ".kvz"}) << c.to;
        // File name, entry names and document name all carry the new name.
        EXPECT_EQ(load_document_package(document_package_path_for_name(c.to, ws)), renamed) << c.to;
    }
}

// Whichever step fails, the old package stays as it was and nothing is left
// beside it: two packages would come back as two documents.
TEST_F(Workspace, FailedRenameLeavesTheOldPackageAlone) {
    // Each case blocks a different step of the rename by putting a folder where that step needs a
    // file.
    struct Case {
        const char* step;
        std::string to;
        std::string blocked;  // a folder where this package would be
        bool needs_case_sensitive_names;
    } cases[] = {
        {"new package written", "b", "b.kvz", false},
        {"old package removed", "c", "a.kvz", false},
        {"old package removed (case only)", "A", "a.kvz", false},
        {"new package moved into place (case only)", "A", "A.kvz", true},
    };
    const Document before{"a", "keep", "\u2805"};
    for (const auto& c : cases) {
        fs::remove_all(ws);
        save_document_package(ws / "a.kvz", before);
        // Where case is ignored, "A.kvz" is the same file as "a.kvz", so this step cannot be
        // blocked on its own.
        if (c.needs_case_sensitive_names && !kelvaro::testing::file_names_are_case_sensitive(ws)) continue;
        // Removes the package itself when "a.kvz" is the blocked name; in the other cases there is
        // nothing to remove yet.
        fs::remove(ws / c.blocked);
        // The file inside makes the folder non-empty, so it can neither be replaced by a file nor
        // removed by a plain delete.
        write_file(ws / c.blocked / "x", "x");

        EXPECT_THROW(rename_document(before, c.to, ws), FileSystemError) << c.step;
        std::vector<std::string> expected = {"a.kvz", c.blocked};
        std::sort(expected.begin(), expected.end());
        // When the blocked name is "a.kvz" the list holds it twice, while the folder holds it
        // once.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(entries_in(ws), expected) << c.step;
        // If "a.kvz" is the blocking folder, there is no package left to load.
        if (c.blocked != "a.kvz") {
            EXPECT_EQ(load_document_package(ws / "a.kvz"), before) << c.step;
        }
    }
}

TEST(WorkspaceSelection, AfterDelete) {
    using V = std::vector<std::string>;
    const V abc = {"a", "b", "c"};
    // The previous neighbour is chosen, or the next one when the first was deleted; an unknown
    // name gives the first in the list.
    EXPECT_EQ(choose_selection_after_delete(abc, "b"), "a");
    EXPECT_EQ(choose_selection_after_delete(abc, "a"), "b");
    EXPECT_EQ(choose_selection_after_delete(abc, "c"), "b");
    // With no document left there is no selection at all, unlike dictionaries, where "default" is
    // the fallback.
    EXPECT_EQ(choose_selection_after_delete(V{"a"}, "a"), std::nullopt);
    EXPECT_EQ(choose_selection_after_delete(abc, "z"), "a");
    EXPECT_EQ(choose_selection_after_delete(V{}, "z"), std::nullopt);
}

}  // namespace
