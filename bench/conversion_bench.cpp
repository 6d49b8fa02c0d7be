// A whole conversion of generated mixed text (mostly Chinese, with English
// words, digits and punctuation) with a dictionary of a few hundred entries:
// total time, and the share spent inside liblouis.
#include <filesystem>
#include <fstream>
#include <random>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "base/unicode_text.h"
#include "bench/common_hanzi.h"
#include "platform/resource_folder.h"
#include "storage/dictionary_entries.h"
#include "translation/conversion.h"
#include "translation/louis_gate.h"
#include "translation/zhuyin.h"

using namespace kelvaro;

namespace {

const std::u32string& HANZI = bench::MORE_HANZI;

std::u32string syllable(std::mt19937& rng) {
    static const std::u32string initials = U"ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄓㄔㄕㄗㄘㄙ";
    static const std::u32string finals = U"ㄚㄛㄜㄞㄟㄠㄡㄢㄣㄤㄥ";
    static const std::u32string tones = U" ˊˇˋ˙";
    // The elements of a braced list are evaluated left to right, so the three draws come in a
    // fixed order.
    return {initials[rng() % initials.size()], finals[rng() % finals.size()], tones[rng() % tones.size()]};
}

std::u32string generated_text(std::size_t chars) {
    static const std::u32string words[] = {U"braille", U"Taiwan", U"the", U"screen", U"reader", U"OK"};
    static const std::u32string punct = U"，。、「」";
    // The fixed seed gives the same text for the same size in each run, which keeps timings
    // comparable.
    std::mt19937 rng(2026);
    std::u32string out;
    while (out.size() < chars) {
        // Shares of draws, not of characters: about 80% Chinese characters, 6% English words, 4%
        // digits, 9% punctuation and 1% line feeds. A word adds several characters for its one
        // draw.
        const unsigned pick = rng() % 100;
        if (pick < 80)
            out.push_back(HANZI[rng() % HANZI.size()]);
        else if (pick < 86)
            out += U" " + words[rng() % std::size(words)] + U" ";
        else if (pick < 90)
            out += std::u32string(1, U'0' + rng() % 10);
        else if (pick < 99)
            out.push_back(punct[rng() % punct.size()]);
        else
            out.push_back(U'\n');
    }
    // A word can carry the text past the target; the cut restores the exact count by which the
    // per-character figures divide.
    out.resize(chars);
    return out;
}

std::filesystem::path generated_dictionary() {
    const auto path = std::filesystem::temp_directory_path() / "kelvaro-bench-dictionary.csv";
    std::mt19937 rng(99);
    std::ofstream out(path, std::ios::binary);
    out << "text,braille,type\r\n";
    for (int i = 0; i < 300; ++i) {
        const std::u32string word = {HANZI[rng() % HANZI.size()], HANZI[rng() % HANZI.size()]};
        // Every third row is General: 100 of the 300, against 200 Bopomofo rows with two syllables
        // each.
        if (i % 3 == 0)
            out << text::to_utf8(word) << ",⠁⠃@⠉,General\r\n";
        else
            out << text::to_utf8(word) << "," << text::to_utf8(syllable(rng) + syllable(rng)) << ",Bopomofo\r\n";
    }
    // The stream is closed as the function returns, so the file is complete before load_dictionary
    // opens it.
    return path;
}

// Peak resident memory in MB: this process's, or its largest child's.
double peak_mb(int who) {
    rusage usage{};
    getrusage(who, &usage);
    // Linux gives ru_maxrss in KiB, hence the single division. For RUSAGE_CHILDREN it covers
    // children that have ended and been waited for.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// range(0): characters; range(1): worker processes (1: this process only).
void BM_Conversion(benchmark::State& state) {
    const std::u32string text = generated_text(static_cast<std::size_t>(state.range(0)));
    conversion::Settings settings{
        table_map::default_tables(), 40, "unicode",
        dictionary_entries::load_dictionary(generated_dictionary(), zhuyin::is_valid_reading).entries};
    settings.workers = static_cast<unsigned>(state.range(1));
    conversion::convert(U"暖身", settings);  // tables compiled before timing
    // time_in_liblouis is used as a running total, so a reading after the warm-up and one after
    // the loop give the share of the measured conversions.
    const auto louis_before = louis_gate::time_in_liblouis();
    // A clock of its own is read around the whole loop, so that total spans the same conversions
    // as the liblouis difference.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(conversion::convert(text, settings));
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double louis = std::chrono::duration<double>(louis_gate::time_in_liblouis() - louis_before).count();
    const double per_run = static_cast<double>(state.iterations());
    state.counters["liblouis_s"] = louis / per_run;
    // A total of 2 s with 0.5 s inside liblouis gives 75. Both values span the whole loop, so the
    // number of iterations cancels out.
    state.counters["outside_liblouis_%"] = 100.0 * (total - louis) / total;
    state.counters["outside_per_char"] = benchmark::Counter(
        (total - louis) / per_run / static_cast<double>(state.range(0)), benchmark::Counter::kDefaults);
    state.counters["peak_MB"] = peak_mb(RUSAGE_SELF);
    state.counters["worker_peak_MB"] = peak_mb(RUSAGE_CHILDREN);
    // The rate would be characters per second; kInvert turns it into seconds per character.
    state.counters["per_char"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Peak memory only grows within a process: run one size at a time
// (--benchmark_filter=BM_Conversion/100000/1) for its own figure.
BENCHMARK(BM_Conversion)->ArgsProduct({{10'000, 100'000, 1'000'000}, {1, 2}})->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// Written out instead of BENCHMARK_MAIN because the resource folder and liblouis must be set up
// before the first conversion, and liblouis may be shut down only after the last.
int main(int argc, char** argv) {
    platform::set_resource_folder(KELVARO_PROGRAM_DIR);
    louis_gate::initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    louis_gate::terminate();
    return 0;
}
