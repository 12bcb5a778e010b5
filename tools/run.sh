#!/usr/bin/env bash
# Sets everything up, builds the client and runs it on the built-in sample
# package, with the sample update server beside it on 127.0.0.1:18080 (the
# content server's default address) serving the sample's newer module.
# Extra arguments go to the client, e.g. `bash tools/run.sh --frames 300`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-release"
port=18080
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPALVRENCO_TESTS=OFF -DPALVRENCO_BENCH=OFF >/dev/null
cmake --build "$build" --target palvrenco palvrenco-sample-server sample_update

# Whether something accepts connections on the port.
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

server_pid=""
server_log="$build/sample-server.log"
stop_server() {
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap stop_server EXIT
# Ctrl-C or a termination reaches the client too, which quits cleanly; the
# script then leaves through the EXIT trap, which stops the server.
trap 'exit 130' INT
trap 'exit 143' TERM

if answers; then
  echo "run.sh: port $port is taken; the sample update server is not started and the client plays the version it has" >&2
else
  "$build/tools/sample-server/palvrenco-sample-server" --root "$build/sample-server-root" --port "$port" \
    >"$server_log" 2>&1 &
  server_pid=$!
  # Until it answers, for at most five seconds.
  for _ in $(seq 50); do
    answers && break
    if ! kill -0 "$server_pid" 2>/dev/null; then
      wait "$server_pid" 2>/dev/null || true
      server_pid=""
      break
    fi
    sleep 0.1
  done
  if [[ -n "$server_pid" ]] && answers; then
    echo "run.sh: sample update server on http://127.0.0.1:$port/ (log: $server_log)" >&2
  else
    echo "run.sh: the sample update server did not start (see $server_log); the client plays the version it has" >&2
    stop_server
  fi
fi

status=0
"$build/src/app/palvrenco" "$@" || status=$?
exit "$status"
