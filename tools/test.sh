#!/usr/bin/env bash
# Sets everything up, builds the client with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PALVRENCO_TEST_BUILD:-$root/build-asan}"
bash "$root/tools/setup.sh"
# No layer may reach one above it; cheap, so it runs before the build.
python3 "$root/tools/check-layers.py"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPALVRENCO_SANITIZE=address \
  -DPALVRENCO_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300

# The fuzz targets (clang with libFuzzer, ASan and UBSan), built on their own
# and replayed over their seed corpora: a regression check, not a fuzzing run.
fuzz_build="${PALVRENCO_FUZZ_BUILD:-$root/build-fuzz}"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 \
  -DPALVRENCO_FUZZ=ON -DPALVRENCO_TESTS=OFF -DPALVRENCO_BENCH=OFF >/dev/null
cmake --build "$fuzz_build" --parallel "$(nproc)" --target amf_reader_fuzz frame_cutter_fuzz chat_record_fuzz game_frame_fuzz \
  audio_decoder_fuzz
for target in amf_reader frame_cutter chat_record game_frame audio_decoder; do
  if ! replay="$("$fuzz_build/fuzz/${target}_fuzz" "$root/fuzz/corpus/$target"/* 2>&1)"; then
    printf '%s\n' "$replay"
    echo "fuzz target ${target}_fuzz failed on its seed corpus" >&2
    exit 1
  fi
  echo "fuzz target ${target}_fuzz: $(ls "$root/fuzz/corpus/$target" | wc -l) seeds replayed clean"
done
