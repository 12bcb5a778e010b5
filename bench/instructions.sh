#!/usr/bin/env bash
# Instructions per iteration of benchmarks, counted by callgrind, for a loaded
# machine where times wander: each benchmark runs twice with a fixed number
# of iterations (see bench::Counted), and the difference of the two totals
# over the difference of the counts is what one iteration costs.
#   bench/instructions.sh build-release/bench/lua_bench BM_RawPcallByRef BM_HostRunByHandle
# PALVRENCO_BENCH_FEW / PALVRENCO_BENCH_MANY set the two counts (10 / 110).
set -euo pipefail
program=$1
shift
few=${PALVRENCO_BENCH_FEW:-10}
many=${PALVRENCO_BENCH_MANY:-110}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
total() {
  PALVRENCO_BENCH_ITERATIONS=$2 valgrind --tool=callgrind --callgrind-out-file="$scratch/out" \
    "$program" --benchmark_filter="^$1(/iterations:[0-9]+)?\$" >/dev/null 2>"$scratch/log"
  sed -n 's/^summary: //p' "$scratch/out"
}
for name in "$@"; do
  a=$(total "$name" "$few")
  b=$(total "$name" "$many")
  echo "$name: $(( (b - a) / (many - few) )) instructions per iteration"
done
