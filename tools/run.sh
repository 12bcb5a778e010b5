#!/usr/bin/env bash
# Sets everything up, builds the client and runs it on the built-in sample
# package. Extra arguments go to the client, e.g. `bash tools/run.sh --frames 300`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPALVRENCO_TESTS=OFF -DPALVRENCO_BENCH=OFF >/dev/null
cmake --build "$root/build-release" --target palvrenco
exec "$root/build-release/src/app/palvrenco" "$@"
