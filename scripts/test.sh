#!/bin/sh
# Installs what is missing, builds and runs the whole test suite.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
# Every fuzz target for a few seconds, where clang with libFuzzer is installed.
fuzz_status=0
./scripts/fuzz.sh 3 --if-available || fuzz_status=$?
ctest --test-dir build --output-on-failure
exit $fuzz_status
