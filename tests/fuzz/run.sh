#!/bin/sh
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of its own, then runs each for a bounded time over its seed corpus: the advanced
# definitions document over tests/fuzz/corpus, the printer-data decoder over
# tests/fuzz/decode-corpus. New inputs go to the build folder, never into the tree.
#   tests/fuzz/run.sh [seconds]        (each target; default 60; build folder: $ZARVO_FUZZ_BUILD or build-fuzz;
#                                       build jobs: $ZARVO_JOBS or the number of processors)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZARVO_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-60}

# The configuration is the "fuzz" preset's; only the build folder may differ.
(cd "$root" && cmake --preset fuzz -B "$build" >/dev/null)
cmake --build "$build" -j"${ZARVO_JOBS:-$(nproc)}" --target definitions_fuzzer decode_fuzzer

# fuzz TARGET SEED_CORPUS MAX_LEN
fuzz() {
  out="$build/fuzz/$1"
  mkdir -p "$out/corpus" "$out/artifacts"
  "$build/bin/$1" -max_total_time="$seconds" -max_len="$3" -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$out/artifacts/" \
    "$out/corpus" "$root/tests/fuzz/$2"
}

fuzz definitions_fuzzer corpus 40000
fuzz decode_fuzzer decode-corpus 65536
