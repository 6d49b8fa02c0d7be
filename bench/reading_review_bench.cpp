// The reading review after a conversion: the time from the conversion's
// result to the rows (the part the window waits for after the conversion
// ends), on generated text of 10,000 and 100,000 characters and on the
// program's own Traditional Chinese messages; rows per 1,000 characters and
// the size of the data file as counters.
#include <filesystem>
#include <fstream>
#include <random>

#include <benchmark/benchmark.h>

#include "base/unicode_text.h"
#include "bench/common_hanzi.h"
#include "platform/resource_folder.h"
#include "translation/conversion.h"
#include "translation/louis_gate.h"
#include "translation/reading_review.h"

using namespace kelvaro;

namespace {

// Common characters of running text: the polyphonic ones among them are
// there at about their share of prose.
const std::u32string& HANZI = bench::COMMON_HANZI;

std::u32string generated_text(std::size_t chars) {
    static const std::u32string words[] = {U"braille", U"Taiwan", U"the", U"reader"};
    static const std::u32string punct = U"，。、「」";
    std::mt19937 rng(2026);
    std::u32string out;
    while (out.size() < chars) {
        const unsigned pick = rng() % 100;
        if (pick < 85)
            out.push_back(HANZI[rng() % HANZI.size()]);
        else if (pick < 89)
            out += U" " + words[rng() % std::size(words)] + U" ";
        else if (pick < 91)
            out += std::u32string(1, U'0' + rng() % 10);
        else if (pick < 99)
            out.push_back(punct[rng() % punct.size()]);
        else
            out.push_back(U'\n');
    }
    out.resize(chars);
    return out;
}

// The translations of the program's messages: real Traditional Chinese
// prose (technical), one message a line.
std::u32string catalogue_text() {
    std::ifstream in(std::filesystem::path(KELVARO_SOURCE_DIR) / "locales/zh_TW/LC_MESSAGES/kelvaro.po");
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("msgstr \"", 0) == 0 && line.size() > 9) out += line.substr(8, line.size() - 9) + "\n";
    return text::to_u32(out);
}

conversion::Settings settings() {
    conversion::Settings s;
    s.tables = table_map::default_tables();
    s.width = 40;
    return s;
}

void run_review(benchmark::State& state, const std::u32string& text) {
    const auto s = settings();
    const auto result = conversion::convert(text, s);
    reading_review::ReadingTable::program();  // read on the first review; timed below
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto review = reading_review::review(text, result.braille, result.placed_source, s.dictionary);
        rows = review.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rows_per_1000_chars"] = 1000.0 * static_cast<double>(rows) / static_cast<double>(text.size());
}

void BM_Review(benchmark::State& state) { run_review(state, generated_text(static_cast<std::size_t>(state.range(0)))); }
BENCHMARK(BM_Review)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ReviewOfTheProgramsMessages(benchmark::State& state) {
    const std::u32string text = catalogue_text();
    run_review(state, text);
    state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReviewOfTheProgramsMessages)->Unit(benchmark::kMillisecond);

// Reading the data file, which the first review of a session does.
void BM_LoadReadings(benchmark::State& state) {
    const auto path = platform::resource_path("data/readings.tsv");
    for (auto _ : state) benchmark::DoNotOptimize(reading_review::ReadingTable::load(path).flagged_count());
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_LoadReadings)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    platform::set_resource_folder(KELVARO_PROGRAM_DIR);
    louis_gate::initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    louis_gate::terminate();
    return 0;
}
