// kelvaro-convert as a user runs it, on 40,000 characters of Chinese prose
// whose paragraphs are mostly indented: one process against two, run in
// turn so that both see the same machine, plus how much a second process
// can gain on this machine at all.
//
// "parallel_capacity" spins the same work in one thread, then in two at
// once: 2.0 means two full cores, 1.0 means a second one brings nothing
// (a shared host whose other tenants are busy). Read "two_over_one" against it.
//
// "fixed_ms" is the same program on one short line: starting, compiling the
// table, writing. "one_ms" minus it is the translation that two processes
// can share; the second process pays a fixed cost of its own meanwhile.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <boost/process.hpp>

#include <benchmark/benchmark.h>

#include "base/unicode_text.h"
#include "bench/common_hanzi.h"

namespace bp = boost::process;
namespace fs = std::filesystem;
using namespace kelvaro;

namespace {

const std::u32string& HAN = bench::COMMON_HANZI;

// Lines of 10 to 150 characters, 85% of them indented as books are typed:
// most with two ideographic spaces, some with four blanks.
std::u32string indented_prose(std::size_t chars) {
    std::mt19937 rng(40000);
    static const std::u32string punct = U"，。、「」？！；：";
    std::u32string out;
    while (out.size() < chars) {
        const unsigned indent = rng() % 100;
        if (indent < 80)
            out += U"\u3000\u3000";
        else if (indent < 85)
            out += U"    ";
        const std::size_t length = 10 + rng() % 141;
        for (std::size_t i = 0; i < length; ++i)
            out.push_back(rng() % 100 < 88 ? HAN[rng() % HAN.size()] : punct[rng() % punct.size()]);
        out.push_back(U'\n');
    }
    out.resize(chars);
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double elapsed_ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

void spin() {
    volatile unsigned long sum = 0;
    for (unsigned long i = 0; i < 100'000'000UL; ++i) sum = sum + i * i;
}

void BM_ParallelCapacity(benchmark::State& state) {
    std::vector<double> capacity;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            auto start = std::chrono::steady_clock::now();
            spin();
            const double one = elapsed_ms(start);
            start = std::chrono::steady_clock::now();
            std::thread other(spin);
            spin();
            other.join();
            capacity.push_back(2.0 * one / elapsed_ms(start));
        }
    }
    state.counters["parallel_capacity"] = median(capacity);
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_Convert40kProse(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("kelvaro-program-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path input = dir / "prose.txt";
    std::ofstream(input, std::ios::binary) << text::to_utf8(indented_prose(40'000));
    const fs::path line = dir / "line.txt";
    std::ofstream(line, std::ios::binary) << text::to_utf8(indented_prose(40).substr(0, 20)) << '\n';
    const std::string program = std::string(KELVARO_PROGRAM_DIR) + "/kelvaro-convert";
    int rounds = 15;
    if (const char* env = std::getenv("KELVARO_BENCH_ROUNDS")) rounds = std::max(1, std::atoi(env));

    auto run = [&](const char* jobs, const fs::path& output, const fs::path& from) {
        const auto start = std::chrono::steady_clock::now();
        const int status = bp::system(program, "-j", jobs, from.string(), bp::std_out > output.string(),
                                      bp::std_err > bp::null, bp::std_in < bp::null);
        const double ms = elapsed_ms(start);
        return status == 0 ? ms : -1.0;
    };
    std::vector<double> fixed, one, two, ratio;
    int two_faster = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const double f = run("1", dir / "line_out.txt", line);
            const double a = run("1", dir / "one.txt", input);
            const double b = run("2", dir / "two.txt", input);
            if (f < 0 || a < 0 || b < 0) {
                state.SkipWithError("kelvaro-convert failed");
                break;
            }
            if (read_file(dir / "one.txt") != read_file(dir / "two.txt")) {
                state.SkipWithError("one process and two wrote different braille");
                break;
            }
            fixed.push_back(f);
            one.push_back(a);
            two.push_back(b);
            ratio.push_back(b / a);
            two_faster += b < a ? 1 : 0;
        }
    }
    state.counters["fixed_ms"] = median(fixed);
    state.counters["one_ms"] = median(one);
    state.counters["two_ms"] = median(two);
    state.counters["two_over_one"] = median(ratio);
    state.counters["two_faster_rounds"] = two_faster;
    state.counters["rounds"] = static_cast<double>(one.size());
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

BENCHMARK(BM_ParallelCapacity)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Convert40kProse)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ParallelCapacity)->Name("BM_ParallelCapacity/after")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
