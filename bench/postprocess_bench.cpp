// Post-processing of a translated record: end blanks, word tokens, blanks
// between marks, wrapping to 40 cells. The cost per token must not grow with
// the size of the record.
#include <random>

#include <benchmark/benchmark.h>

#include "translation/internal/tokens.h"

using kelvaro::translate::TranslationResult;

namespace {

// Character tokens as a translation of mixed Chinese and English text gives
// them: ideographs with 2-3 cells, punctuation with a trailing blank,
// letters and digits with one cell, spaces, now and then a line feed.
TranslationResult synthetic(std::size_t tokens) {
    static const std::u32string pieces[] = {U"中", U"文", U"，", U"。", U"「", U"」", U"a",
                                            U"b",  U"3",  U" ",  U"(",  U")",  U"\n"};
    static const int weights[] = {30, 30, 6, 4, 2, 2, 10, 10, 4, 8, 1, 1, 1};
    std::mt19937 rng(42);
    std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
    TranslationResult r;
    r.raw.reserve(tokens);
    for (std::size_t i = 0; i < tokens; ++i) {
        const auto& p = pieces[pick(rng)];
        r.raw_to_braille_pos.push_back(static_cast<int>(r.braille.size()));
        std::u32string cells;
        if (p == U"中" || p == U"文")
            cells = U"\u2819\u2821\u2808";
        else if (p == U"，" || p == U"。")
            cells = U"\u2806\u2800";
        else if (p == U" " || p == U"\n")
            cells = U"\u2800";
        else
            cells = U"\u2801";
        for (char32_t c : cells) {
            r.braille.push_back(c);
            r.braille_to_raw_pos.push_back(static_cast<int>(r.raw.size()));
        }
        r.raw.push_back(p);
    }
    return r;
}

void BM_PostProcess(benchmark::State& state) {
    const TranslationResult input = synthetic(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TranslationResult r = input;
        state.ResumeTiming();
        r.trim_token_end_blanks();
        r.bind_word_tokens();
        r.separate_adjacent_brackets();
        auto lines = r.wrap(40);
        benchmark::DoNotOptimize(lines);
    }
    // Shown as time per token (s, with an SI prefix).
    state.counters["per_token"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PostProcess)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
