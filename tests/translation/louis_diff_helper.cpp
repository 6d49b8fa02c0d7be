// Translates the same inputs with the liblouis given on the command line and
// prints, for every table and input, a digest of everything lou_translate
// gives back. Run once with the shipped (patched) liblouis and once with the
// unpatched one, the two outputs must be equal; louis_differential_test does
// that. Each library gets a process of its own: both have the same soname, and
// one process could hold only one of them (dlmopen does not mix with the
// sanitizers).
//
// Usage: louis_diff_helper LIBRARY TABLES_DIR CORPUS LINES SEED TABLE...
// Inputs per table: the corpus, for zh-tw.ctb the text of each of its context
// and correct rules, and LINES generated ones (a fifth of them for the other
// tables). A third of the results are also translated back into text, which
// walks the backward rule lists. Output: "version V", then one line per input:
// "TABLE INDEX DIGEST".
// With SHOW=TABLE:INDEX in the environment, prints that input and its result
// in full instead (to look at a difference).
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/unicode_text.h"

#include <liblouis/liblouis.h>

namespace {

static_assert(sizeof(widechar) == 4, "the program's liblouis uses 4-byte characters");

struct Louis {
    decltype(&lou_translate) translate = nullptr;
    decltype(&lou_backTranslate) back_translate = nullptr;
    decltype(&lou_version) version = nullptr;
    decltype(&lou_setLogLevel) set_log_level = nullptr;
    decltype(&lou_registerLogCallback) register_log_callback = nullptr;
    decltype(&lou_free) free = nullptr;
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "louis_diff_helper: %s\n", message.c_str());
    std::exit(2);
}

template <typename F>
void bind(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(library, name));
    if (!f) fail(std::string("no ") + name + " in the library");
}

Louis open_louis(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) fail("cannot load " + path + ": " + dlerror());
    Louis l;
    bind(library, "lou_translate", l.translate);
    bind(library, "lou_backTranslate", l.back_translate);
    bind(library, "lou_version", l.version);
    bind(library, "lou_setLogLevel", l.set_log_level);
    bind(library, "lou_registerLogCallback", l.register_log_callback);
    bind(library, "lou_free", l.free);
    return l;
}

// FNV-1a, 64 bits.
struct Digest {
    std::uint64_t value = 14695981039346656037ULL;
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ULL;
    }
    void add(std::int64_t v) { add(&v, sizeof v); }
};

std::string log_of_call;

void EXPORT_CALL collect_log(logLevels level, const char* message) {
    log_of_call += std::to_string(static_cast<int>(level)) + ':' + (message ? message : "") + '\n';
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The tests of zh-tw.ctb's context and correct rules, their quoted strings
// joined ("_1"\x6597"["\x522B"]" gives 斗别): text that makes those rules
// match, and their neighbours in the index be tried.
std::vector<std::u32string> rule_words(const std::string& table_text) {
    std::vector<std::u32string> words;
    std::istringstream lines(table_text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string a, b, test;
        fields >> a >> b >> test;
        if (a != "noback" || (b != "context" && b != "correct")) continue;
        std::u32string word;
        bool quoted = false;
        for (std::size_t i = 0; i < test.size(); ++i) {
            if (test[i] == '"') {
                quoted = !quoted;
            } else if (quoted && test[i] == '\\' && i + 1 < test.size() && (test[i + 1] == 'x' || test[i + 1] == 'y')) {
                const std::size_t digits = test[i + 1] == 'x' ? 4 : 5;
                word.push_back(static_cast<char32_t>(std::stoul(test.substr(i + 2, digits), nullptr, 16)));
                i += 1 + digits;
            } else if (quoted) {
                std::size_t end = i + 1;
                while (end < test.size() && (static_cast<unsigned char>(test[end]) & 0xC0) == 0x80) ++end;
                word += kelvaro::text::to_u32(test.substr(i, end - i));
                i = end - 1;
            }
        }
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

// Mixed text as Kelvaro sends it: Han (words of the rules and of the corpus),
// Latin words, digits, Zhuyin, kana, punctuation, blanks, line feeds and
// indented paragraphs.
class TextMaker {
public:
    TextMaker(std::uint64_t seed, std::vector<std::u32string> words, std::vector<std::u32string> corpus)
        : rng_(seed), words_(std::move(words)), corpus_(std::move(corpus)) {}

    std::u32string line() {
        std::u32string out;
        const int pieces = pick(0, 24);
        for (int i = 0; i < pieces; ++i) out += piece();
        return out;
    }

    std::u32string paragraphs() {
        std::u32string out;
        const int count = pick(2, 5);
        for (int i = 0; i < count; ++i) {
            if (i) out += U'\n';
            const int indent = pick(0, 3);
            if (indent == 1) out += U"  ";
            if (indent == 2) out += U"\u3000\u3000";
            out += line();
        }
        return out;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    template <typename T>
    const T& choose(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(pick(0, static_cast<int>(v.size()) - 1))];
    }

    std::u32string piece() {
        static const std::vector<std::u32string> latin = {
            U"Hello", U"braille", U"Taiwan", U"BOOK", U"Reader", U"ASCII", U"UEB", U"page",
            U"OK",    U"is",      U"the",    U"and",  U"e-mail", U"x",     U"I",   U"McDonald"};
        static const std::vector<std::u32string> zhuyin = {U"ㄊㄞˊ",     U"ㄅㄚ", U"ㄇㄚˇ", U"ㄋㄧˇ ㄏㄠˇ",
                                                           U"ㄓㄨˋㄧㄣ", U"ㄦˊ",  U"˙ㄗ"};
        static const std::u32string kana =
            U"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんがぎぐげござ"
            U"じずぜぞだでどばびぶべぼぱぴぷぺぽゃゅょっアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマ"
            U"ミムメモヤユヨラリルレロワヲンガギグゲゴザジズゼゾダデドバビブベボパピプペポャュョッーヴ";
        static const std::u32string punctuation =
            U"，。、；：？！「」『』（）《》〈〉—…．,.;:?!()[]\"'-/*&%$#@+=<>～·½¼¾⅓×÷±°";
        static const std::u32string blanks = U"  \u3000\t\n";
        const int kind = pick(0, 99);
        if (kind < 40 && !words_.empty()) return choose(words_);
        if (kind < 55 && !corpus_.empty()) {
            const auto& line = choose(corpus_);
            if (line.empty()) return {};
            const int from = pick(0, static_cast<int>(line.size()) - 1);
            return line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(pick(1, 8)));
        }
        if (kind < 60) return std::u32string(1, static_cast<char32_t>(pick(0x4E00, 0x9FFF)));
        if (kind < 70) return U" " + choose(latin) + U" ";
        if (kind < 76) {
            std::u32string digits;
            for (int i = pick(1, 7); i > 0; --i) digits.push_back(static_cast<char32_t>(U'0' + pick(0, 9)));
            return digits;
        }
        if (kind < 81) return choose(zhuyin);
        if (kind < 86) {
            std::u32string run;
            for (int i = pick(1, 6); i > 0; --i)
                run.push_back(kana[static_cast<std::size_t>(pick(0, static_cast<int>(kana.size()) - 1))]);
            return run;
        }
        if (kind < 95)
            return std::u32string(
                1, punctuation[static_cast<std::size_t>(pick(0, static_cast<int>(punctuation.size()) - 1))]);
        return std::u32string(1, blanks[static_cast<std::size_t>(pick(0, static_cast<int>(blanks.size()) - 1))]);
    }

    std::mt19937_64 rng_;
    std::vector<std::u32string> words_;
    std::vector<std::u32string> corpus_;
};

struct Result {
    int ok = 0, used = 0, outlen = 0, cursor = 0;
    std::vector<widechar> cells;
    std::vector<int> output_pos, input_pos;
    std::string log;
};

// Calls liblouis as louis_gate does: output room for four cells a character,
// doubled while the input did not all fit. `call` gets the input, its
// length, the result to fill and the room.
template <typename Call>
Result with_retry(const std::vector<widechar>& in, int cursor, Call call) {
    const int inlen = static_cast<int>(in.size());
    std::size_t capacity = std::max<std::size_t>(64, in.size() * 4 + 16);
    while (true) {
        Result r;
        r.cells.resize(capacity);
        r.output_pos.resize(in.size() + 1);
        r.input_pos.resize(capacity);
        r.used = inlen;
        r.outlen = static_cast<int>(capacity);
        r.cursor = cursor;
        log_of_call.clear();
        r.ok = call(r);
        r.log = log_of_call;
        if (r.ok && r.used < inlen && capacity < (std::size_t{1} << 24)) {
            capacity *= 2;
            continue;
        }
        const auto out = static_cast<std::size_t>(r.ok ? std::max(r.outlen, 0) : 0);
        r.cells.resize(std::min(out, r.cells.size()));
        r.input_pos.resize(std::min(out, r.input_pos.size()));
        if (r.ok) r.output_pos.resize(static_cast<std::size_t>(inlen));
        return r;
    }
}

widechar empty_input = 0;

// The call of louis_gate::translate: the same arguments.
Result translate(const Louis& louis, const std::string& table, const std::u32string& text, int mode, int cursor) {
    std::vector<widechar> in(text.begin(), text.end());
    return with_retry(in, cursor, [&](Result& r) {
        return louis.translate(table.c_str(), in.empty() ? &empty_input : in.data(), &r.used, r.cells.data(), &r.outlen,
                               nullptr, nullptr, r.output_pos.data(), r.input_pos.data(), &r.cursor, mode);
    });
}

// The cells translated back into text.
Result back_translate(const Louis& louis, const std::string& table, const std::vector<widechar>& cells) {
    return with_retry(cells, 0, [&](Result& r) {
        return louis.back_translate(table.c_str(), cells.empty() ? &empty_input : cells.data(), &r.used, r.cells.data(),
                                    &r.outlen, nullptr, nullptr, r.output_pos.data(), r.input_pos.data(), nullptr,
                                    dotsIO);
    });
}

std::uint64_t digest(const Result& r) {
    Digest d;
    d.add(r.ok);
    d.add(r.used);
    d.add(r.outlen);
    d.add(r.cursor);
    d.add(r.cells.data(), r.cells.size() * sizeof(widechar));
    d.add(r.input_pos.data(), r.input_pos.size() * sizeof(int));
    d.add(r.output_pos.data(), r.output_pos.size() * sizeof(int));
    d.add(r.log.data(), r.log.size());
    return d.value;
}

void show(const std::u32string& text, const Result& r) {
    std::printf("input: %s\nok %d used %d outlen %d cursor %d\ncells:", kelvaro::text::to_utf8(text).c_str(), r.ok,
                r.used, r.outlen, r.cursor);
    for (auto c : r.cells) std::printf(" %x", static_cast<unsigned>(c));
    std::printf("\ninput positions:");
    for (int p : r.input_pos) std::printf(" %d", p);
    std::printf("\noutput positions:");
    for (int p : r.output_pos) std::printf(" %d", p);
    std::printf("\nlog:\n%s", r.log.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) fail("usage: louis_diff_helper LIBRARY TABLES_DIR CORPUS LINES SEED TABLE...");
    const Louis louis = open_louis(argv[1]);
    const std::string tables_dir = argv[2];
    std::vector<std::u32string> corpus;
    {
        std::istringstream lines(read_file(argv[3]));
        std::string line;
        while (std::getline(lines, line)) corpus.push_back(kelvaro::text::to_u32(line));
    }
    const long lines = std::atol(argv[4]);
    const auto seed = static_cast<std::uint64_t>(std::atoll(argv[5]));
    const char* show_env = std::getenv("SHOW");
    const std::string show_case = show_env ? show_env : "";

    // As Kelvaro runs it: every message down to debug goes to a callback.
    louis.register_log_callback(collect_log);
    louis.set_log_level(LOU_LOG_DEBUG);
    std::printf("version %s\n", louis.version());

    const std::vector<std::u32string> words = rule_words(read_file(tables_dir + "/zh-tw.ctb"));
    for (int t = 6; t < argc; ++t) {
        const std::string name = argv[t];
        const std::string table = tables_dir + "/" + name;
        TextMaker maker(seed, words, corpus);
        std::vector<std::u32string> inputs = corpus;
        // Every rule's own text once, sixteen to an input, alone and among
        // punctuation: each rule of zh-tw.ctb gets to match.
        for (std::size_t i = 0; name == "zh-tw.ctb" && i < words.size(); i += 16) {
            std::u32string line;
            for (std::size_t k = i; k < std::min(i + 16, words.size()); ++k)
                line += words[k] + ((k / 16) % 2 ? U"，" : U"");
            inputs.push_back(line);
        }
        // Other tables have few pass rules: a fifth of the lines is enough.
        const long count = name == "zh-tw.ctb" ? lines : lines / 5;
        for (long i = 0; i < count; ++i) inputs.push_back(i % 10 == 9 ? maker.paragraphs() : maker.line());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // Mostly as Kelvaro calls it; some as its check whether a table
            // defines a character (noUndefined, one character: liblouis
            // 3.39 itself never returns for some longer texts, such as
            // "ㄧ@" with da-dk-g28.ctb); some with a cursor.
            const bool defines_check = i % 7 == 3 && !inputs[i].empty();
            const std::u32string input = defines_check ? inputs[i].substr(0, 1) : inputs[i];
            const int mode = defines_check ? dotsIO | noUndefined : dotsIO;
            const int cursor = i % 5 == 2 ? static_cast<int>(input.size() / 2) : 0;
            const Result r = translate(louis, table, input, mode, cursor);
            std::optional<Result> back;
            if (i % 3 == 0 && r.ok) back = back_translate(louis, table, r.cells);
            if (!show_case.empty()) {
                if (show_case == name + ":" + std::to_string(i)) {
                    show(input, r);
                    if (back) show(U"(its cells translated back)", *back);
                }
                continue;
            }
            std::printf("%s %zu %016llx", name.c_str(), i, static_cast<unsigned long long>(digest(r)));
            if (back) std::printf(" %016llx", static_cast<unsigned long long>(digest(*back)));
            std::printf("\n");
        }
    }
    louis.set_log_level(LOU_LOG_OFF);
    louis.register_log_callback(nullptr);
    louis.free();
    return 0;
}
