#!/bin/sh
# Builds Orvidian in Release in ./build-bench and runs the benchmarks of
# bench/. Each prints its figures as the median of several runs with min and
# max, and the ratio to a baseline it measures in the same run. The benchmarks
# are not part of the tests; docs/benchmarks.md keeps the latest figures.
#
# Usage: scripts/bench.sh [lines] [loads] [startup] [messages] [run] [history] [status] [program] [timeline] [-- OPTIONS]
#   With no name, all of them. OPTIONS go to every benchmark run, for example
#   "-- --runs 7"; "lines" also takes "--lines 1,100,500", "history" takes
#   "--records N" and "--line-ends N", "status" and "timeline" "--lines 100,1000",
#   "program" "--lines 100,500", "--run-lines 20,200,2000", "--long-runs N" (runs of
#   1000 lines or more, 1 unless said) and "--load-only".
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh >/dev/null

DIR=build-bench
names=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    names="$names $1"
    shift
done
[ "$1" = "--" ] && shift
[ -n "$names" ] || names="lines loads startup messages run history status program timeline"

program() {
    case "$1" in
    lines) echo bench_schedule_lines ;;
    loads) echo bench_schedule_loads ;;
    startup) echo bench_startup ;;
    messages) echo bench_message_path ;;
    run) echo bench_run_overhead ;;
    history) echo bench_history_window ;;
    status) echo bench_status_page ;;
    program) echo bench_program_path ;;
    timeline) echo bench_timeline ;;
    *) echo "bench: unknown benchmark $1" >&2; exit 2 ;;
    esac
}

for name in $names; do
    program "$name" >/dev/null || exit 2
done
targets="varlo-server beamline-sim"
for name in $names; do
    targets="$targets $(program "$name")"
done
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$DIR" --target $targets >/dev/null

echo "Orvidian benchmarks, $(date '+%Y-%m-%d %H:%M'), $(getconf _NPROCESSORS_ONLN) cores"
for name in $names; do
    echo
    "$DIR/bench/$(program "$name")" "$@"
done
