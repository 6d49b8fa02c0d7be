#!/bin/sh
# Runs every fuzz target of a build folder on its committed seeds (read only)
# plus a working corpus in the build folder, for a bounded time each. Any
# crash, leak, sanitizer report or time-out fails the run; the input that
# caused it is kept in <build>/fuzz/artifacts.
set -eu
build=${1:?build folder}
seconds=${2:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "$build"/fuzz/*_fuzz; do
    name=$(basename "$target" _fuzz)
    seeds="$top/fuzz/corpus/$name"
    [ -d "$seeds" ] || { echo "run_fuzz: no seeds for $name in $seeds" >&2; exit 1; }
    work="$build/fuzz/corpus/$name"
    mkdir -p "$work"
    echo "== $name: $seconds s"
    "$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "$work" "$seeds"
done
