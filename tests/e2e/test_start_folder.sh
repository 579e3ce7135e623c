# Starting the desktop program from any folder: it finds media/ and lang/
# beside itself and shows the same screen as when started in its own folder;
# a relative data root still means the folder it was started from; without
# its files beside it, it says which folder it searched and ends non-zero.
source "$VYN_E2E_LIB"
e2e_setup vyn ann

# In its own folder, as the README starts it.
e2e_start "$vyn"
e2e_wait_still "$E2E_TMP/own-folder.png" 10
"$VYN_CLOSE_WINDOW" "$E2E_WIN"
e2e_wait_exit 10

# From another folder, with the card named relative to that folder.
elsewhere="$E2E_TMP/elsewhere"
mkdir -p "$elsewhere"
ln -s "$E2E_ROOT" "$elsewhere/card"
runtime=$VYN_RUNTIME
VYN_RUNTIME=$elsewhere E2E_ROOT=card e2e_start "$vyn"
e2e_wait_still "$E2E_TMP/elsewhere.png" 10
e2e_same "$E2E_TMP/own-folder.png" "$E2E_TMP/elsewhere.png" ||
  e2e_fail "started from another folder, the window differs from the one started in the program's folder"
"$VYN_CLOSE_WINDOW" "$E2E_WIN"
e2e_wait_exit 10; status=$E2E_STATUS
[ "$status" = 0 ] || e2e_fail "started from another folder, closing the window gave status $status"
[ "$(cat "$E2E_ROOT/activevyn")" = "vyn_ann" ] || e2e_fail "the relative data root was not the start folder's card"
VYN_RUNTIME=$runtime

# A copy of the program without media/ and lang/ beside it.
bare="$E2E_TMP/bare folder"
mkdir -p "$bare"
cp "$vyn" "$bare/vyn"
(cd "$runtime" && VYN_DATA_ROOT="$E2E_ROOT" timeout 30 "$bare/vyn") >"$E2E_TMP/bare.out" 2>"$E2E_TMP/bare.err"
status=$?
[ "$status" != 0 ] || e2e_fail "without media/ beside it the program ended with status 0"
grep -qF "$bare/" "$E2E_TMP/bare.err" ||
  e2e_fail "the message does not name the folder searched: $(cat "$E2E_TMP/bare.err")"
echo "start folder: ok"
