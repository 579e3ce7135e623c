# Shared steps of the end-to-end tests: a private Xvfb, the program started
# on a temporary data root, keys and clicks, and waiting on what a test
# expects (a window, a file, a pixel) instead of sleeping.
set -u

e2e_fail() { echo "FAIL: $*" >&2; exit 1; }

e2e_setup() {
  for t in Xvfb xdotool import; do
    command -v $t >/dev/null || e2e_fail "$t is missing (make setup installs it)"
  done
  E2E_TMP=$(mktemp -d /tmp/vyn-e2e-XXXXXX)
  E2E_ROOT="$E2E_TMP/card"
  mkdir -p "$E2E_ROOT"
  exec 9>"$E2E_TMP/display"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_XVFB=$!
  trap e2e_cleanup EXIT
  local n=""
  for _ in $(seq 100); do
    n=$(cat "$E2E_TMP/display" 2>/dev/null)
    [ -n "$n" ] && break
    sleep 0.05
  done
  [ -n "$n" ] || e2e_fail "Xvfb did not start"
  export DISPLAY=":$n"
  E2E_APP=""
}

e2e_cleanup() {
  [ -n "${E2E_APP:-}" ] && kill "$E2E_APP" 2>/dev/null
  [ -n "${E2E_XVFB:-}" ] && kill "$E2E_XVFB" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$E2E_TMP"
}

# e2e_start PROGRAM [ARGS...]: starts it from the runtime folder on
# $E2E_ROOT (scale 1) and waits for its window.
e2e_start() {
  local program=$1; shift
  (cd "$VYN_RUNTIME" && exec env VYN_DATA_ROOT="$E2E_ROOT" VYN_SCALE="${VYN_SCALE:-1}" "$program" "$@") \
    >"$E2E_TMP/app.log" 2>&1 &
  E2E_APP=$!
  E2E_WIN=""
  for _ in $(seq 200); do
    E2E_WIN=$(xdotool search --onlyvisible --name 'VYN' 2>/dev/null | head -1)
    [ -n "$E2E_WIN" ] && break
    kill -0 "$E2E_APP" 2>/dev/null || e2e_fail "the program ended before showing a window: $(cat "$E2E_TMP/app.log")"
    sleep 0.05
  done
  [ -n "$E2E_WIN" ] || e2e_fail "no window appeared"
  # Keys go to the window under the pointer (there is no window manager).
  xdotool mousemove --window "$E2E_WIN" 5 5
  sleep 0.3
}

e2e_keys() {
  local k
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.12
  done
}

e2e_click() {  # x y in window pixels
  xdotool mousemove --window "$E2E_WIN" "$1" "$2" click 1
  sleep 0.12
}

# e2e_wait_exit SECONDS: waits for the program to end; its exit status is
# left in E2E_STATUS.
e2e_wait_exit() {
  local limit=$(( $1 * 20 ))
  for _ in $(seq $limit); do
    if ! kill -0 "$E2E_APP" 2>/dev/null; then
      wait "$E2E_APP"; E2E_STATUS=$?
      E2E_APP=""
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "the program did not end within $1 s"
}

# e2e_wait_file PATH SECONDS
e2e_wait_file() {
  local limit=$(( $2 * 20 ))
  for _ in $(seq $limit); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  e2e_fail "$1 did not appear within $2 s"
}

# e2e_shot OUT.png: the window as it is now.
e2e_shot() { import -window "$E2E_WIN" "$1"; }
