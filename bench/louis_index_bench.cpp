// The shipped liblouis (with our pass-rule index) against the unpatched
// release: translation of 40,000 characters of Chinese, English and Japanese
// text, table compilation, and the heap a compiled table takes. Both libraries
// have the same soname, so each is loaded into a link-map namespace of its own
// (dlmopen); each namespace has its own C library, whose mallinfo2() counts
// that library's heap alone.
//
// The reference library is the one scripts/fetch_liblouis.sh keeps in
// third_party/liblouis/reference.
#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <liblouis/liblouis.h>
#include "bench/common_hanzi.h"

namespace {

// The entry points of one loaded copy of liblouis. decltype takes the signatures from the headers,
// so a pointer cannot drift from the declaration it stands for.
struct Louis {
    std::string name;
    decltype(&lou_translate) translate = nullptr;
    decltype(&lou_getTable) get_table = nullptr;
    decltype(&lou_free) free = nullptr;
    decltype(&lou_setLogLevel) set_log_level = nullptr;
    decltype(&mallinfo2) heap = nullptr;
};

template <typename F>
void bind(void* library, const char* name, F& f) {
    // A missing symbol ends the program, since the benchmarks call these pointers without checking
    // them.
    f = reinterpret_cast<F>(dlsym(library, name));
    if (!f) {
        std::fprintf(stderr, "louis_index_bench: no %s\n", name);
        std::exit(2);
    }
}

Louis open_louis(const std::string& name, const std::string& path) {
    // LM_ID_NEWLM creates the separate namespace; in a shared one the second load could return the
    // first library, as the sonames match. RTLD_NOW resolves functions at load, which keeps lazy
    // binding out of the timings.
    void* library = dlmopen(LM_ID_NEWLM, path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "louis_index_bench: cannot load %s: %s\n", path.c_str(), dlerror());
        std::exit(2);
    }
    Louis l;
    l.name = name;
    bind(library, "lou_translate", l.translate);
    bind(library, "lou_getTable", l.get_table);
    bind(library, "lou_free", l.free);
    bind(library, "lou_setLogLevel", l.set_log_level);
    // The lookup also searches the library's dependencies, so it finds the mallinfo2 of the C
    // library in that namespace. Calling the program's own would report a different heap.
    bind(library, "mallinfo2", l.heap);
    // The log level is state of each loaded copy, so it is set for each library opened.
    l.set_log_level(LOU_LOG_OFF);
    return l;
}

// Both libraries read the same table files, so a difference in the figures does not come from the
// tables.
std::string tables_dir() { return std::string(KELVARO_PROGRAM_DIR) + "/louis/tables/"; }

const std::u32string& HAN = kelvaro::bench::MORE_HANZI;

// 40,000 characters in paragraphs of a few hundred, as a document arrives.
std::vector<std::u32string> paragraphs(char kind) {
    // Seeded anew on each call, so both libraries translate identical text of a given kind.
    std::mt19937 rng(2027);
    static const std::u32string english[] = {U"the",   U"braille",    U"reader",   U"and",      U"of",   U"Taiwan",
                                             U"which", U"knowledge",  U"question", U"people",   U"ever", U"should",
                                             U"with",  U"Government", U"through",  U"children", U"1984", U"e-mail"};
    static const std::u32string kana =
        U"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
        U"がぎぐげござじずぜぞだでどばびぶべぼアイウエオカキクケコサシスセソタチツテトナニヌネノ";
    static const std::u32string kanji = U"日本語東京大学先生時間電車会社仕事今年新聞天気友達学校";
    std::vector<std::u32string> out;
    std::size_t total = 0;
    // Whole paragraphs are added until the total is reached, so it ends a little above 40,000.
    // Japanese grows by one character at a time, giving paragraphs of exactly 300: 134 of them,
    // 40,200 characters.
    while (total < 40000) {
        std::u32string p;
        while (p.size() < 300) {
            const unsigned pick = rng() % 100;
            if (kind == 'z') {
                if (pick < 88)
                    p.push_back(HAN[rng() % HAN.size()]);
                else if (pick < 93)
                    p += U"，";
                else if (pick < 96)
                    p += U"。";
                else
                    p += U" braille ";
            } else if (kind == 'e') {
                p += english[rng() % std::size(english)];
                // About 8% of the words end a sentence and 6% take a comma; the others are
                // followed by a blank.
                p += pick < 8 ? U". " : pick < 14 ? U", " : U" ";
            } else {
                if (pick < 60)
                    p.push_back(kana[rng() % kana.size()]);
                else if (pick < 90)
                    p.push_back(kanji[rng() % kanji.size()]);
                else
                    p += pick < 95 ? U"、" : U"。";
            }
        }
        total += p.size();
        out.push_back(std::move(p));
    }
    return out;
}

// The kinds must match those of paragraphs: anything but 'z' and 'e' means Japanese in both.
const char* table_for(char kind) {
    return kind == 'z' ? "zh-tw.ctb" : kind == 'e' ? "en-ueb-g2.ctb" : "ja-rokutenkanji.utb";
}

// Translates as louis_gate does: dotsIO, output and input positions, cursor.
std::size_t translate(const Louis& l, const std::string& table, const std::u32string& text) {
    // Copied element by element because the width of widechar is a build setting of liblouis. Both
    // libraries must have been built with the width in the included header.
    std::vector<widechar> in(text.begin(), text.end());
    // Four cells per character and some spare: 300 characters get room for 1,216. The same
    // capacity sizes input_pos, which has an entry per output cell.
    const std::size_t capacity = in.size() * 4 + 16;
    std::vector<widechar> out(capacity);
    std::vector<int> output_pos(in.size() + 1), input_pos(capacity);
    // Both lengths go in and come back: the call replaces them with the characters consumed and
    // the cells written, so outlen is the result.
    int inlen = static_cast<int>(in.size());
    int outlen = static_cast<int>(capacity);
    int cursor = 0;
    l.translate(table.c_str(), in.data(), &inlen, out.data(), &outlen, nullptr, nullptr, output_pos.data(),
                input_pos.data(), &cursor, dotsIO);
    return static_cast<std::size_t>(outlen);
}

void BM_Translate(benchmark::State& state, const Louis* l, char kind) {
    const std::string table = tables_dir() + table_for(kind);
    const auto text = paragraphs(kind);
    std::size_t chars = 0;
    // Counted from the paragraphs themselves, since their total is not exactly 40,000.
    for (const auto& p : text) chars += p.size();
    translate(*l, table, text.front());  // compiles the table
    for (auto _ : state) {
        std::size_t cells = 0;
        for (const auto& p : text) cells += translate(*l, table, p);
        // Using the sum keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(cells);
    }
    // Multiplied by the iterations and divided by the time, this shows characters per second.
    state.counters["chars"] =
        benchmark::Counter(static_cast<double>(chars), benchmark::Counter::kIsIterationInvariantRate);
}

// Compiling a table, and the heap it keeps afterwards.
void BM_Compile(benchmark::State& state, const Louis* l, char kind) {
    const std::string table = tables_dir() + table_for(kind);
    // Drops tables left by earlier benchmarks, so that the first heap reading is a baseline
    // without them.
    l->free();
    const std::size_t before = l->heap().uordblks;
    l->get_table(table.c_str());
    state.counters["table_kib"] = static_cast<double>(l->heap().uordblks - before) / 1024.0;
    // liblouis keeps compiled tables, so without this the first timed call would merely look the
    // table up.
    l->free();
    for (auto _ : state) {
        benchmark::DoNotOptimize(l->get_table(table.c_str()));
        state.PauseTiming();
        // Freed in each round so that the next one compiles again, with the clock paused so that
        // only compiling is timed.
        l->free();
        state.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string reference = LOUIS_REFERENCE_LIBRARY;
    // The environment variable replaces the built-in path without a rebuild.
    if (const char* env = std::getenv("KELVARO_LOUIS_REFERENCE")) reference = env;
    // The registered benchmarks hold pointers to these two objects, which must therefore outlive
    // the run.
    static const Louis patched = open_louis("patched", std::string(KELVARO_PROGRAM_DIR) + "/liblouis.so.20");
    static const Louis unpatched = open_louis("unpatched", reference);
    // Two libraries, three kinds and two measurements make 12 benchmarks, with names such as
    // "compile/zh-tw.ctb/patched". They are registered here because they need the loaded libraries
    // as arguments.
    for (const Louis* l : {&patched, &unpatched}) {
        for (char kind : {'z', 'e', 'j'}) {
            const std::string what = std::string(table_for(kind)) + "/" + l->name;
            benchmark::RegisterBenchmark(("translate_40k/" + what).c_str(), BM_Translate, l, kind)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("compile/" + what).c_str(), BM_Compile, l, kind)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
