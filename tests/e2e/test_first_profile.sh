# The first profile on an empty card, made as a player would: the name typed
# on the on-screen keyboard by touch and with the pad, a language and a face
# chosen, saved; then leaving through the menu, and the next start showing
# the same player in the same language.
source "$VYN_E2E_LIB"
e2e_setup vyn

# The editor's language row steps through the catalogue in the order the
# program lists "lang/": find how many steps from the start reach Deutsch.
steps=0 index=0 count=0
for f in $(ls -f "$VYN_RUNTIME/lang"); do
  [ "$f" = . ] || [ "$f" = .. ] && continue
  name=$(sed -n 's/^@lang \([^\r]*\)\r\{0,1\}$/\1/p' "$VYN_RUNTIME/lang/$f" | head -1)
  [ "$name" = Deutsch ] && steps=$index
  index=$((index + 1))
done
count=$index
# A new profile starts with no language at position 0: reaching position 0
# takes a full turn.
[ "$steps" = 0 ] && steps=$count

# Key centres on the fully shown keyboard (window pixels at scale 1): rows 1
# and 3 start at x 25, rows 2 and 4 at x 37; rows are 25 pixels apart from y 115.
key() {  # row column
  local x0=25
  [ $(( $1 % 2 )) = 0 ] && x0=37
  e2e_click $(( x0 + 25 * ($2 - 1) + 12 )) $(( 115 + 25 * ($1 - 1) + 12 ))
}

e2e_start "$vyn"
# Close the "no profiles" message, then Y for a new profile and close the
# "first profile" message that greets it.
e2e_keys y y a
# Right on the name row slides the keyboard in.
e2e_keys Right
e2e_wait_pixel 100 114 192,192,248 10
key 4 1   # shift
key 3 2   # A
key 4 7   # n; the highlight is now on n
e2e_keys x  # X presses the highlighted key: another n
key 3 11  # return: the keyboard slides out
e2e_wait_still "$E2E_TMP/editor.png" 10
e2e_keys Down
for _ in $(seq $steps); do e2e_keys Right; done
e2e_keys Down Down Right Right   # eyes: none -> 01 -> 02
e2e_keys Down Down Down Down Down Down Right   # hair: none -> 01
e2e_wait_still "$E2E_TMP/before-save.png" 10
e2e_keys x
cfg="$E2E_ROOT/vyn_ann/vyn.cfg"
e2e_wait_file "$cfg" 10
printf 'lang=Deutsch\r\nname=Ann\r\nbase=01\r\neyes=02\r\nbrowns=\r\nnose=\r\nears=\r\nmouth=\r\nfacial=\r\nhair=01\r\ntatoo=\r\nclothes=\r\n' \
  >"$E2E_TMP/expected.cfg"
cmp "$E2E_TMP/expected.cfg" "$cfg" >&2 || {
  od -c "$cfg" >&2
  e2e_fail "vyn.cfg does not hold the expected bytes"
}

# The card of the new player.
e2e_wait_unlike "$E2E_TMP/before-save.png" 10
e2e_wait_still "$E2E_TMP/card.png" 10

# Leave through the menu: menu, down twice to "leave", accept, any button.
e2e_keys Escape Down Down Return Return
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "leaving through the menu gave status $E2E_STATUS"
[ "$(cat "$E2E_ROOT/activevyn")" = vyn_ann ] || e2e_fail "the marker does not name vyn_ann: $(cat "$E2E_ROOT/activevyn")"
[ "$(stat -c %s "$E2E_ROOT/activevyn")" = 7 ] || e2e_fail "the marker holds more than the folder name"

# The next start shows exactly the card that was left, language included.
e2e_start "$vyn"
e2e_wait_like "$E2E_TMP/card.png" 10
"$VYN_CLOSE_WINDOW" "$E2E_WIN"
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "closing the window gave status $E2E_STATUS"

# Without the marker the same player shows in the start-up language, so the
# legend (button labels) of the card above was drawn in the player's own.
rm "$E2E_ROOT/activevyn"
e2e_start "$vyn"
e2e_wait_like "$E2E_TMP/card.png" 10 140x20+25+25
e2e_wait_still "$E2E_TMP/english.png" 10
e2e_same "$E2E_TMP/card.png" "$E2E_TMP/english.png" 320x24+0+216 &&
  e2e_fail "the legend looks the same in English as in the player's language"
echo "first profile: ok"
