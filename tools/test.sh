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
