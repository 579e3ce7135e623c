# vyn-card preview against the real program: on each card (one profile,
# several, a game without texts, the player's card in every language) the
# preview's two pictures hold, pixel for pixel, what the program's window
# shows on the same card: the profile card with its legend, and the record
# browser at the first game.
source "$VYN_E2E_LIB"
e2e_setup
vyn="$VYN_RUNTIME/vyn"
card="$VYN_RUNTIME/vyn-card"
[ -x "$vyn" ] || e2e_fail "$vyn is not built"
[ -x "$card" ] || e2e_fail "$card is not built"

# compare NAME: previews the card in $E2E_ROOT (active profile, first game),
# then runs the program on it and compares both screens.
compare() {
  local name=$1 prefix="$E2E_TMP/$1"
  "$card" preview "$E2E_ROOT" --out "$prefix" >/dev/null || e2e_fail "$name: preview failed"
  e2e_start "$vyn"
  e2e_wait_still "$E2E_TMP/$name-window-card.png" 10
  e2e_same "$prefix-card.png" "$E2E_TMP/$name-window-card.png" ||
    e2e_fail "$name: the preview's card differs from the program's (VYN_E2E_KEEP=1 keeps both)"
  e2e_keys b
  e2e_wait_unlike "$E2E_TMP/$name-window-card.png" 10
  e2e_wait_still "$E2E_TMP/$name-window-browser.png" 10
  e2e_same "$prefix-browser.png" "$E2E_TMP/$name-window-browser.png" ||
    e2e_fail "$name: the preview's browser differs from the program's (VYN_E2E_KEEP=1 keeps both)"
  kill "$E2E_APP"
  wait "$E2E_APP" 2>/dev/null
  E2E_APP=""
}

# set_language L: the active profile's language, as its editor saves it.
set_language() {
  local cfg="$E2E_ROOT/$(cat "$E2E_ROOT/activevyn")/vyn.cfg"
  sed -i "s/^lang=[^\r]*/lang=$1/" "$cfg"
}

"$card" demo "$E2E_ROOT" >/dev/null || e2e_fail "the card tool could not write the demo card"
# Several profiles: the legend offers to browse them.
compare several
# Every language the program ships.
for language in $(sed -n 's/^@lang \([A-Za-z]*\).*/\1/p' "$VYN_RUNTIME"/lang/*.lng); do
  set_language "$language"
  compare "language-$language"
done
set_language English
# A game without texts: the browser shows no title and no description.
active=$(cat "$E2E_ROOT/activevyn")
rm -f "$E2E_ROOT/$active"/*/vyn.desc.* "$E2E_ROOT/$active"/*/vyn.lang
compare no-texts
# One profile: the legend has no Browse.
for other in "$E2E_ROOT"/vyn_*; do
  [ "$(basename "$other")" = "$active" ] || rm -rf "$other"
done
compare one-profile
echo "preview: ok"
