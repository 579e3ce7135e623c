#!/usr/bin/env bash
# Starts VYN from its runtime folder, on the demo card unless VYN_DATA_ROOT
# names another one.
set -eu
build=$1
demo=$2
runtime="$build/runtime"
[ -x "$runtime/vyn" ] || { echo "run: $runtime/vyn is missing; the build did not finish" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<MSG
run: there is no display (DISPLAY is not set), so VYN has no window to open.
     On a desktop, run 'make run' from a terminal inside the graphical session.
     Without one, start it under a virtual X server:
         xvfb-run -s '-screen 0 1280x1024x24' make run
MSG
  exit 1
fi
if [ -z "${VYN_DATA_ROOT:-}" ]; then
  bash "$(dirname "$0")/demo-card.sh" "$build" "$demo"
  export VYN_DATA_ROOT="$demo"
fi
echo "run: VYN on $VYN_DATA_ROOT (keys: arrows, M/Esc menu, L, R, A, B/Return, X, Y; mouse = touchscreen)"
cd "$runtime"
exec ./vyn "$@"
