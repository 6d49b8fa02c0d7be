// The user guide: which page F1 opens for a language, and the pages the
// build wrote from docs/guide/ (one per interface language, the same parts).
#include "app/help_guide.h"

#include <algorithm>
#include <optional>
#include <regex>

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

TEST(HelpGuide, ThePageOfTheInterfaceLanguage) {
    TempDir program;
    write_file(program / "help" / "en.html", "en");
    write_file(program / "help" / "zh_TW.html", "zh");
    struct Case {
        const char* setting;
        const char* page;
    } cases[] = {{"en", "en.html"}, {"en_US", "en.html"}, {"zh_TW", "zh_TW.html"}, {"", "zh_TW.html"}};
    for (const auto& c : cases)
        EXPECT_EQ(help_guide::guide_path(program.path(), c.setting), program / "help" / c.page) << c.setting;
    // A language whose page is missing falls back to English.
    fs::remove(program / "help" / "zh_TW.html");
    EXPECT_EQ(help_guide::guide_path(program.path(), "zh_TW"), program / "help" / "en.html");
}

std::size_t count(const std::string& text, const std::regex& pattern) {
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(HelpGuide, BuiltPagesFollowTheirSources) {
    const fs::path sources = fs::path(KELVARO_SOURCE_DIR) / "docs" / "guide";
    const fs::path pages = fs::path(KELVARO_PROGRAM_DIR) / help_guide::FOLDER;
    const std::regex section_source("(^|\n)## ");
    const std::regex section_page("<h2>");
    std::optional<std::size_t> sections;
    for (const char* language : {"en", "zh_TW"}) {
        const std::string source = read_file(sources / (std::string(language) + ".md"));
        const std::string page = read_file(pages / (std::string(language) + ".html"));
        EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << language;
        std::string lang = language;
        std::replace(lang.begin(), lang.end(), '_', '-');
        EXPECT_NE(page.find("<html lang=\"" + lang + "\">"), std::string::npos) << language;
        EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos) << language;
        // The title a screen reader reads first is the guide's heading.
        const std::string heading = source.substr(2, source.find('\n') - 2);
        EXPECT_NE(page.find("<title>" + heading + "</title>"), std::string::npos) << language;
        EXPECT_EQ(count(page, section_page), count(source, section_source)) << language;
        // Both languages tell the same parts.
        if (!sections) sections = count(source, section_source);
        EXPECT_EQ(count(source, section_source), *sections) << language;
        EXPECT_GT(*sections, 3u);
    }
}

}  // namespace
