#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/fuzz_*.cpp) with clang, ASan and UBSan
# in build-fuzz, then runs each for a bounded time on a scratch copy of its
# seed corpus (fuzz/corpus/<name>/, the name without "fuzz_"), so the
# committed seeds stay as they are. Fails on a crash, a leak, a sanitizer
# report or a timeout; the input that did it is kept in build-fuzz/fuzz/.
#
#   fuzz/run.sh [SECONDS_PER_TARGET]     (default 30)
#
# Needs the Debian packages clang and libclang-rt-dev (libFuzzer and the
# sanitizer runtimes); scripts/deps.sh installs them for the tests.
set -euo pipefail
seconds="${1:-30}"
case "$seconds" in '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;; esac

cd "$(dirname "$0")/.."
build="$PWD/build-fuzz"
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMURMUR_FUZZ=ON -DMURMUR_SANITIZE=ON -DMURMUR_GUI=OFF -DMURMUR_TESTS=OFF -DMURMUR_BENCH=OFF >/dev/null

targets=()
for src in fuzz/fuzz_*.cpp; do
    [ -e "$src" ] || continue
    name=$(basename "$src" .cpp)
    targets+=("$name")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz: no targets"
    exit 0
fi
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=()
for t in "${targets[@]}"; do
    corpus="fuzz/corpus/${t#fuzz_}"
    work="$scratch/$t"
    mkdir -p "$work"
    if [ -d "$corpus" ]; then cp -R "$corpus/." "$work/"; fi
    echo "fuzz: $t for ${seconds}s on $(find "$work" -type f | wc -l) seeds"
    if "$build/fuzz/$t" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -artifact_prefix="$build/fuzz/$t-" -print_final_stats=1 >"$scratch/$t.log" 2>&1; then
        grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$scratch/$t.log" | sed "s/^/fuzz: $t: /" || true
    else
        tail -n 60 "$scratch/$t.log" >&2
        failed+=("$t")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: FAILED: ${failed[*]} (inputs kept under $build/fuzz/)" >&2
    exit 1
fi
echo "fuzz: ${#targets[@]} targets ran clean"
