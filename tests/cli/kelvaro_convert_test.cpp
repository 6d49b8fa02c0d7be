// kelvaro-convert run as a user would: a process, files, exit status.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unicode/ucnv.h>

#include <gtest/gtest.h>

#include "tests/test_support.h"
#include "translation/worker_protocol.h"

namespace fs = std::filesystem;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

struct Outcome {
    // The shell's exit status, which is that of its last command, or -1 if the shell did not exit
    // normally.
    int status;
    std::string out;
    std::string err;
};

// `utf8` in `encoding`, by ICU's converter.
std::string in_encoding(const std::string& utf8, const char* encoding) {
    UErrorCode status = U_ZERO_ERROR;
    // Room to spare: a Chinese character of 3 bytes in UTF-8 takes 2 in Big5.
    std::string out(utf8.size() * 2 + 4, '\0');
    const int32_t n = ucnv_convert(encoding, "UTF-8", out.data(), static_cast<int32_t>(out.size()), utf8.data(),
                                   static_cast<int32_t>(utf8.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << encoding;
    // Cuts the unused zero bytes, which would otherwise end up in the test's input file.
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Runs the converter through the shell in a temporary folder. GoogleTest makes a new fixture for
// each test, so a config.json or dictionary written by one test is not there for the next. File
// names in `args` are relative to `tmp`, because the command changes into it first.
class Convert : public ::testing::Test {
protected:
    // Runs the converter with a home folder of its own; `args` are shell words.
    Outcome run(const std::string& args, const std::string& input = "") {
        // Written even when `input` is empty, so that a run reads an empty file and never waits on
        // the terminal.
        write_file(tmp / "stdin.txt", input);
        return run_with(args, "< stdin.txt");
    }
    // The same with standard input as `redirection` says, after `prefix`
    // (shell commands in the same shell).
    Outcome run_with(const std::string& args, const std::string& redirection, const std::string& prefix = "") {
        // `prefix` stands directly before the HOME assignment, so it may end in a semicolon, as a
        // ulimit does, or in a pipe that feeds the converter. The paths are quoted against spaces,
        // while `args` is left for the shell to split.
        const std::string cmd = "cd '" + tmp.path().string() + "' && " + prefix + " HOME='" + home.string() + "' '" +
                                (kelvaro::testing::program_dir() / "kelvaro-convert").string() + "' " + args + " " +
                                redirection + " > out.txt 2> err.txt";
        // This is a wait status, not an exit status, and needs the WIFEXITED and WEXITSTATUS
        // macros to be read.
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(tmp / "out.txt"), read_file(tmp / "err.txt")};
    }
    // Must stay above `home`: members are initialized in the order they are declared, and `home`
    // is built from this one.
    TempDir tmp;
    fs::path home = tmp / "home";
};

// Each braille line is filled with blank cells to the width of 16, and the side-by-side form adds
// a tab and the print text that the line covers. The first input line needs two braille lines, so
// its text is divided between them.
TEST_F(Convert, MixedTextLineByLine) {
    write_file(tmp / "d.csv", "text,braille,type\r\n銀行,ㄧㄣˊㄏㄤˊ,Bopomofo\r\n");
    write_file(tmp / "in.txt", "我去銀行 bank 3次。\r\nㄊㄞˊ北\r\n");
    const Outcome r = run("-w 16 -d d.csv --side-by-side in.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "⠒⠈⠚⠳⠐⠹⠂⠗⠭⠂⠀⠃⠁⠝⠅⠀\t我去銀行 bank \n"  // 銀行 from the dictionary reading
              "⠼⠉⠀⠚⠱⠐⠤⠀⠀⠀⠀⠀⠀⠀⠀⠀\t3次。\n"           // the blank where the table changes is braille's alone
              "⠋⠺⠂⠕⠴⠈⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀\tㄊㄞˊ北\n");       // Zhuyin shown as typed beside its cells
    EXPECT_FALSE(fs::exists(home / ".Kelvaro")) << "the settings must never be written";

    // The same text through standard input gives the same cells as ASCII, without the print
    // column: ⠒⠈⠚ is written 3@J.
    const Outcome ascii = run("-w 16 -d d.csv -o ascii", read_file(tmp / "in.txt"));
    EXPECT_EQ(ascii.out, "3@J\\\"?1RX1 BANK \n#C J:\"-         \nFW1O0@          \n");
}

// The columns are the input line's number, the phrase, the chosen reading, the other possible
// readings, and "dictionary" if the entry in d.csv decided it. A phrase comes once for each
// character listed, so 他是行長 has one row for 行 and one for 長.
TEST_F(Convert, ReadingsAreListedOneALine) {
    write_file(tmp / "d.csv", "text,braille,type\r\n行長,ㄏㄤˊㄓㄤˇ,Bopomofo\r\n");
    const Outcome r = run("-w 10 -d d.csv --readings", "秘書長\n他是行長，重製 3 份。");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "1\t秘書長\tㄔㄤˊ\tㄓㄤˇ, ㄓㄤˋ\t\n"
              "2\t他是行長\tㄏㄤˊ\tㄒㄧㄥˊ, ㄒㄧㄥˋ, ㄏㄤˋ\tdictionary\n"
              "2\t他是行長\tㄓㄤˇ\tㄔㄤˊ, ㄓㄤˋ\tdictionary\n"
              "2\t重製\tㄓㄨㄥˋ\tㄔㄨㄥˊ\t\n");
    // Asking for readings together with a paged format is a usage error.
    EXPECT_EQ(run("--readings -f brf", "a").status, 2);
}

TEST_F(Convert, CharactersNoTableDefinesAreReportedOnStandardError) {
    // No none.csv is ever written: a dictionary path without a file does not fail the run, unlike
    // a file that is there but lacks the needed columns. An undefined character does not fail it
    // either. The warning goes to standard error, so standard output holds braille alone.
    const Outcome r = run("-w 10 -d none.csv", "a\n😀b");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "⠁⠀⠀⠀⠀⠀⠀⠀⠀⠀\n⣿⠀⠃⠀⠀⠀⠀⠀⠀⠀\n");  // the blank of a table change
    EXPECT_EQ(r.err,
              "kelvaro-convert: no braille table defines these characters; each is written as ⣿: U+1F600 (line 2)\n");
}

TEST_F(Convert, SettingsGiveTheDefaults) {
    write_file(home / ".Kelvaro" / "config.json",
               R"({"conversion": {"width": 12, "output_mode": "ascii", "translation_tables": {"en": ""}}})");
    // Neither a width nor an output mode is given here, so the 12 columns and the ASCII come from
    // the settings file.
    const Outcome r = run("-d none.csv", "ab");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "AB          \n");
    // Empty input gives a bare line feed, without blanks up to the width.
    EXPECT_EQ(run("-d none.csv -w 10 -o unicode", "").out, "\n");
}

// The number form and the bullet: from the settings, and over them from
// the options.
TEST_F(Convert, NumbersAndBulletFromTheSettingsOrTheOptions) {
    // The text stays the same throughout, so only two things can differ: the digit, ⠼⠉ in the
    // English form and ⠼⠒ in the Taiwan form, and the bullet, ⠸⠲ unless another is given. This
    // first run has no settings file and shows the defaults.
    EXPECT_EQ(run("-w 14 -d none.csv", "• 第3章").out, "⠸⠲⠀⠙⠡⠐⠀⠼⠉⠀⠁⠭⠄⠀\n");
    EXPECT_EQ(run("-w 14 -d none.csv --numbers taiwan --bullet ⠔⠔", "• 第3章").out, "⠔⠔⠀⠙⠡⠐⠀⠼⠒⠀⠁⠭⠄⠀\n");
    write_file(home / ".Kelvaro" / "config.json", R"({"conversion": {"numbers_in_chinese": "taiwan"}})");
    EXPECT_EQ(run("-w 14 -d none.csv", "• 第3章").out, "⠸⠲⠀⠙⠡⠐⠀⠼⠒⠀⠁⠭⠄⠀\n");
    // The settings file still says taiwan, so the English digit shows that the option wins.
    EXPECT_EQ(run("-w 14 -d none.csv --numbers english", "• 第3章").out, "⠸⠲⠀⠙⠡⠐⠀⠼⠉⠀⠁⠭⠄⠀\n");
}

// Status 2 stands for a command line that cannot be accepted, and 1 for a run that was accepted
// but failed. In both cases standard output must stay empty, so that a caller never takes partial
// braille for a result.
TEST_F(Convert, Failures) {
    struct Case {
        const char* args;
        std::string input;
        int status;
        // Must stand at the beginning of a line. The check puts a line feed before both strings,
        // so the first line of the output matches in the same way as later ones.
        std::string error_start;
    } cases[] = {
        {"--bogus", "a", 2, "kelvaro-convert: unknown option --bogus"},
        {"-w 5", "a", 2, "kelvaro-convert: the width must be"},
        {"-w 201", "a", 2, "kelvaro-convert: the width must be"},
        {"-w", "a", 2, "kelvaro-convert: option -w needs a value"},
        {"-o braille", "a", 2, "kelvaro-convert: the output mode must be"},
        {"-t en", "a", 2, "kelvaro-convert: a table entry reads LANG=FILE"},
        {"--numbers chinese", "a", 2, "kelvaro-convert: --numbers takes english or taiwan"},
        {"--bullet x", "a", 2, "kelvaro-convert: --bullet takes 1 to 4 braille cells"},
        {"--bullet ⠀", "a", 2, "kelvaro-convert: --bullet takes 1 to 4 braille cells"},
        // An input that cannot be used is a failure, not a usage error.
        {"missing.txt", "", 1, "kelvaro-convert: cannot read the input"},
        {"", "ok\xff", 1, "kelvaro-convert: standard input is not UTF-8 text (invalid byte at offset 2)"},
        {"-t default=", "a", 1, "Please select a translation table first."},
        {"-t default=nothing.ctb -t en= -t zh= -t ja=", "a", 1, "Translation failed: "},
        // A dictionary that cannot be read fails the conversion, never is skipped.
        {"-d words.csv", "a", 1, "Translation failed: CSV must contain columns: text, braille, type"},
    };
    write_file(tmp / "words.csv", "word,reading\r\n");
    for (const auto& c : cases) {
        const Outcome r = run(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << c.args;
        // liblouis's own log lines may come first
        EXPECT_NE(("\n" + r.err).find("\n" + c.error_start), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

// run() sends the output to a regular file, so these commands are built by hand. Writing to
// /dev/full fails with "No space left on device". In the second case head leaves after one byte
// while 5000 lines are still being converted, so a later write meets a closed pipe.
TEST_F(Convert, AFailedWriteIsReported) {
    const std::string program = (kelvaro::testing::program_dir() / "kelvaro-convert").string();
    struct Case {
        std::string command;
        std::string error;
    } cases[] = {
        {"echo ab | HOME=home \"" + program + "\" > /dev/full", "No space left on device"},
        {"yes 你好世界 | head -5000 | HOME=home \"" + program + "\" | head -c 1 > /dev/null", "Broken pipe"},
    };
    for (const auto& c : cases) {
        // pipefail is needed because the pipeline's status would otherwise be that of the last
        // head, which succeeds. The command is wrapped in single quotes, so the commands in the
        // table must not contain any.
        const std::string cmd = "cd '" + tmp.path().string() + "' && bash -c 'set -o pipefail; " + c.command +
                                "' 2> err.txt; echo $? > status.txt";
        std::system(cmd.c_str());
        EXPECT_NE(read_file(tmp / "status.txt"), "0\n") << c.command;
        EXPECT_NE(read_file(tmp / "err.txt").find("kelvaro-convert: cannot write the output: " + c.error),
                  std::string::npos)
            << read_file(tmp / "err.txt");
    }
}

// With two lines to a page, a form feed stands before each page after the first. A page number
// takes the right end of the page's first line: A, seven blanks and #A fill the width of 10. With
// 0 lines per page there are no pages, so a request for numbers has no effect, and the text format
// ignores the page length.
TEST_F(Convert, PagedFormats) {
    struct Case {
        const char* args;
        const char* expected;
    } cases[] = {
        {"-f brf --lines-per-page 2", "A         \r\nB         \r\n\fC         \r\n"},
        {"-f brf --lines-per-page 2 --page-numbers", "A       #A\r\nB         \r\n\fC       #B\r\n"},
        {"-f brf --lines-per-page 0 --page-numbers", "A         \r\nB         \r\nC         \r\n"},
        {"-f text --lines-per-page 2", "⠁⠀⠀⠀⠀⠀⠀⠀⠀⠀\n⠃⠀⠀⠀⠀⠀⠀⠀⠀⠀\n⠉⠀⠀⠀⠀⠀⠀⠀⠀⠀\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(std::string("-w 10 -d none.csv ") + c.args, "a\nb\nc");
        EXPECT_EQ(r.status, 0) << c.args << r.err;
        EXPECT_EQ(r.out, c.expected) << c.args;
    }

    // The page settings come from the settings file unless given.
    write_file(home / ".Kelvaro" / "config.json", R"({"pages": {"lines_per_page": 2, "page_numbers": true}})");
    EXPECT_EQ(run("-w 10 -d none.csv -f brf", "a\nb\nc").out, "A       #A\r\nB         \r\n\fC       #B\r\n");

    // A file named in the arguments is read instead of standard input. If it is missing, the run
    // fails even though text is waiting there.
    const Outcome pef = run("-w 10 -d none.csv -f pef in.txt", "a\nb\nc");
    EXPECT_EQ(pef.status, 1);  // no in.txt yet
    write_file(tmp / "in.txt", "a\nb\nc");
    const Outcome ok = run("-w 10 -d none.csv -f pef in.txt");
    ASSERT_EQ(ok.status, 0) << ok.err;
    // The 10 columns come from the option, the 2 rows from the settings file written above.
    EXPECT_NE(ok.out.find("<volume cols=\"10\" rows=\"2\" rowgap=\"0\" duplex=\"false\">"), std::string::npos);
    // The title is the input file's name without its extension.
    EXPECT_NE(ok.out.find("<dc:title>in</dc:title>"), std::string::npos);
    // The page number in cells: ⠼⠃ is 2, at the end of the second page's first line.
    EXPECT_NE(ok.out.find("<row>⠉⠀⠀⠀⠀⠀⠀⠀⠼⠃</row>"), std::string::npos) << ok.out;

    // A page length of 0 is accepted above, but 1 and negative numbers are not. The side-by-side
    // layout cannot be combined with a paged format.
    for (const char* bad : {"-f html", "--lines-per-page 1", "--lines-per-page -2", "--side-by-side -f brf"}) {
        const Outcome r = run(bad, "a");
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
    }
}

TEST_F(Convert, ListsOutputTables) {
    const Outcome r = run("--list-tables");
    ASSERT_EQ(r.status, 0);
    // One table is listed on each line, so this number must be changed whenever the set of listed
    // tables changes.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 196);
    EXPECT_NE(r.out.find("zh-tw.ctb\tChinese (Taiwan, Mandarin)\n"), std::string::npos);
    EXPECT_EQ(r.out.find("unicode-braille.utb"), std::string::npos);
    EXPECT_EQ(run("--help").status, 0);
}

// The formats it names come from the format tables, in the words they always had.
TEST_F(Convert, NamesTheFormatsItKnows) {
    const Outcome help = run("--help");
    for (const char* line : {
             "  -f, --format FORMAT      text | brf | pef (default: text, the braille lines as they are)\n",
             "      --lines-per-page N   lines on a page for brf and pef, 0 for no pages\n",
             "      --from FORMAT        the input's format: txt | docx | odt | html | epub | md | pdf\n",
         })
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    const std::string refused = "kelvaro-convert: the format must be text, brf or pef, not 'html'";
    // Only the beginning is compared, so more text may follow the message.
    EXPECT_EQ(run("-f html", "a").err.substr(0, refused.size()), refused);
}

// `<&-` starts the converter with descriptor 0 closed, so reading gives EBADF. A folder can be
// opened, but reading it gives EISDIR. Neither may pass for empty input, which would produce a
// line of output instead of an error.
TEST_F(Convert, UnreadableStandardInputFailsWithTheSystemsReason) {
    fs::create_directory(tmp / "folder");
    struct Case {
        const char* redirection;
        std::string reason;
    } cases[] = {
        {"<&-", std::strerror(EBADF)},
        {"< folder", std::strerror(EISDIR)},
    };
    for (const auto& c : cases) {
        const Outcome r = run_with("-d none.csv", c.redirection);
        EXPECT_EQ(r.status, 1) << c.redirection;
        EXPECT_NE(r.err.find("kelvaro-convert: cannot read standard input: " + c.reason), std::string::npos)
            << c.redirection << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.redirection;
    }
}

// Sanitizers reserve far more address space than any limit set here.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang is asked through __has_feature, GCC through its own macro. The question is nested in a
// second #if because a compiler without __has_feature cannot parse the call, even after a
// `defined` check on the same line.
constexpr bool UNDER_SANITIZER = true;
#else
constexpr bool UNDER_SANITIZER = false;
#endif
#else
constexpr bool UNDER_SANITIZER = false;
#endif

// The size must be checked before the content is loaded, both for a file named in the arguments
// and for one redirected to standard input. Pipes have no size to ask for, so there the limit has
// to apply while reading.
TEST_F(Convert, AnInputBeyondTheLimitIsRefusedUnread) {
    const auto limit = kelvaro::worker_protocol::MAX_TEXT_BYTES;
    // A single byte over the limit is enough to be refused, and the pipe below delivers exactly
    // that many.
    const std::string just_over = std::to_string(limit + 1);
    // Sparse files: nothing on the disk. Under an address-space limit of
    // 1 GB reading them would fail for want of memory, not for their size.
    write_file(tmp / "over.txt", "");
    fs::resize_file(tmp / "over.txt", limit + 1);
    write_file(tmp / "huge.txt", "");
    // 2^31 + 1 bytes is more than a signed 32-bit integer can hold, so a size narrowed to one
    // would no longer look too large.
    fs::resize_file(tmp / "huge.txt", (std::uint64_t{1} << 31) + 1);
    // ulimit -v counts in units of 1024 bytes. The semicolon makes this usable as the prefix of
    // run_with().
    const std::string memory = UNDER_SANITIZER ? "" : "ulimit -v 1000000;";
    struct Case {
        std::string args;
        std::string redirection;
        std::string error;
    } cases[] = {
        {"over.txt", "< /dev/null", "over.txt is larger than the 256 MiB that kelvaro-convert converts"},
        {"huge.txt", "< /dev/null", "huge.txt is larger than the 256 MiB that kelvaro-convert converts"},
        {"", "< huge.txt", "standard input is larger than the 256 MiB that kelvaro-convert converts"},
        {"-", "< over.txt", "standard input is larger than the 256 MiB that kelvaro-convert converts"},
    };
    for (const auto& c : cases) {
        const Outcome r = run_with("-d none.csv " + c.args, c.redirection, memory);
        EXPECT_EQ(r.status, 1) << c.args << c.redirection;
        EXPECT_NE(r.err.find("kelvaro-convert: " + c.error), std::string::npos) << c.args << c.redirection << r.err;
        EXPECT_EQ(r.out, "") << c.args << c.redirection;
    }
    // A pipe is read only up to the limit.
    const Outcome piped = run_with("-d none.csv", "", memory + " head -c " + just_over + " /dev/zero |");
    EXPECT_EQ(piped.status, 1);
    EXPECT_NE(piped.err.find("standard input is larger than the 256 MiB"), std::string::npos) << piped.err;
}

TEST_F(Convert, RunningOutOfMemoryIsAFailureWithAMessage) {
    if (UNDER_SANITIZER) GTEST_SKIP() << "an address-space limit stops the sanitizers, not the program";
    // Within the limit, but its code points alone need 960 MB.
    write_file(tmp / "large.txt", "");
    // A zero byte is a valid UTF-8 character and takes 4 bytes as a code point, so 240 MiB grow to
    // 960 MiB, more than the 800000 KiB that ulimit allows below. The file itself is under 256
    // MiB, so the size check lets it through.
    fs::resize_file(tmp / "large.txt", std::uint64_t{240} << 20);
    const Outcome r = run_with("-d none.csv large.txt", "< /dev/null", "ulimit -v 800000;");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("kelvaro-convert: not enough memory for this text"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// One liblouis call's memory grows with its text: a long run in one
// language is cut between sentences, and one that cannot be cut within the
// bound is refused rather than sent whole.
TEST_F(Convert, ALongRunInOneLanguageIsCutOrRefused) {
    // Both texts are longer than the 1000000 characters allowed in one piece. They differ in
    // whether there is a sentence end to cut at, and that decides between success and refusal.
    std::string sentences, one_line;
    for (int i = 0; i < 80000; ++i) sentences += "the cat sat on it.\n";  // 1.52 M characters
    for (int i = 0; i < 220000; ++i) one_line += "word ";                 // 1.1 M, no sentence ends
    write_file(tmp / "sentences.txt", sentences);
    write_file(tmp / "one_line.txt", one_line);
    const std::string memory = UNDER_SANITIZER ? "" : "ulimit -v 4000000;";

    const Outcome cut = run_with("-d none.csv sentences.txt", "< /dev/null", memory);
    EXPECT_EQ(cut.status, 0) << cut.err;
    // One braille line for each input line: the cuts neither lose a line nor add one.
    EXPECT_EQ(std::count(cut.out.begin(), cut.out.end(), '\n'), 80000);

    const Outcome refused = run_with("-d none.csv one_line.txt", "< /dev/null", memory);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("more than 1000000 characters in one language"), std::string::npos) << refused.err;
    // The refusal must come before any braille has been written.
    EXPECT_EQ(refused.out, "");
}

}  // namespace

// Received documents give the braille of the text Import would make of them.
TEST_F(Convert, ReceivedFormatsByExtensionOrFrom) {
    // Long enough for its encoding to be recognized from the Big5 bytes, whereas the two
    // characters in short.txt are not and need --encoding.
    const std::string chinese = "臺灣的學生在學校學習點字。老師說，點字是視障者閱讀和書寫的文字。";
    write_file(tmp / "old.txt", in_encoding(chinese, "Big5"));
    write_file(tmp / "notes.md", "# Title\n\nSome *text*.\n\n- one\n- two\n");
    // The extension is in capitals to show that its case does not matter.
    write_file(tmp / "page.HTML", "<h1>Title</h1><p>Some <b>text</b>.</p><ul><li>one</li><li>two</li></ul>");
    write_file(tmp / "broken.docx", "PK\x03\x04 no archive");
    write_file(tmp / "short.txt", "\xA7\x41\xA6\x6E");  // 你好 in Big5: too short to tell
    write_file(tmp / "notes.rtf", "plain after all");
    struct Case {
        std::string args;
        std::string input;
        // Converted in a second run as plain UTF-8 from standard input, and the two outputs are
        // compared. This way the test holds no braille of its own and depends only on the text
        // extracted.
        std::string same_as;  // the UTF-8 text whose braille it is
    } cases[] = {
        {"old.txt", "", chinese},
        {"notes.md", "", "Title\n\nSome text.\n\n• one\n• two"},
        {"page.HTML", "", "Title\nSome text.\n• one\n• two"},
        {"--from markdown -", "# Title\n\n- one\n", "Title\n\n• one"},
        {"--encoding Big5", "\xA7\x41\xA6\x6E", "你好"},
        {"--encoding=Big5 short.txt", "", "你好"},
        {"notes.rtf", "", "plain after all"},  // an unknown extension is UTF-8 text, as before
    };
    for (const auto& c : cases) {
        const Outcome r = run("-d none.csv -w 20 " + c.args, c.input);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        const Outcome expected = run("-d none.csv -w 20", c.same_as);
        EXPECT_EQ(r.out, expected.out) << c.args;
    }

    struct Failure {
        std::string args;
        std::string input;
        // An unknown input format is refused with 2 although no file x exists, so the options are
        // checked before the input is opened. A named encoding is binding: \xA7 cannot begin a
        // UTF-8 character, so the run fails with 1 instead of trying another encoding.
        int status;
        std::string error;
    } failures[] = {
        {"broken.docx", "", 1, "kelvaro-convert: broken.docx: The file is damaged, or it is not DOCX.\n"},
        {"--from docx", "not a zip", 1, "kelvaro-convert: standard input: The file is damaged, or it is not DOCX.\n"},
        {"short.txt", "", 1,
         "kelvaro-convert: short.txt: The text's encoding could not be told for certain. Give one with --encoding: "},
        {"--from rtf x", "", 2, "kelvaro-convert: the input format must be txt, docx, odt, html, epub, md or pdf"},
        {"--encoding UTF-8 -", "\xA7\x41", 1,
         "kelvaro-convert: standard input: The file is not text in the encoding UTF-8."},
    };
    for (const auto& f : failures) {
        const Outcome r = run("-d none.csv " + f.args, f.input);
        EXPECT_EQ(r.status, f.status) << f.args;
        // Compared from the first byte of standard error, so here nothing may be printed before
        // the message.
        EXPECT_EQ(r.err.substr(0, f.error.size()), f.error) << f.args;
        EXPECT_EQ(r.out, "") << f.args;
    }
}
