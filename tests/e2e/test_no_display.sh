# Starting the desktop program where no window can be opened: with DISPLAY
# naming no server, and with a server that hangs up while the program
# connects (at once, or after answering SDL's first look), it says on
# standard error why (SDL's words and the xvfb-run advice) and ends non-zero
# within seconds, and never draws itself into the terminal instead. A driver
# named in SDL_VIDEODRIVER is still used as asked, and on a real server the
# program starts as before.
source "$VYN_E2E_LIB"
e2e_setup vyn
[ -x "${VYN_HANGUP_SERVER:-}" ] || e2e_fail "the hang-up server is not built"

mkdir -p "$E2E_ROOT/vyn_ann"
printf 'lang=English\r\nname=Ann\r\nbase=01\r\n' >"$E2E_ROOT/vyn_ann/vyn.cfg"

# A display number nobody serves: no socket and no server's lock file.
free_display() {
  local n
  for _ in $(seq 50); do
    n=$(( 1000 + (RANDOM * 32768 + RANDOM) % 30000 ))
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo "$n"; return 0; }
  done
  e2e_fail "no free display number"
}

# expect_refusal NAME DISPLAY: starts the program there (stdin not a terminal,
# output into files) and checks how it ended.
expect_refusal() {
  local name=$1 display=$2 start end status
  start=$(date +%s%N)
  (cd "$VYN_RUNTIME" && exec env DISPLAY="$display" VYN_DATA_ROOT="$E2E_ROOT" timeout 30 ./vyn) \
    </dev/null >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err"
  status=$?
  end=$(date +%s%N)
  local ms=$(( (end - start) / 1000000 ))
  [ "$status" != 124 ] || e2e_fail "$name: the program was still running after 30 s (output: $(head -c 300 "$E2E_TMP/$name.out" | tr -cd '[:print:]'))"
  [ "$status" != 0 ] || e2e_fail "$name: the program ended with status 0: $(cat "$E2E_TMP/$name.err")"
  [ "$ms" -lt 10000 ] || e2e_fail "$name: the program took $ms ms to give up"
  [ ! -s "$E2E_TMP/$name.out" ] ||
    e2e_fail "$name: the program wrote to standard output (drawn into the terminal?): $(head -c 300 "$E2E_TMP/$name.out" | tr -cd '[:print:]')"
  grep -q "^vyn: cannot .*: .*DISPLAY is \"$display\"" "$E2E_TMP/$name.err" ||
    e2e_fail "$name: no reason with SDL's words and the display: $(cat "$E2E_TMP/$name.err")"
  grep -qF "xvfb-run -s '-screen 0 1280x1024x24'" "$E2E_TMP/$name.err" ||
    e2e_fail "$name: no advice to use a virtual X server: $(cat "$E2E_TMP/$name.err")"
  [ -e "$E2E_ROOT/activevyn" ] && e2e_fail "$name: the program went on to write the card"
  echo "$name: status $status after $ms ms"
}

# DISPLAY names no server at all.
expect_refusal "no-server" ":$(free_display)"

# start_hangup_server ARGS...: starts the stand-in server (hangup_server.c)
# and waits until it listens; its process id is in hangup, and it is
# stopped with the test whatever happens.
hangup=""
trap '[ -n "$hangup" ] && kill "$hangup" 2>/dev/null; e2e_cleanup' EXIT
start_hangup_server() {
  : >"$E2E_TMP/hangup.log"
  "$VYN_HANGUP_SERVER" "$@" >"$E2E_TMP/hangup.log" 2>&1 &
  hangup=$!
  for _ in $(seq 100); do
    grep -q ready "$E2E_TMP/hangup.log" && return 0
    kill -0 "$hangup" 2>/dev/null || e2e_fail "the hang-up server did not start: $(cat "$E2E_TMP/hangup.log")"
    sleep 0.05
  done
  e2e_fail "the hang-up server did not start listening"
}
stop_hangup_server() {
  kill "$hangup"
  wait "$hangup" 2>/dev/null
  hangup=""
}

# A server that takes each connection and hangs up at once.
n=$(free_display)
start_hangup_server "$n"
for i in 1 2 3; do
  expect_refusal "hang-up-$i" ":$n"
done
stop_hangup_server

# A server that answers SDL's first look (passed through to the real server
# of this test) and hangs up when SDL connects for good: where SDL used to
# give up silently and the program ended with status 0.
for i in 1 2 3; do
  n=$(free_display)
  start_hangup_server "$n" "${DISPLAY#:}" 1
  expect_refusal "answers-then-hangs-up-$i" ":$n"
  stop_hangup_server
done

# A driver the user names is used as asked, display or not: the program
# runs, and ends normally on SIGTERM (which SDL turns into a close).
(cd "$VYN_RUNTIME" && exec env DISPLAY=":$(free_display)" SDL_VIDEODRIVER=dummy VYN_DATA_ROOT="$E2E_ROOT" ./vyn) \
  </dev/null >"$E2E_TMP/asked.out" 2>"$E2E_TMP/asked.err" &
E2E_APP=$!
sleep 2
kill -0 "$E2E_APP" 2>/dev/null || e2e_fail "with SDL_VIDEODRIVER=dummy the program did not run: $(cat "$E2E_TMP/asked.err")"
kill -TERM "$E2E_APP"
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "with SDL_VIDEODRIVER=dummy, SIGTERM ended the program with status $E2E_STATUS"
[ "$(cat "$E2E_ROOT/activevyn" 2>/dev/null)" = "vyn_ann" ] ||
  e2e_fail "with SDL_VIDEODRIVER=dummy the program did not end the normal way"
rm -f "$E2E_ROOT/activevyn"

# On the real server the window opens as before.
e2e_start "$vyn"
e2e_wait_still "$E2E_TMP/window.png" 10
[ ! -s "$E2E_TMP/app.log" ] || e2e_fail "with a display the program still printed: $(cat "$E2E_TMP/app.log")"
"$VYN_CLOSE_WINDOW" "$E2E_WIN"
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "closing the window gave status $E2E_STATUS"
echo "no display: ok"
