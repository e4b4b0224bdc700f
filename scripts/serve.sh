#!/usr/bin/env bash
# Serves the web build (scripts/web.sh makes it) on this machine only:
#   scripts/serve.sh [PORT]        then open http://127.0.0.1:PORT/ (default 8123)
# To play on a phone on the same network, bind to this machine's address on purpose:
#   ORVO_SERVE_BIND=0.0.0.0 scripts/serve.sh
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8123}
bind=${ORVO_SERVE_BIND:-127.0.0.1}
if [ ! -f build/web/index.html ]; then
  echo "serve.sh: no build/web/index.html: run scripts/web.sh first" >&2
  exit 1
fi
case "$port" in
  '' | *[!0-9]*) echo "serve.sh: PORT must be a number, not '$port'" >&2; exit 2 ;;
esac
echo "serve.sh: http://$bind:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind "$bind" --directory build/web
