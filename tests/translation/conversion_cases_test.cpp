// Whole conversions read from data/conversion_cases.jsonc: text, tables,
// width, output form and dictionary rows in, braille lines (and the print
// text beside them) out. Transcribers
// add cases there without writing C++.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/csv.h"
#include "base/unicode_text.h"
#include "storage/dictionary_entries.h"
#include "tests/test_support.h"
#include "translation/conversion.h"
#include "translation/table_map.h"
#include "translation/zhuyin.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using json = nlohmann::ordered_json;

namespace {

// One conversion with its expected result. The initial values of `numbers` and
// `interface_language` stand when the file leaves those fields out.
struct Case {
    std::string name;
    std::string text;
    // Pairs of language and table file. Only the languages named here change; the others keep
    // their default table.
    std::vector<std::pair<std::string, std::string>> tables;  // over the defaults
    int width = 0;
    std::string output;
    std::vector<csv::Record> dictionary;  // text, braille, type
    std::vector<std::string> braille;
    std::vector<std::string> source;  // when given: the print text beside each line
    std::string numbers = conversion::NUMBERS_ENGLISH;
    std::string interface_language = conversion::DEFAULT_INTERFACE_LANGUAGE;
};

// The one place a case becomes conversion settings. The dictionary rows go
// through a CSV file in `folder`, the way the user's dictionaries reach it.
conversion::Settings settings_for(const Case& c, const fs::path& folder) {
    conversion::Settings settings;
    // The defaults come first, so that the case's own tables replace them and not the other way
    // round.
    settings.tables = table_map::default_tables();
    for (const auto& [language, table] : c.tables) table_map::set_table(settings.tables, language, table);
    settings.width = c.width;
    settings.output_mode = c.output;
    settings.interface_language = c.interface_language;
    settings.numbers_in_chinese = c.numbers;
    // The header row names the columns for the loader. A case without a dictionary still writes
    // this row, so each case takes the same path through the file.
    std::vector<csv::Record> rows = {{"text", "braille", "type"}};
    rows.insert(rows.end(), c.dictionary.begin(), c.dictionary.end());
    const fs::path file = folder / "dictionary.csv";
    kelvaro::testing::write_file(file, csv::format(rows));
    // The entries are loaded into the settings here, so the caller's folder must exist until this
    // returns.
    settings.dictionary = dictionary_entries::load_dictionary(file, zhuyin::is_valid_reading).entries;
    return settings;
}

std::string lines_joined(const std::vector<std::string>& lines) {
    std::string joined;
    // The line feed goes before each line but the first, so {"a", "b"} gives "a\nb" with none at
    // the end. An empty list and a single empty line both give "".
    for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    return joined;
}

// The lines in the form of the file's "braille" field, ready to paste.
std::string lines_as_json(const std::string& braille) {
    // Without this an empty result would come out as [""], one empty line, instead of no lines.
    if (braille.empty()) return "[]";
    json lines = json::array();
    std::size_t start = 0;
    // Cuts at each line feed and leaves the rest for the push after the loop: "a\nb" gives "a"
    // here and "b" there. A line feed at the very end gives a last empty line.
    for (std::size_t end; (end = braille.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(braille.substr(start, end - start));
    lines.push_back(braille.substr(start));
    return lines.dump(6);
}

// A case as the file gives it; a misspelt or missing field fails the test
// with the case's name rather than passing unnoticed.
Case read_case(const json& j) {
    // Each field that read_case looks at must be listed here too, or cases that use it fail as
    // misspelt.
    static const std::set<std::string> known = {"name",       "text",    "tables",    "width",  "output",
                                                "dictionary", "braille", "interface", "source", "numbers"};
    Case c;
    c.name = j.value("name", "");
    // ADD_FAILURE does not stop the function, so one run reports all the wrong fields of a case
    // together.
    for (const auto& [key, value] : j.items())
        if (!known.count(key)) ADD_FAILURE() << c.name << ": unknown field \"" << key << "\"";
    for (const char* key : {"name", "text", "width", "output", "braille"})
        if (!j.contains(key)) ADD_FAILURE() << c.name << ": no \"" << key << "\"";
    c.text = j.value("text", "");
    if (j.contains("tables"))
        for (const auto& [language, table] : j.at("tables").items())
            c.tables.emplace_back(language, table.get<std::string>());
    // The fallback serves only a missing field. A value of the wrong type makes value() throw, and
    // the test's catch reports it under the case's name.
    c.width = j.value("width", 0);
    c.output = j.value("output", "");
    // A missing "output" arrives here as "" and is reported a second time.
    if (c.output != conversion::OUTPUT_UNICODE && c.output != conversion::OUTPUT_ASCII)
        ADD_FAILURE() << c.name << ": \"output\" is \"unicode\" or \"ascii\", not \"" << c.output << "\"";
    if (j.contains("dictionary"))
        for (const json& row : j.at("dictionary")) {
            // The row is streamed into the message, so it can be found in the file by its text.
            if (row.size() != 3) ADD_FAILURE() << c.name << ": a dictionary row is [text, braille, type]: " << row;
            c.dictionary.push_back(row.get<csv::Record>());
        }
    c.braille = j.value("braille", std::vector<std::string>{});
    c.source = j.value("source", std::vector<std::string>{});
    // The value already in `c` is the fallback, which keeps the default in one place, the struct.
    c.numbers = j.value("numbers", c.numbers);
    c.interface_language = j.value("interface", c.interface_language);
    return c;
}

TEST(ConversionCases, EachCaseConvertsAsWritten) {
    const fs::path file = kelvaro::testing::source_dir() / "tests" / "translation" / "data" / "conversion_cases.jsonc";
    // The arguments are no callback, exceptions on, comments ignored. Plain JSON has no comments,
    // so the last one is what lets the .jsonc file carry them. A syntax error throws before any
    // case runs and fails the whole test.
    const json cases = json::parse(kelvaro::testing::read_file(file), nullptr, true, /*ignore_comments=*/true);
    ASSERT_TRUE(cases.is_array() && !cases.empty()) << file;

    std::set<std::string> names;
    for (const json& j : cases) {
        // value() throws on anything but an object, and here that would end the loop. The item's
        // own text serves as its name instead, and read_case then throws inside the try.
        const std::string name = j.is_object() ? j.value("name", "") : j.dump();
        // A repeated name is reported, but the case still runs.
        EXPECT_TRUE(names.insert(name).second) << "two cases named \"" << name << "\"";
        try {
            const Case c = read_case(j);
            // A new folder for each case, so that no case can read the dictionary.csv of another.
            kelvaro::testing::TempDir folder;
            const conversion::Result result = conversion::convert(text::to_u32(c.text), settings_for(c, folder.path()));
            const std::string braille = text::to_utf8(result.braille);
            // Compared by hand rather than with EXPECT_EQ, so that the failure shows both sides as
            // JSON arrays that fit the data file.
            if (braille != lines_joined(c.braille))
                ADD_FAILURE() << name << "\n  expected: " << lines_as_json(lines_joined(c.braille))
                              << "\n  the conversion gave: " << lines_as_json(braille);
            const std::string source = text::to_utf8(result.placed_source);
            // An empty "source" list counts as not given, so it cannot be used to demand an empty
            // print text.
            if (!c.source.empty() && source != lines_joined(c.source))
                ADD_FAILURE() << name << "\n  expected source: " << lines_as_json(lines_joined(c.source))
                              << "\n  the conversion placed: " << lines_as_json(source);
        } catch (const std::exception& e) {
            // Fails this case alone; the loop goes on to the next one.
            ADD_FAILURE() << name << ": " << e.what();
        }
    }
}

}  // namespace
