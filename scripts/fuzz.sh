#!/bin/sh
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, address and
# undefined-behaviour sanitizers) in ./build-fuzz and runs each of them for
# SECONDS (default 60). Each target starts from a corpus of the project's own
# files (config/, examples/, resources/, fuzz/seeds/), kept in
# build-fuzz/corpus/ between runs. Fails when any target reports a crash, a
# leak or a timeout; the input that caused it is left in build-fuzz/artifacts/.
#
# Usage: scripts/fuzz.sh [SECONDS] [--if-available]
#   --if-available: without a clang that links libFuzzer, say so and succeed.
set -e
cd "$(dirname "$0")/.."

SECONDS_EACH=60
OPTIONAL=0
for arg in "$@"; do
    case "$arg" in
    --if-available) OPTIONAL=1 ;;
    *) SECONDS_EACH=$arg ;;
    esac
done
DIR=$(pwd)/build-fuzz # absolute: the targets work in a directory of their own
TARGETS="fuzz_items fuzz_csv_item fuzz_config fuzz_measdefs fuzz_message fuzz_key_file
fuzz_block_file fuzz_xray_table fuzz_schedule_csv"

# clang and its libFuzzer and sanitizer runtimes, tried on an empty target.
probe() {
    command -v clang++ >/dev/null 2>&1 || return 1
    probe_dir=$(mktemp -d)
    printf '%s\n' '#include <cstdint>' '#include <cstddef>' \
        'extern "C" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }' \
        >"$probe_dir/probe.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$probe_dir/probe.cpp" -o "$probe_dir/probe" \
        >/dev/null 2>&1
    status=$?
    rm -rf "$probe_dir"
    return $status
}

if ! probe; then
    if [ "$OPTIONAL" = 1 ]; then
        echo "fuzz: skipped, no clang with libFuzzer here"
        exit 0
    fi
    echo "fuzz: needs clang++ with libFuzzer (Debian: clang, libclang-rt-dev)" >&2
    exit 1
fi

cmake -S . -B "$DIR" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIDIAN_FUZZ=ON -DORVIDIAN_BENCH=OFF \
    -DBUILD_TESTING=OFF >/dev/null
if ! cmake --build "$DIR" --target fuzz_targets >"$DIR/build.log" 2>&1; then
    echo "fuzz: the fuzz targets do not build:" >&2
    grep -E 'error|undefined' "$DIR/build.log" | head -n 20 >&2
    exit 1
fi

# The seed files of a target.
seeds() {
    case "$1" in
    fuzz_items) echo config/*.cfg examples/*.csv fuzz/seeds/message.txt ;;
    fuzz_csv_item | fuzz_schedule_csv) echo examples/*.csv ;;
    fuzz_config | fuzz_measdefs) echo config/*.cfg ;;
    fuzz_message) echo fuzz/seeds/message.txt ;;
    fuzz_key_file) echo config/keys/*.key ;;
    fuzz_block_file) echo examples/*.prm ;;
    fuzz_xray_table) echo resources/XrayDataBase2.txt ;;
    esac
}

# Debug lines about odd input would only slow the targets down.
QT_LOGGING_RULES="*.debug=false"
LSAN_OPTIONS="suppressions=$(pwd)/fuzz/lsan.supp:print_suppressions=0"
export QT_LOGGING_RULES LSAN_OPTIONS
mkdir -p "$DIR/artifacts" "$DIR/logs"
passed=0
failed=0
for target in $TARGETS; do
    corpus="$DIR/corpus/$target"
    mkdir -p "$corpus"
    cp $(seeds "$target") "$corpus/"
    log="$DIR/logs/$target.log"
    if "$DIR/fuzz/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$DIR/artifacts/$target-" "$corpus" >"$log" 2>&1; then
        passed=$((passed + 1))
        echo "fuzz: $target ok ($(grep -o 'Done [0-9]* runs' "$log" | tail -1))"
    else
        failed=$((failed + 1))
        echo "fuzz: $target FAILED, see $log" >&2
        tail -n 30 "$log" >&2
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
