# Leaving the program: the hand-over at exit and its statuses, closing the
# window, and the console build's refusal to run without its buttons.
source "$VYN_E2E_LIB"
e2e_setup vyn ann

# Menu, down twice to "leave", accept, then any button: a menu program that
# cannot start makes the status 1.
VYN_MENU_PROGRAM=/nonexistent/menu e2e_start "$vyn"
e2e_keys Escape Down Down Return Return
e2e_wait_exit 10; status=$E2E_STATUS
[ "$status" = 1 ] || e2e_fail "a menu program that cannot start gave status $status, not 1"
[ "$(cat "$E2E_ROOT/activevyn")" = "vyn_ann" ] || e2e_fail "the active profile was not remembered"

# A menu program that starts takes over the process, from its own folder.
menu_dir="$E2E_TMP/menu dir"
mkdir -p "$menu_dir"
printf '#!/bin/sh\npwd > "%s/ran-in"\nexit 7\n' "$E2E_TMP" >"$menu_dir/menu"
chmod +x "$menu_dir/menu"
VYN_MENU_PROGRAM="$menu_dir/menu" e2e_start "$vyn"
e2e_keys m Down Down b x
e2e_wait_exit 10; status=$E2E_STATUS
[ "$status" = 7 ] || e2e_fail "the menu program's status was $status, not 7"
[ "$(cat "$E2E_TMP/ran-in")" = "$menu_dir" ] || e2e_fail "the menu program did not run from its own folder"

# Closing the window ends the program normally: status 0, profile remembered.
rm -f "$E2E_ROOT/activevyn"
e2e_start "$vyn"
e2e_keys Right
"$VYN_CLOSE_WINDOW" "$E2E_WIN"
e2e_wait_exit 10; status=$E2E_STATUS
[ "$status" = 0 ] || e2e_fail "closing the window gave status $status"
[ "$(cat "$E2E_ROOT/activevyn")" = "vyn_ann" ] || e2e_fail "closing the window did not remember the profile"

# The console build without joystick 0 ends at once with status 0, before it
# reads anything under its data root.
wiz="$VYN_BUILD/vyn-wiz-check"
if [ -x "$wiz" ]; then
  made_mnt=""
  if [ ! -e /mnt/sd ] && mkdir -p /mnt/sd 2>/dev/null; then made_mnt=1; fi
  (cd "$VYN_RUNTIME" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$wiz"); status=$?
  created=""; [ -e /mnt/sd/vyn ] && [ -n "$made_mnt" ] && created=1
  [ -n "$made_mnt" ] && rm -rf /mnt/sd
  [ "$status" = 0 ] || e2e_fail "the console build without a joystick gave status $status"
  [ -z "$created" ] || e2e_fail "the console build without a joystick touched its data root"
fi
echo "exit statuses: ok"
