#include "translation/internal/parallel_conversion.h"
#include "translation/internal/placed_source.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>

#include "base/unicode_text.h"
#include "platform/resource_folder.h"
#include "storage/dictionary_entries.h"
#include "tests/test_support.h"
#include "tests/translation/driver_support.h"
#include "translation/conversion.h"
#include "translation/internal/driver.h"
#include "translation/internal/language_detection.h"
#include "translation/internal/text_pieces.h"
#include "translation/louis_gate.h"
#include "translation/zhuyin.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

class ParallelConversion : public ::testing::Test {
protected:
    static void SetUpTestSuite() { louis_gate::initialize(); }
    conversion::Settings settings(unsigned workers, const fs::path& dictionary = {}) const {
        conversion::Settings s;
        s.tables = table_map::default_tables();
        s.width = 32;
        if (!dictionary.empty())
            s.dictionary = dictionary_entries::load_dictionary(dictionary, zhuyin::is_valid_reading).entries;
        s.interface_language = "zh_TW";
        s.workers = workers;
        return s;
    }
    TempDir tmp;
};

// Mixed text of `lines` lines, the kinds the program meets: Chinese with
// its punctuation, English words and capitals, digits, Zhuyin, Japanese,
// blank lines, long lines, a character no table has, dictionary words.
std::u32string mixed_text(int lines, unsigned seed) {
    static const std::u32string han =
        U"的一是不了人我在有他這中大來上國個到說們為子和你地出道也時年得就那要下以生會自著去之過家學對銀行臺灣";
    static const std::u32string punct = U"，。、「」！？：；";
    static const std::u32string extras[] = {
        U" braille ",  U"HELLO WORLD FOO ", U" 1,234.5 ", U"ㄅㄚˇㄇㄚ˙", U"ひらがなカタカナ",
        U"\U0001F600", U"Taiwan",           U"銀行",      U" ",          U"  "};
    std::mt19937 rng(seed);
    std::u32string out;
    for (int i = 0; i < lines; ++i) {
        if (i > 0) out += U'\n';
        const unsigned kind = rng() % 20;
        if (kind == 0) continue;  // a blank line
        // Paragraphs indented as books type them, some lines with blanks at the end.
        if (kind < 8) out += kind < 5 ? U"\u3000\u3000" : U"  ";
        const int length = kind == 1 ? 300 : 5 + static_cast<int>(rng() % 50);
        for (int k = 0; k < length; ++k) {
            const unsigned pick = rng() % 100;
            if (pick < 80)
                out += han[rng() % han.size()];
            else if (pick < 94)
                out += punct[rng() % punct.size()];
            else
                out += extras[rng() % std::size(extras)];
        }
        if (kind == 9) out += U" ";
    }
    return out;
}

// The line feeds a prepared text may be cut at.
std::vector<std::size_t> cuts_of(const std::u32string& prepared, const conversion::Settings& s) {
    return text_pieces::safe_cuts(
        language_detection::DetectedText(prepared, driver::detect_languages(s.tables, prepared, s.interface_language)),
        s);
}

// Where two long texts part, with some text around it; empty when equal.
std::string first_difference(const std::u32string& a, const std::u32string& b) {
    if (a == b) return "";
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = at > 40 ? at - 40 : 0;
    return "at " + std::to_string(at) + ": [" + text::to_utf8(a.substr(from, 80)) + "] vs [" +
           text::to_utf8(b.substr(from, 80)) + "]";
}

// The whole text in one go, without pieces, every blank sent to liblouis:
// what every path must give.
conversion::Result whole(const std::u32string& text, const conversion::Settings& s) {
    conversion::Result r;
    const std::u32string prepared = conversion::prepare_text(text);
    std::tie(r.braille, r.placed_source) =
        kelvaro::testing::translate_and_wrap_both(s.tables, prepared, s.width, s.dictionary, s.interface_language,
                                                  nullptr, &r.undefined, driver::Blanks::Literal);
    r.placed_source = placed_source::as_typed(r.placed_source, prepared);
    if (s.output_mode == conversion::OUTPUT_ASCII) r.braille = conversion::to_ascii(r.braille);
    return r;
}

// Each piece converted on its own, as a worker does, and joined. The
// languages the piece alone is detected in are those of the whole text's
// detection there, which the pieces converted here are given.
conversion::Result convert_in_pieces(const std::u32string& prepared, const std::vector<text_pieces::Piece>& pieces,
                                     const conversion::Settings& s) {
    const language_detection::DetectedText detected(prepared,
                                                    driver::detect_languages(s.tables, prepared, s.interface_language));
    text_pieces::Joiner joiner(prepared);
    for (const auto& piece : pieces) {
        const std::u32string sent(text_pieces::text_to_send(prepared, piece));
        EXPECT_TRUE(detected.between(piece.first, piece.first + sent.size()) ==
                    driver::detect_languages(s.tables, sent, s.interface_language))
            << "the piece at " << piece.first;
        conversion::Result r;
        std::tie(r.braille, r.placed_source) = kelvaro::testing::translate_and_wrap_both(
            s.tables, sent, s.width, s.dictionary, s.interface_language, nullptr, &r.undefined);
        joiner.add(piece, std::move(r));
    }
    auto joined = joiner.take();
    joined.placed_source = placed_source::as_typed(joined.placed_source, prepared);
    return joined;
}

TEST_F(ParallelConversion, SameBytesAsTheWholeTextInOneGo) {
    // A dictionary with a General piece, a braille piece and a Zhuyin reading.
    const fs::path dictionary = tmp / "dict.csv";
    write_file(dictionary,
               "text,braille,type\r\n銀行,ㄧㄣˊㄏㄤˊ,Bopomofo\r\n臺灣,⠞⠺⠂,Braille\r\nTaiwan,台灣,General\r\n");
    for (unsigned seed : {1u, 2u}) {
        const std::u32string text = mixed_text(900, seed);
        ASSERT_GE(text.size(), parallel_conversion::MIN_PARALLEL_CHARS);
        ASSERT_GE(text.size(), 2 * text_pieces::PIECE_CHARS);
        for (const char* mode : {conversion::OUTPUT_UNICODE, conversion::OUTPUT_ASCII}) {
            auto one = settings(1, dictionary);
            one.output_mode = mode;
            ASSERT_GT(cuts_of(conversion::prepare_text(text), one).size(), 10u) << "the text must really be cut";
            const auto expected = whole(text, one);
            // In pieces here, and all of them through worker processes.
            for (unsigned workers : {1u, 3u}) {
                auto s = one;
                s.workers = workers;
                parallel_conversion::set_pieces_here(workers == 1);
                const auto got = conversion::convert(text, s);
                parallel_conversion::set_pieces_here(true);
                const std::string where =
                    "seed " + std::to_string(seed) + " " + mode + " workers " + std::to_string(workers);
                EXPECT_EQ(first_difference(got.braille, expected.braille), "") << where;
                EXPECT_EQ(first_difference(got.placed_source, expected.placed_source), "") << where;
                EXPECT_EQ(got.undefined, expected.undefined) << where;
            }
        }
    }
}

TEST_F(ParallelConversion, CutsOnlyWhereNothingCrossesTheLineFeed) {
    struct Case {
        const char32_t* text;
        std::vector<std::size_t> cuts;
    } cases[] = {
        {U"中文。\n中文", {3}},
        {U"中文\n\n中文", {}},                     // a blank line: no CJK text on both sides
        {U"中文123\n中文", {}},                    // a number meets the cut
        {U"中文\nABC 中文", {}},                   // an English word
        {U"HELLO WORLD\nFOO 中", {}},              // a capital passage could run on
        {U"中ㄅㄚ\n中", {}},                       // Zhuyin
        {U"中 \n中", {2}},                         // a blank before the line feed
        {U"中文\n  中文", {2}},                    // an indented paragraph
        {U"中文。\u3000\n\u3000\u3000中文", {4}},  // ideographic spaces
        {U"中文\n  \n中文", {}},                   // a blank line
        {U"中文1 \n 中文", {}},                    // a number past the blanks
        {U"中文\n  ABC", {}},                      // an English word past the blanks
        {U"ひらがな漢字\n漢字", {}},               // the Japanese run, not the interface language's
        {U"it ran.\nThe end.\nnext", {7, 16}},     // ends of English sentences
        {U"中文 it ran.\nThe end", {10}},          // an English run after Chinese
        {U"IT RAN.\nTHE END", {}},                 // a capital passage could run on
        {U"it is 12.\n3 more", {}},                // a number
        {U"it ran\nthe end", {}},                  // no sentence ends
        {U"it ran.\n中文", {}},                    // the next piece would start in Chinese
    };
    for (const auto& c : cases)
        EXPECT_EQ(cuts_of(conversion::prepare_text(c.text), settings(2)), c.cuts) << text::to_utf8(c.text);

    // A dictionary entry across lines, or another Chinese table: no cuts.
    write_file(tmp / "lines.csv", "text,braille,type\r\n\"中\n中\",⠁,Braille\r\n");
    EXPECT_TRUE(cuts_of(U"中。\n中", settings(2, tmp / "lines.csv")).empty());
    auto other = settings(2);
    table_map::set_table(other.tables, "zh", "zh-chn.ctb");
    EXPECT_TRUE(cuts_of(U"中。\n中", other).empty());
}

// English prose with its sentences on lines of their own, among Chinese:
// cut between the sentences, in pieces of a few sentences each, here and
// among workers, it gives the bytes of the whole text.
TEST_F(ParallelConversion, EnglishCutBetweenSentencesGivesTheSameBytes) {
    static const std::u32string words[] = {U"the",  U"cat",     U"Sat",  U"NASA", U"I",    U"a",      U"12",
                                           U"3.5",  U"don't",   U"(so)", U"café", U"中文", U"銀行。", U"ABC DEF GHI",
                                           U"well", U"\"yes\"", U"-",    U"x",    U"Ok"};
    static const std::u32string ends[] = {U".", U"!", U"?", U"", U"."};
    std::mt19937 rng(3);
    std::u32string text;
    while (text.size() < 3 * text_pieces::PIECE_CHARS) {
        const int length = 1 + static_cast<int>(rng() % 12);
        for (int k = 0; k < length; ++k) text += (k ? U" " : U"") + words[rng() % std::size(words)];
        text += ends[rng() % std::size(ends)];
        text += rng() % 6 ? U"\n" : U" ";
    }
    const auto one = settings(1);
    const std::u32string prepared = conversion::prepare_text(text);
    const auto cuts = cuts_of(prepared, one);
    ASSERT_GT(cuts.size(), 100u) << "the text must really be cut";
    const auto expected = whole(text, one);

    // At nearly every cut, as the conversion here does at a few.
    const auto pieces = text_pieces::plan_pieces(prepared.size(), cuts, 20);
    ASSERT_GT(pieces.size(), 100u);
    const auto joined = convert_in_pieces(prepared, pieces, one);
    EXPECT_EQ(first_difference(joined.braille, expected.braille), "");
    EXPECT_EQ(first_difference(joined.placed_source, expected.placed_source), "");
    EXPECT_EQ(joined.undefined, expected.undefined);

    for (unsigned workers : {1u, 3u}) {
        const auto got = conversion::convert(text, settings(workers));
        EXPECT_EQ(first_difference(got.braille, expected.braille), "") << workers;
        EXPECT_EQ(first_difference(got.placed_source, expected.placed_source), "") << workers;
        EXPECT_EQ(got.undefined, expected.undefined) << workers;
    }
}

// Chinese prose typed as books are, paragraphs indented with blanks or
// ideographic spaces, cut at nearly every line feed, gives the bytes of the
// whole text.
TEST_F(ParallelConversion, IndentedParagraphsCutGiveTheSameBytes) {
    static const std::u32string indents[] = {U"", U"  ", U"\u3000\u3000", U" ", U"\u3000"};
    static const std::u32string ends[] = {U"", U" ", U"\u3000", U"  "};
    const std::u32string text = mixed_text(120, 7);
    std::u32string indented;
    std::mt19937 rng(11);
    for (std::size_t begin = 0; begin <= text.size();) {
        const std::size_t end = std::min(text.find(U'\n', begin), text.size());
        indented +=
            indents[rng() % std::size(indents)] + text.substr(begin, end - begin) + ends[rng() % std::size(ends)];
        if (end == text.size()) break;
        indented += U'\n';
        begin = end + 1;
    }
    const auto one = settings(1);
    const std::u32string prepared = conversion::prepare_text(indented);
    const auto cuts = cuts_of(prepared, one);
    ASSERT_GT(cuts.size(), 50u) << "the text must really be cut";
    const auto pieces = text_pieces::plan_pieces(prepared.size(), cuts, 2);
    ASSERT_GT(pieces.size(), 50u);
    const auto joined = convert_in_pieces(prepared, pieces, one);
    const auto expected = whole(indented, one);
    EXPECT_EQ(first_difference(joined.braille, expected.braille), "");
    EXPECT_EQ(first_difference(joined.placed_source, expected.placed_source), "");
    EXPECT_EQ(joined.undefined, expected.undefined);
}

TEST_F(ParallelConversion, PiecesAreCutOnlyAtTheCuts) {
    using Pieces = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(text_pieces::plan_pieces(100, {10, 30, 60, 90}, 20), (Pieces{{0, 30}, {31, 60}, {61, 100}}));
    EXPECT_EQ(text_pieces::plan_pieces(100, {}, 20), (Pieces{{0, 100}}));
    EXPECT_EQ(text_pieces::plan_pieces(100, {95}, 20), (Pieces{{0, 100}})) << "no crumb of a last piece";
}

// Children of this process that have ended and not been reaped.
std::vector<std::string> zombie_children() {
    std::vector<std::string> zombies;
    const std::string parent = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // pid (name) state ppid ...; the name may hold blanks and parentheses.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == parent && state == "Z") zombies.push_back(line.substr(0, close + 1));
    }
    return zombies;
}

// What a worker says once its tables are compiled: an empty frame.
constexpr const char* READY = "printf '\\000\\000\\000\\000\\000\\000\\000\\000'\n";

// Runs `body` with a program folder whose worker is `script`.
template <typename F>
void with_worker(const fs::path& folder, const std::string& script, F&& body) {
    fs::create_directories(folder);
    for (const char* entry : {"data", "louis"})
        fs::create_directory_symlink(platform::resource_folder() / entry, folder / entry);
    write_file(folder / "kelvaro-worker", script);
    fs::permissions(folder / "kelvaro-worker", fs::perms::owner_all);
    const fs::path real = platform::resource_folder();
    platform::set_resource_folder(folder);
    body();
    platform::set_resource_folder(real);
}

TEST_F(ParallelConversion, AWorkerThatDiesFailsTheConversion) {
    // Ready (an empty frame), then gone: before its piece or after its
    // last, the job fails. Every piece goes to the worker here, or this
    // process might convert them all before it is ready.
    parallel_conversion::set_pieces_here(false);
    with_worker(tmp / "program", std::string("#!/bin/sh\n") + READY + "exit 3\n", [&] {
        const std::u32string text = mixed_text(900, 3);
        try {
            conversion::convert(text, settings(2));
            ADD_FAILURE() << "no failure";
        } catch (const conversion::ConversionError& e) {
            EXPECT_STREQ(e.what(), "A conversion worker stopped unexpectedly.");
        }
    });
    parallel_conversion::set_pieces_here(true);
    EXPECT_EQ(zombie_children(), std::vector<std::string>{});
}

TEST_F(ParallelConversion, AWorkerThatStopsAnsweringFailsTheConversion) {
    const std::string real = (platform::resource_folder() / "kelvaro-worker").string();
    struct Case {
        const char* what;
        std::string script;
        std::chrono::milliseconds base;
        std::chrono::microseconds per_char;
        bool pieces_here;
        bool fails;
    } cases[] = {
        // Stopped (SIGSTOP) before it is ready: dismissed, and this process
        // converts the whole text.
        {"before it is ready", "#!/bin/sh\nkill -STOP $$\n", std::chrono::milliseconds(100),
         std::chrono::microseconds(0), true, false},
        // Ready, then slow: this process converts its piece too, and does
        // not wait for it (nor, failing that, for the 20 s of its deadline).
        {"slow once ready", std::string("#!/bin/sh\n") + READY + "exec sleep 600\n", std::chrono::seconds(20),
         std::chrono::microseconds(0), true, false},
        // With every piece through the worker: stopped once ready, before
        // its piece's answer or its exit.
        {"once ready", std::string("#!/bin/sh\n") + READY + "kill -STOP $$\n", std::chrono::milliseconds(100),
         std::chrono::microseconds(0), false, true},
        // Its answers all given, it never ends.
        {"on its way out", "#!/bin/sh\n'" + real + "'\nkill -STOP $$\n", std::chrono::milliseconds(1000),
         parallel_conversion::ANSWER_TIME_PER_CHAR, false, true},
    };
    const std::u32string text = mixed_text(900, 5);
    const conversion::Result alone = conversion::convert(text, settings(1));
    for (const auto& c : cases) {
        parallel_conversion::set_answer_time(c.base, c.per_char);
        parallel_conversion::set_pieces_here(c.pieces_here);
        with_worker(tmp / c.what, c.script, [&] {
            try {
                const conversion::Result result = conversion::convert(text, settings(2));
                EXPECT_FALSE(c.fails) << c.what << ": no failure";
                EXPECT_EQ(result.braille, alone.braille) << c.what;
            } catch (const conversion::ConversionError& e) {
                EXPECT_TRUE(c.fails) << c.what << ": " << e.what();
                EXPECT_STREQ(e.what(), "A conversion worker did not answer.") << c.what;
                ASSERT_NE(e.message(), nullptr) << "the window shows it in the user's language";
                EXPECT_EQ(e.message()->format, "A conversion worker did not answer.");
            }
        });
        parallel_conversion::set_pieces_here(true);
        EXPECT_EQ(zombie_children(), std::vector<std::string>{}) << c.what;
    }
    parallel_conversion::set_answer_time(parallel_conversion::ANSWER_BASE_TIME,
                                         parallel_conversion::ANSWER_TIME_PER_CHAR);
    // Generous: a piece of 100,000 characters may take well over a minute.
    EXPECT_GE(parallel_conversion::answer_time(100000), std::chrono::seconds(100));
}

TEST_F(ParallelConversion, ProcessesLeftOpenAreUsedWhereTheyPay) {
    const unsigned cores = parallel_conversion::default_workers(std::size_t{1} << 30);
    EXPECT_GE(cores, 1u);
    EXPECT_EQ(parallel_conversion::default_workers(parallel_conversion::DEFAULT_PARALLEL_CHARS - 1), 1u);
    EXPECT_EQ(parallel_conversion::default_workers(parallel_conversion::DEFAULT_PARALLEL_CHARS), cores);
}

TEST_F(ParallelConversion, CancelStopsTheWork) {
    const std::u32string text = mixed_text(900, 4);
    std::atomic<bool> cancel = true;
    for (unsigned workers : {1u, 2u})
        EXPECT_THROW(conversion::convert(text, settings(workers), {}, &cancel), conversion::Cancelled) << workers;
    // Cancelled under way, the workers busy: at the first piece done.
    cancel = false;
    const conversion::Progress cancel_at_first_piece = [&](std::size_t, std::size_t) { cancel = true; };
    EXPECT_THROW(conversion::convert(mixed_text(3000, 6), settings(2), cancel_at_first_piece, &cancel),
                 conversion::Cancelled);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(zombie_children(), std::vector<std::string>{});
}

}  // namespace
