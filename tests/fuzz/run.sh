#!/bin/sh
# Builds the fuzz target of the advanced definitions file with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer in a build folder of its own, then runs it for a bounded time over
# the seed corpus in tests/fuzz/corpus. New inputs go to the build folder, never into the tree.
#   tests/fuzz/run.sh [seconds]        (default 60; build folder: $ZARVO_FUZZ_BUILD or build-fuzz)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZARVO_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-60}

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_FUZZ=ON -DZARVO_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j8 --target definitions_fuzzer

mkdir -p "$build/fuzz/corpus" "$build/fuzz/artifacts"
exec "$build/bin/definitions_fuzzer" -max_total_time="$seconds" -max_len=40000 -timeout=20 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/fuzz/artifacts/" \
  "$build/fuzz/corpus" "$root/tests/fuzz/corpus"
