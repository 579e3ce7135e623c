# Shared steps of the end-to-end tests: a private Xvfb, the program started
# on a temporary data root, keys and clicks, and waiting on what a test
# expects (a window, a file, a pixel) instead of sleeping.
set -u

e2e_fail() { echo "FAIL: $*" >&2; exit 1; }

# e2e_setup [vyn] [vyn-card] [ann]: a private Xvfb and an empty card; each
# program named must be built in the runtime folder and is then in $vyn or
# $card; "ann" puts one English profile, Ann, on the card (folder vyn_ann).
e2e_setup() {
  local want
  for want in "$@"; do
    case $want in
      vyn) vyn="$VYN_RUNTIME/vyn"; [ -x "$vyn" ] || e2e_fail "$vyn is not built" ;;
      vyn-card) card="$VYN_RUNTIME/vyn-card"; [ -x "$card" ] || e2e_fail "$card is not built" ;;
      ann) ;;
      *) e2e_fail "e2e_setup: no such thing to set up: $want" ;;
    esac
  done
  for t in Xvfb xdotool import; do
    command -v $t >/dev/null || e2e_fail "$t is missing (make setup installs it)"
  done
  E2E_TMP=$(mktemp -d /tmp/vyn-e2e-XXXXXX)
  E2E_ROOT="$E2E_TMP/card"
  mkdir -p "$E2E_ROOT"
  trap e2e_cleanup EXIT
  # Each test asks for a display number of its own, drawn at random: Xvfb's
  # own choice (-displayfd alone) races when tests start together, and two
  # servers then end up on one number. A taken number makes Xvfb exit at
  # once, and another is tried; -displayfd still says when it is ready.
  # -noreset: by default the server resets whenever its last client leaves
  # (each xdotool or import call is a client), and a program connecting
  # during that reset is refused: SDL then cannot open the display.
  local n="" try
  for try in $(seq 20); do
    n=$(( 1000 + (RANDOM * 32768 + RANDOM) % 30000 ))
    : >"$E2E_TMP/display"
    exec 9>"$E2E_TMP/display"
    Xvfb ":$n" -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB=$!
    exec 9>&-
    for _ in $(seq 100); do
      [ -s "$E2E_TMP/display" ] && break
      kill -0 "$E2E_XVFB" 2>/dev/null || break
      sleep 0.05
    done
    [ -s "$E2E_TMP/display" ] && kill -0 "$E2E_XVFB" 2>/dev/null && break
    kill "$E2E_XVFB" 2>/dev/null
    wait "$E2E_XVFB" 2>/dev/null
    E2E_XVFB=""
    n=""
  done
  [ -n "$n" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$n"
  E2E_APP=""
  for want in "$@"; do
    [ "$want" = ann ] || continue
    mkdir -p "$E2E_ROOT/vyn_ann"
    printf 'lang=English\r\nname=Ann\r\nbase=01\r\n' >"$E2E_ROOT/vyn_ann/vyn.cfg"
  done
}

e2e_cleanup() {
  [ -n "${E2E_APP:-}" ] && kill "$E2E_APP" 2>/dev/null
  [ -n "${E2E_XVFB:-}" ] && kill "$E2E_XVFB" 2>/dev/null
  wait 2>/dev/null
  # VYN_E2E_KEEP=1 keeps the card, the pictures and the logs of a failed run.
  if [ -n "${VYN_E2E_KEEP:-}" ]; then echo "kept $E2E_TMP" >&2; else rm -rf "$E2E_TMP"; fi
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
    if ! kill -0 "$E2E_APP" 2>/dev/null; then
      wait "$E2E_APP"; local status=$?
      E2E_APP=""
      e2e_fail "the program ended (status $status) before showing a window on $DISPLAY: $(cat "$E2E_TMP/app.log") $(cat "$E2E_TMP/xvfb.log")"
    fi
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

# e2e_wait_gone PATH SECONDS
e2e_wait_gone() {
  local limit=$(( $2 * 20 ))
  for _ in $(seq $limit); do
    [ -e "$1" ] || return 0
    sleep 0.05
  done
  e2e_fail "$1 was still there after $2 s"
}

# e2e_pixels IMAGE [GEOMETRY]: a fingerprint of the pixels of an image (or of
# a WxH+X+Y region of it), whatever its file format; equal fingerprints mean
# equal pixels.
e2e_pixels() {
  if [ -n "${2:-}" ]; then
    convert "$1" -crop "$2" +repage -depth 8 ppm:- | md5sum | cut -d' ' -f1
  else
    convert "$1" -depth 8 ppm:- | md5sum | cut -d' ' -f1
  fi
}

# e2e_same A B [GEOMETRY]: true when both images hold the same pixels there.
e2e_same() { [ "$(e2e_pixels "$1" "${3:-}")" = "$(e2e_pixels "$2" "${3:-}")" ]; }

# e2e_pixel X Y: the colour of one pixel of the window as "r,g,b".
e2e_pixel() {
  import -window "$E2E_WIN" -crop "1x1+$1+$2" +repage -depth 8 txt:- |
    sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# e2e_wait_pixel X Y R,G,B SECONDS: waits until that pixel shows that colour.
e2e_wait_pixel() {
  local limit=$(( $4 * 10 )) seen=""
  for _ in $(seq $limit); do
    seen=$(e2e_pixel "$1" "$2")
    [ "$seen" = "$3" ] && return 0
    sleep 0.1
  done
  e2e_fail "pixel ($1,$2) was $seen, not $3, after $4 s"
}

# e2e_wait_still OUT.png SECONDS: waits until the window stops changing
# (five pictures in a row alike, half a second, so that a program that is
# only held up for a moment on a busy machine does not pass for still) and
# leaves that picture in OUT.png.
e2e_wait_still() {
  local limit=$(( $2 * 10 )) before="$E2E_TMP/still-before.png" alike=0
  e2e_shot "$before"
  for _ in $(seq $limit); do
    sleep 0.1
    e2e_shot "$1"
    if e2e_same "$before" "$1"; then
      alike=$((alike + 1))
      [ $alike -ge 4 ] && return 0
    else
      alike=0
    fi
    cp "$1" "$before"
  done
  e2e_fail "the window kept changing for $2 s"
}

# e2e_wait_unlike REF.png SECONDS [GEOMETRY]: waits until the window (or that
# region of it) no longer shows the pixels of REF.png.
e2e_wait_unlike() {
  local limit=$(( $2 * 10 )) now="$E2E_TMP/unlike.png"
  for _ in $(seq $limit); do
    e2e_shot "$now"
    e2e_same "$1" "$now" "${3:-}" || return 0
    sleep 0.1
  done
  e2e_fail "the window still looked like $1 after $2 s"
}

# e2e_wait_like REF.png SECONDS [GEOMETRY]: waits until the window (or that
# region of it) shows the same pixels as REF.png.
e2e_wait_like() {
  local limit=$(( $2 * 10 )) now="$E2E_TMP/like.png"
  for _ in $(seq $limit); do
    e2e_shot "$now"
    e2e_same "$1" "$now" "${3:-}" && return 0
    sleep 0.1
  done
  cp "$now" "$E2E_TMP/last-seen.png"
  e2e_fail "the window did not come to look like $1 within $2 s"
}
