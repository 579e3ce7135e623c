# The two screen pictures of the menus, on the demo card: each BMP holds
# exactly what the window shows above the button legend (the picture is
# taken before the legend, the message box and the menu are drawn).
source "$VYN_E2E_LIB"
e2e_setup vyn vyn-card
"$card" demo "$E2E_ROOT" >/dev/null || e2e_fail "the card tool could not write the demo card"
profile=$(cat "$E2E_ROOT/activevyn")
[ -n "$profile" ] || e2e_fail "the demo card names no active profile"

above_legend=320x218+0+0
legend=320x20+0+220

# check_picture BMP: the picture is a full screen whose pixels above the
# legend are the window's, once the message box it raised is closed.
check_picture() {
  # The program writes the file in place: give it the moment to finish.
  local size=""
  for _ in $(seq 50); do
    size=$(identify -format '%w %h' "$1" 2>/dev/null)
    [ "$size" = "320 240" ] && break
    sleep 0.1
  done
  [ "$size" = "320 240" ] || e2e_fail "$1 is not a 320 x 240 picture"
  e2e_keys a   # any button closes the message box
  e2e_wait_like "$1" 10 "$above_legend"
  e2e_shot "$E2E_TMP/window.png"
  e2e_same "$1" "$E2E_TMP/window.png" "$legend" && e2e_fail "$1 holds the button legend"
  return 0
}

e2e_start "$vyn"
e2e_wait_still "$E2E_TMP/start.png" 10
# The card picture: menu, first entry.
e2e_keys Escape Return
e2e_wait_file "$E2E_ROOT/$profile.bmp" 10
check_picture "$E2E_ROOT/$profile.bmp"

# The browser picture, with the cursor moved off the first item.
e2e_keys b Right
e2e_wait_unlike "$E2E_TMP/start.png" 10
e2e_wait_still "$E2E_TMP/browser.png" 10
e2e_keys Escape Return
for _ in $(seq 100); do
  set -- "$E2E_ROOT/${profile}_"*.bmp
  [ -e "$1" ] && break
  sleep 0.1
done
[ -e "$1" ] || e2e_fail "no browser picture was written"
shot=$1
game=${shot#"$E2E_ROOT/${profile}_"}
game=${game%.bmp}
[ -d "$E2E_ROOT/$profile/$game" ] || e2e_fail "the browser picture $shot names no game of $profile"
check_picture "$shot"

"$VYN_CLOSE_WINDOW" "$E2E_WIN"
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "closing the window gave status $E2E_STATUS"
echo "pictures: ok"
