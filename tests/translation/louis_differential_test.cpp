// The shipped liblouis carries our patches (patches/liblouis). It must
// translate exactly as the unpatched release does: this test has
// louis_diff_helper translate the corpus and generated mixed text with every
// table of the catalogue, once with each library (a process each), and
// compares everything lou_translate gives back, and for a third of the inputs
// what lou_backTranslate makes of the cells.
//
// KELVARO_LOUIS_DIFF_LINES sets the number of generated inputs for zh-tw.ctb,
// a fifth of it for the other tables (the bench target louis_differential_full
// uses 100,000); a sample runs in the suite.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/process/args.hpp>
#include <boost/process/child.hpp>
#include <boost/process/exe.hpp>
#include <boost/process/io.hpp>

#include "tests/test_support.h"
#include "translation/braille_tables.h"

namespace bp = boost::process;
namespace fs = std::filesystem;
using kelvaro::testing::TempDir;

namespace {

constexpr long SAMPLE_LINES = 200;
constexpr int SEED = 2027;

long generated_lines() {
    const char* value = std::getenv("KELVARO_LOUIS_DIFF_LINES");
    return value ? std::atol(value) : SAMPLE_LINES;
}

std::vector<std::string> catalogue_tables() {
    std::set<std::string> names;
    for (const auto& t : kelvaro::braille_tables::list_tables()) names.insert(t.file_name);
    return {names.begin(), names.end()};
}

std::vector<std::string> read_lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct HelperRun {
    bp::child child;
    fs::path output;
};

HelperRun start_helper(const fs::path& library, const fs::path& output, const std::vector<std::string>& tables) {
    std::vector<std::string> args = {
        library.string(), (kelvaro::testing::program_dir() / "louis" / "tables").string(),
        (kelvaro::testing::source_dir() / "tests/translation/data/unchanged_corpus.txt").string(),
        std::to_string(generated_lines()), std::to_string(SEED)};
    args.insert(args.end(), tables.begin(), tables.end());
    return {bp::child(bp::exe = LOUIS_DIFF_HELPER, bp::args = args, bp::std_out > output.string()), output};
}

TEST(LouisDifferential, PatchedLibraryTranslatesAsTheRelease) {
    const fs::path patched = kelvaro::testing::program_dir() / "liblouis.so.20";
    const fs::path reference = LOUIS_REFERENCE_LIBRARY;
    ASSERT_TRUE(fs::exists(patched)) << patched;
    ASSERT_TRUE(fs::exists(reference)) << reference << " (scripts/fetch_liblouis.sh makes it)";
    const std::vector<std::string> tables = catalogue_tables();
    ASSERT_FALSE(tables.empty());

    TempDir dir;
    // Both at once: one core each.
    HelperRun a = start_helper(patched, dir / "patched.txt", tables);
    HelperRun b = start_helper(reference, dir / "reference.txt", tables);
    a.child.wait();
    b.child.wait();
    ASSERT_EQ(a.child.exit_code(), 0) << "louis_diff_helper failed with the patched liblouis";
    ASSERT_EQ(b.child.exit_code(), 0) << "louis_diff_helper failed with the reference liblouis";

    const auto ours = read_lines(a.output);
    const auto theirs = read_lines(b.output);
    ASSERT_FALSE(ours.empty());
    ASSERT_FALSE(theirs.empty());
    // The versions differ on purpose: the patched one says so.
    EXPECT_NE(ours[0].find("+kelvaro"), std::string::npos) << ours[0];
    EXPECT_EQ(theirs[0].find("+kelvaro"), std::string::npos) << theirs[0];

    // One line per table and input: at least the corpus and the generated ones.
    const std::size_t corpus_lines =
        read_lines(kelvaro::testing::source_dir() / "tests/translation/data/unchanged_corpus.txt").size();
    EXPECT_GT(theirs.size(), tables.size() * (corpus_lines + static_cast<std::size_t>(generated_lines() / 5)));
    ASSERT_EQ(ours.size(), theirs.size());
    int reported = 0;
    for (std::size_t i = 1; i < ours.size() && reported < 10; ++i) {
        if (ours[i] == theirs[i]) continue;
        ++reported;
        std::istringstream fields(theirs[i]);
        std::string table, index;
        fields >> table >> index;
        ADD_FAILURE() << "the patched liblouis translates input " << index << " differently with " << table
                      << "; to see both: SHOW=" << table << ':' << index << ' ' << LOUIS_DIFF_HELPER
                      << " LIBRARY TABLES CORPUS " << generated_lines() << ' ' << SEED << ' ' << table;
    }
}

}  // namespace
