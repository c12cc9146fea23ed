#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/fuzz_*.cpp) with clang, ASan and UBSan
# in build-fuzz, then runs each for a bounded time on a copy of its seed
# corpus (fuzz/corpus/<name>/, the name without "fuzz_"), so the committed
# seeds stay as they are. Fails on a crash, a leak, a sanitizer report or a
# timeout; the input that did it is kept in build-fuzz/fuzz/. Ends with a
# line per target: inputs run, inputs a second, coverage and peak memory.
#
#   fuzz/run.sh [SECONDS]                 every target for SECONDS (default 30)
#   fuzz/run.sh --long [SECONDS]          before a release: 1800 s a target
#   fuzz/run.sh ... --jobs N              N targets at a time (default 1)
#
# A short run (test.sh gives 20 s) catches what a change broke; the long run
# goes deep. It keeps each target's grown corpus in build-fuzz/fuzz/corpus/
# and starts the next long run from it, so successive long runs go on where
# the last one stopped. Each target uses one core: with --jobs 2 on two cores
# the three targets of a long run take an hour.
#
# Needs the Debian packages clang and libclang-rt-dev (libFuzzer and the
# sanitizer runtimes); scripts/deps.sh installs them for the tests.
set -euo pipefail

usage() {
    echo "usage: $0 [--long] [--jobs N] [SECONDS]" >&2
    exit 2
}
long=0
jobs=1
seconds=""
while [ $# -gt 0 ]; do
    case "$1" in
        --long) long=1 ;;
        --jobs)
            [ $# -ge 2 ] || usage
            jobs="$2"
            shift
            ;;
        --jobs=*) jobs="${1#--jobs=}" ;;
        '' | *[!0-9]*) usage ;;
        *) seconds="$1" ;;
    esac
    shift
done
case "$jobs" in '' | *[!0-9]* | 0) usage ;; esac
if [ -z "$seconds" ]; then seconds=$([ "$long" = 1 ] && echo 1800 || echo 30); fi

cd "$(dirname "$0")/.."
build="$PWD/build-fuzz"
build_jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))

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
cmake --build "$build" -j"$build_jobs" --target "${targets[@]}"

# ASan keeps freed memory poisoned until 64 MiB more has been freed (its
# default is 256 MiB). One input frees far less than that, so a use after
# free within an input, or across hundreds of them, is still caught; at
# thousands of inputs a second the default only fills the memory.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0:quarantine_size_mb=64"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One target: its corpus in place, the run, its log in $scratch/<t>.log and
# its exit status in $scratch/<t>.status.
run_target() {
    local t="$1" seeds="fuzz/corpus/${1#fuzz_}" work
    if [ "$long" = 1 ]; then
        work="$build/fuzz/corpus/$t"
    else
        work="$scratch/$t"
    fi
    mkdir -p "$work"
    if [ -d "$seeds" ]; then cp -R "$seeds/." "$work/"; fi
    echo "fuzz: $t for ${seconds}s on $(find "$work" -type f | wc -l) inputs"
    local status=0
    "$build/fuzz/$t" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -artifact_prefix="$build/fuzz/$t-" -print_final_stats=1 >"$scratch/$t.log" 2>&1 || status=$?
    echo "$status" >"$scratch/$t.status"
}

running=0
for t in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_target "$t" &
    running=$((running + 1))
done
wait

# "<target>: N inputs in S s, E inputs/s, coverage C, peak M MB" for each.
final_stat() { grep -oE "^stat::$1: *[0-9]+" "$2" | grep -oE '[0-9]+$' || echo '?'; }
failed=()
for t in "${targets[@]}"; do
    log="$scratch/$t.log"
    if [ "$(cat "$scratch/$t.status" 2>/dev/null || echo 1)" != 0 ]; then
        tail -n 60 "$log" >&2
        failed+=("$t")
        continue
    fi
    secs=$(grep -oE '^Done [0-9]+ runs in [0-9]+ second' "$log" | grep -oE '[0-9]+ second' | grep -oE '[0-9]+' || echo '?')
    cov=$(grep -oE 'DONE +cov: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
    echo "fuzz: $t: $(final_stat number_of_executed_units "$log") inputs in ${secs} s," \
        "$(final_stat average_exec_per_sec "$log") inputs/s, coverage $cov, peak $(final_stat peak_rss_mb "$log") MB"
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: FAILED: ${failed[*]} (inputs kept under $build/fuzz/)" >&2
    exit 1
fi
echo "fuzz: ${#targets[@]} targets ran clean"
