/*
 * Exercises the settings store through a real JSON file in a temporary folder. Raw JSON is put on
 * disk and read back through the getters, or setters are called and the exact text of the file is
 * compared, so key order and indentation are part of what is checked. The path, language override,
 * settle time and language variable are shared by the whole process, so the fixture sets or clears
 * them around each test. Two tests also count the bytes the process has read, to prove when the
 * file was left unread.
 */
#include "storage/config.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <tuple>

#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "translation/table_map.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

// Bytes this process has read from files and pipes so far (Linux); reading
// them costs about a hundred bytes.
constexpr long long READ_NOISE = 1024;
// Takes the rchar value from the "key: value" pairs, or nullopt where the file or the key is
// missing. A reading is counted only after it was taken, so the difference of two calls includes
// the first call's own bytes; READ_NOISE leaves room for that.
std::optional<long long> bytes_read_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return std::nullopt;
}

class ConfigTest : public ::testing::Test {
protected:
    // The file's folder is not created here, so a test that calls a setter first also relies on
    // the setter to create it. A language variable inherited from the developer's shell would
    // change get_lang, hence the unset.
    void SetUp() override {
        config::set_config_path(dir.path() / ".Kelvaro" / "config.json");
        config::clear_lang_override();
        kelvaro::testing::unset_env(config::LANG_ENV);
    }
    // Runs even after a failed ASSERT, so a settle time of zero or a language override cannot leak
    // into the next test.
    void TearDown() override {
        config::set_settle_time(config::DEFAULT_SETTLE_TIME);
        config::clear_lang_override();
        kelvaro::testing::unset_env(config::LANG_ENV);
    }
    // Writes past the setters, as a hand edit or another program would, so the store has to notice
    // the change by itself.
    void store(const std::string& json) { write_file(config::config_path(), json); }
    std::string stored() { return read_file(config::config_path()); }

    // GoogleTest builds a new fixture object for each test, so no settings file is carried over
    // from one test to another.
    TempDir dir;
};

TEST_F(ConfigTest, NoFileGivesDefaults) {
    EXPECT_EQ(config::get_output_mode(), "unicode");
    EXPECT_EQ(config::get_conversion_width(), 40);
    EXPECT_EQ(config::get_selected_dictionary(), "default");
    EXPECT_EQ(config::get_view_font_size(), 12);
    EXPECT_EQ(config::get_view_scheme(), "light");
    EXPECT_EQ(config::get_braille_font(), "default");
    EXPECT_EQ(config::get_translation_tables(table_map::default_tables()), table_map::default_tables());
    EXPECT_EQ(config::get_lang(), "zh_TW");
    // Reading must not create the file; only a setter may.
    EXPECT_FALSE(fs::exists(config::config_path()));
}

TEST_F(ConfigTest, FirstSetterWritesOnlyItsValue) {
    config::set_conversion_width(30);
    // Settings that were never set stay out of the file, so they go on following the defaults. The
    // text ends without a newline.
    EXPECT_EQ(stored(), "{\n  \"conversion\": {\n    \"width\": 30\n  }\n}");
    EXPECT_EQ(config::get_conversion_width(), 30);
}

// Each stored value is JSON source, so "\"42\"" is a string and "42" a number. Whole numbers and
// strings holding one are accepted, with a sign and surrounding white space, including the
// no-break and ideographic spaces. Booleans, fractions and even 40.0 are refused.
TEST_F(ConfigTest, IntegerCoercion) {
    struct Case {
        const char* stored;
        int expected;
    } cases[] = {
        {"42", 42},     {"\"42\"", 42},  {"\" 42 \"", 42}, {"\"+42\"", 42},
        {"\"-7\"", -7}, {"true", 40},    {"false", 40},    {"40.5", 40},
        {"40.0", 40},   {"\"abc\"", 40}, {"\"4 2\"", 40},  {"\"\"", 40},
        {"\"+\"", 40},  {"null", 40},    {"[1]", 40},      {"\"\\u00a042\\u3000\"", 42},
    };
    for (const auto& c : cases) {
        store(std::string("{\"conversion\": {\"width\": ") + c.stored + "}, \"view\": {\"font_size\": " + c.stored +
              "}}");
        EXPECT_EQ(config::get_conversion_width(), c.expected) << c.stored;
        // An expected 40 stands for a refused value, but width alone cannot show that for 40.0,
        // where a conversion would also give 40. The font size is asked for with 99 as its
        // fallback, so a refusal gives 99 and a conversion would give 40.
        EXPECT_EQ(config::get_view_font_size(99), c.expected == 40 ? 99 : c.expected) << c.stored;
    }
}

// A string is returned as it stands, even an empty one or a mode the program may not know, so
// callers must cope with any text. Only a value of another type, such as the 5 here, falls back to
// the default.
TEST_F(ConfigTest, TextValuesAreTakenUnchecked) {
    store(R"({"conversion": {"output_mode": "braille", "selected_dictionary": 5}, "view": {"scheme": ""}})");
    EXPECT_EQ(config::get_output_mode(), "braille");
    EXPECT_EQ(config::get_selected_dictionary(), "default");
    EXPECT_EQ(config::get_view_scheme(), "");
}

TEST_F(ConfigTest, TranslationTablesOverlayDefaults) {
    // An empty string is a real choice and replaces the default for en, ko is added although the
    // defaults lack it, and the number for zh is ignored, which leaves zh-tw.ctb.
    store(R"({"conversion": {"translation_tables": {"en": "", "ko": "ko-g1.ctb", "zh": 3}}})");
    const config::TableMap expected = {
        {"default", "zh-tw.ctb"}, {"en", ""}, {"zh", "zh-tw.ctb"}, {"ja", "ja-rokutenkanji.utb"}, {"ko", "ko-g1.ctb"}};
    EXPECT_EQ(config::get_translation_tables(table_map::default_tables()), expected);

    // When the section is not an object, nothing is overlaid.
    store(R"({"conversion": {"translation_tables": ["x"]}})");
    EXPECT_EQ(config::get_translation_tables(table_map::default_tables()), table_map::default_tables());
}

TEST_F(ConfigTest, SetTranslationTablesRoundTrips) {
    config::TableMap tables = table_map::default_tables();
    config::set_table(tables, "en", "en-us-g2.ctb");
    // The empty table must come back as empty: the getter overlays the stored tables on the
    // defaults, and a dropped entry would make the two maps differ.
    config::set_table(tables, "ko", "");
    config::set_translation_tables(tables);
    EXPECT_EQ(config::get_translation_tables(table_map::default_tables()), tables);
}

TEST_F(ConfigTest, UnreadableContentReadsAsDefaultsAndIsReplaced) {
    // Covers broken JSON, valid JSON whose top level is no object, an empty file, a section of the
    // wrong type and bytes that are not UTF-8. None may throw.
    for (const char* bad : {"not json", "[1, 2]", "", "\"text\"", "{\"conversion\": [1]}", "\xff\xfe{}"}) {
        store(bad);
        EXPECT_EQ(config::get_conversion_width(), 40) << bad;
        EXPECT_EQ(config::get_lang(), "zh_TW") << bad;
    }
    // Nested far deeper than any settings file: malformed, never a crash.
    store("{\"conversion\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    // The brackets balance and an array is no section, so 40 is right whether or not the parser
    // accepts it. What matters is that 100000 levels do not exhaust the stack.
    EXPECT_EQ(config::get_conversion_width(), 40);
    store("not json");
    // A setter starts from an empty object when the file cannot be parsed, so the old text is lost
    // and only the new value is written.
    config::set_output_mode("ascii");
    EXPECT_EQ(stored(), "{\n  \"conversion\": {\n    \"output_mode\": \"ascii\"\n  }\n}");
}

TEST_F(ConfigTest, UnknownKeysKeepTheirPlace) {
    // The width must be replaced between "other" and "last", and the null must survive. "view"
    // holds a string, which cannot take a scheme, so an object replaces it in the same place,
    // before "alpha".
    store(R"({"zeta": 1, "conversion": {"other": [1, 2], "width": 20, "last": null}, "view": "oops", "alpha": "x"})");
    config::set_conversion_width(50);
    config::set_view_scheme("dark");
    EXPECT_EQ(stored(),
              "{\n  \"zeta\": 1,\n  \"conversion\": {\n    \"other\": [\n      1,\n      2\n    ],\n"
              "    \"width\": 50,\n    \"last\": null\n  },\n  \"view\": {\n    \"scheme\": \"dark\"\n  },\n"
              "  \"alpha\": \"x\"\n}");
}

TEST_F(ConfigTest, PageSettingsHaveASectionOfTheirOwn) {
    // An older file without the section: the defaults, and the rest stays.
    store(R"({"conversion": {"width": 32}, "view": {"scheme": "dark"}})");
    EXPECT_EQ(config::get_lines_per_page(), 25);
    EXPECT_FALSE(config::get_page_numbers());
    // Zero is a value of its own: it is stored and read back as 0, not taken as missing and turned
    // into 25.
    config::set_lines_per_page(0);
    config::set_page_numbers(true);
    EXPECT_EQ(stored(),
              "{\n  \"conversion\": {\n    \"width\": 32\n  },\n  \"view\": {\n    \"scheme\": \"dark\"\n  },\n"
              "  \"pages\": {\n    \"lines_per_page\": 0,\n    \"page_numbers\": true\n  }\n}");
    EXPECT_EQ(config::get_lines_per_page(), 0);
    EXPECT_TRUE(config::get_page_numbers());
    EXPECT_EQ(config::get_conversion_width(), 32);

    // Page numbers only from a real boolean.
    store(R"({"pages": {"page_numbers": "yes", "lines_per_page": "30"}})");
    EXPECT_FALSE(config::get_page_numbers());
    // Unlike the flag, the line count follows the integer rules, so the string "30" counts as 30.
    EXPECT_EQ(config::get_lines_per_page(), 30);
}

TEST_F(ConfigTest, NonAsciiIsWrittenAsItself) {
    config::set_selected_dictionary("注音字典");
    EXPECT_NE(stored().find("\"注音字典\""), std::string::npos);
    EXPECT_EQ(config::get_selected_dictionary(), "注音字典");
}

// The environment variable wins over the stored language, and the stored language over zh_TW. An
// empty string at any of these levels counts as not set, and the next one is asked.
TEST_F(ConfigTest, LanguagePreference) {
    store(R"({"language": "zh_TW"})");
    kelvaro::testing::set_env(config::LANG_ENV, "en");
    EXPECT_EQ(config::get_lang(), "en");
    kelvaro::testing::set_env(config::LANG_ENV, "");
    store(R"({"language": "ja_JP"})");
    EXPECT_EQ(config::get_lang(), "ja_JP");
    store(R"({"language": ""})");
    EXPECT_EQ(config::get_lang(), "zh_TW");

    config::set_lang("ko");
    // The override applies at once although the file still holds an empty language; only the
    // second argument of set_lang makes it write.
    EXPECT_EQ(config::get_lang(), "ko");
    EXPECT_EQ(stored(), R"({"language": ""})");  // not persisted
    config::set_lang("en", true);
    EXPECT_EQ(stored(), "{\n  \"language\": \"en\"\n}");
    config::set_lang("");  // empty override falls through
    kelvaro::testing::set_env(config::LANG_ENV, "ja");
    // The file says "en" by now, so "ja" shows that the variable is asked before the file.
    EXPECT_EQ(config::get_lang(), "ja");
}

TEST_F(ConfigTest, RememberedFoldersHaveASectionOfTheirOwn) {
    // An older file without the section: nothing remembered, the rest stays.
    store(R"({"conversion": {"width": 32}})");
    // A folder never remembered gives an empty string, so callers need no separate check for a
    // missing section.
    EXPECT_EQ(config::get_folder("export_document"), "");
    config::set_folder("export_document", "/home/使用者/點字");
    config::set_folder("import_document", "/tmp");
    EXPECT_EQ(stored(),
              "{\n  \"conversion\": {\n    \"width\": 32\n  },\n  \"folders\": {\n"
              "    \"export_document\": \"/home/使用者/點字\",\n    \"import_document\": \"/tmp\"\n  }\n}");
    EXPECT_EQ(config::get_folder("export_document"), "/home/使用者/點字");
    EXPECT_EQ(config::get_folder("import_document"), "/tmp");
    EXPECT_EQ(config::get_folder("export_dictionary"), "");

    // A value that is not a string, or a section that is not an object, reads as nothing
    // remembered.
    for (const char* bad : {R"({"folders": {"export_document": 3}})", R"({"folders": {"export_document": null}})",
                            R"({"folders": ["/tmp"]})", R"({"folders": "/tmp"})"}) {
        store(bad);
        EXPECT_EQ(config::get_folder("export_document"), "") << bad;
    }
}

TEST_F(ConfigTest, WindowGeometryRoundTripsAndMalformedOnesAreAbsent) {
    // A negative position is valid, as for a window on a screen left of the main one, and must not
    // be refused or clamped.
    config::set_window_geometry({-20, 15, 1024, 700, true});
    EXPECT_EQ(stored(),
              "{\n  \"window\": {\n    \"x\": -20,\n    \"y\": 15,\n    \"width\": 1024,\n"
              "    \"height\": 700,\n    \"maximized\": true\n  }\n}");
    const auto back = config::get_window_geometry();
    ASSERT_TRUE(back);
    EXPECT_EQ(std::tie(back->x, back->y, back->width, back->height, back->maximized),
              std::make_tuple(-20, 15, 1024, 700, true));

    // The four numbers stand or fall together: one missing or of the wrong type makes the whole
    // geometry absent, so callers never get a half-filled one. The maximized flag is optional and
    // true only for a real boolean, so "yes" leaves the geometry present but not maximized.
    struct Case {
        const char* stored;
        bool present;
        bool maximized;
    } cases[] = {
        {R"({"conversion": {"width": 32}})", false, false},  // older file
        {R"({"window": {"x": 1, "y": 2, "width": 3}})", false, false},
        {R"({"window": {"x": 1, "y": 2, "width": "wide", "height": 4}})", false, false},
        {R"({"window": {"x": 1, "y": 2, "width": true, "height": 4}})", false, false},
        {R"({"window": [1, 2, 3, 4]})", false, false},
        {R"({"window": {"x": 1, "y": 2, "width": 3, "height": 4}})", true, false},
        {R"({"window": {"x": 1, "y": 2, "width": 3, "height": 4, "maximized": "yes"}})", true, false},
        {R"({"window": {"x": 1, "y": 2, "width": 3, "height": 4, "maximized": true}})", true, true},
    };
    for (const auto& c : cases) {
        store(c.stored);
        const auto geometry = config::get_window_geometry();
        EXPECT_EQ(geometry.has_value(), c.present) << c.stored;
        if (geometry) {
            EXPECT_EQ(geometry->maximized, c.maximized) << c.stored;
        }
    }
}

TEST_F(ConfigTest, FolderCannotBeCreatedIsIgnored) {
    // A plain file stands where a parent folder is needed, so creating the folder must fail on any
    // system and for any user.
    write_file(dir / "blocker", "x");
    config::set_config_path(dir / "blocker" / ".Kelvaro" / "config.json");
    EXPECT_NO_THROW(config::set_conversion_width(33));
    // The value that could not be saved is not kept in memory either: the getter gives the
    // default, not 33.
    EXPECT_EQ(config::get_conversion_width(), 40);
}

TEST_F(ConfigTest, AFileBeyondTheSizeBoundGivesTheDefaultsUnread) {
    if (!bytes_read_so_far()) GTEST_SKIP() << "no /proc/self/io";
    const std::string head = R"({"conversion": {"width": 33}, "padding": ")";
    const std::string tail = "\"}";
    // Fills the string value with spaces, so the JSON stays valid and the size alone decides the
    // result. The size must be at least that of head and tail together, or the unsigned
    // subtraction wraps round.
    const auto padded = [&](std::uintmax_t size) {
        return head + std::string(size - head.size() - tail.size(), ' ') + tail;
    };
    struct Case {
        const char* what;
        std::uintmax_t size;
        bool sparse;
        int width;
    } cases[] = {
        {"at the bound", config::MAX_SETTINGS_BYTES, false, 33},
        {"one byte more", config::MAX_SETTINGS_BYTES + 1, false, 40},
        {"a sparse gigabyte", std::uintmax_t{1} << 30, true, 40},
    };
    for (const auto& c : cases) {
        if (c.sparse) {
            store(head);
            // Growing the file sets its length without writing a gigabyte. The content is then no
            // valid JSON, but the byte count below shows that it is refused before being read.
            fs::resize_file(config::config_path(), c.size);
        } else {
            store(padded(c.size));
        }
        ASSERT_EQ(fs::file_size(config::config_path()), c.size) << c.what;
        const long long before = *bytes_read_so_far();
        EXPECT_EQ(config::get_conversion_width(), c.width) << c.what;
        EXPECT_EQ(config::get_translation_tables(table_map::default_tables()), table_map::default_tables()) << c.what;
        // A width of 40 marks the refused files, whose budget is the noise alone. At the bound
        // each of the two getters may read the whole file, as it is too fresh to be trusted
        // unread, hence twice its size.
        EXPECT_LE(*bytes_read_so_far() - before, static_cast<long long>(c.width == 40 ? 0 : 2 * c.size) + READ_NOISE)
            << c.what;
    }
    // Nor is such a file ever written.
    store(R"({"conversion": {"width": 30}})");
    // The value alone is as long as the bound, so the whole file would exceed it. The setter then
    // leaves the old file as it was, with width 30 and no folder.
    config::set_folder("import_document", std::string(config::MAX_SETTINGS_BYTES, 'x'));
    EXPECT_EQ(config::get_conversion_width(), 30);
    EXPECT_EQ(config::get_folder("import_document"), "");
    EXPECT_LE(fs::file_size(config::config_path()), config::MAX_SETTINGS_BYTES);
}

TEST_F(ConfigTest, TheFileIsReadAgainOnlyWhenItChanged) {
    if (!bytes_read_so_far()) GTEST_SKIP() << "no /proc/self/io";
    // Changes within one tick of the file system's clock: same size, maybe
    // the same times, each one seen.
    for (int width : {31, 32, 33}) {
        // The three texts have the same length, so neither size nor a coarse time stamp need tell
        // them apart. Until the settle time has passed, matching attributes are no proof that the
        // file is unchanged.
        store(R"({"conversion": {"width": )" + std::to_string(width) + "}}");
        EXPECT_EQ(config::get_conversion_width(), width);
        EXPECT_EQ(config::get_conversion_width(), width);
    }
    config::set_conversion_width(34);
    EXPECT_EQ(config::get_conversion_width(), 34);

    // Once settled, the getters use what was read.
    config::set_settle_time(std::chrono::milliseconds(0));
    // The padding is ten times READ_NOISE, so even one more reading of the file would break the
    // limit below.
    store(R"({"conversion": {"width": 34}, "padding": ")" + std::string(10 * READ_NOISE, ' ') + "\"}");
    // This call fills the cache and must come before the count starts.
    EXPECT_EQ(config::get_conversion_width(), 34);
    const long long before = *bytes_read_so_far();
    EXPECT_EQ(config::get_conversion_width(), 34);
    EXPECT_EQ(config::get_output_mode(), "unicode");
    EXPECT_EQ(config::get_lines_per_page(), 25);
    EXPECT_LT(*bytes_read_so_far() - before, READ_NOISE);
    // A change by another program, and one of our own.
    store(R"({"conversion": {"width": 35, "output_mode": "ascii"}})");
    // The new text is far shorter than the padded one, so the change shows even with no settle
    // time.
    EXPECT_EQ(config::get_conversion_width(), 35);
    config::set_output_mode("unicode");
    EXPECT_EQ(config::get_output_mode(), "unicode");
    // Our own write must keep the width another program stored, not bring back the 34 read
    // earlier.
    EXPECT_EQ(config::get_conversion_width(), 35);
    config::set_settle_time(config::DEFAULT_SETTLE_TIME);
}

}  // namespace

namespace {

// Where each document was left: kept per name, the newest MAX_PLACES only,
// and a stored value that is no place gives none.
TEST_F(ConfigTest, PlacesInDocuments) {
    // A missing place is nullopt, because 0 is a valid one, as "b" shows below.
    EXPECT_FALSE(config::get_document_place("a"));
    EXPECT_EQ(config::get_open_document(), "");
    config::set_document_place("a", 12);
    config::set_document_place("b", 0);
    config::set_document_place("a", 7);
    config::set_open_document("b");
    EXPECT_EQ(config::get_document_place("a"), 7L);
    EXPECT_EQ(config::get_document_place("b"), 0L);
    EXPECT_EQ(config::get_open_document(), "b");
    // These new names fill the whole store, so "a" and "b" both have to go, while "d0", the oldest
    // of the new ones, is just kept. Being the open document does not protect the place of "b".
    for (std::size_t i = 0; i < config::MAX_PLACES; ++i) config::set_document_place("d" + std::to_string(i), 1);
    EXPECT_FALSE(config::get_document_place("b")) << "the oldest goes first";
    EXPECT_EQ(config::get_document_place("d0"), 1L);
    // A negative number, a string and a fraction are refused one by one.
    store(R"({"session": {"places": {"a": -3, "b": "x", "c": 2.5}}})");
    for (const char* name : {"a", "b", "c"}) EXPECT_FALSE(config::get_document_place(name)) << name;
}

}  // namespace
