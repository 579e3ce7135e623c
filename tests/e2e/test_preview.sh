# vyn-card preview against the real program: on each card (several profiles,
# one in every language the program ships, a game without texts, and a card
# of one profile) the preview's two pictures hold, pixel for pixel, what the
# program's window shows on the same card: the profile card with its legend,
# and the record browser at the profile's first game.
source "$VYN_E2E_LIB"
e2e_setup
vyn="$VYN_RUNTIME/vyn"
card="$VYN_RUNTIME/vyn-card"
[ -x "$vyn" ] || e2e_fail "$vyn is not built"
[ -x "$card" ] || e2e_fail "$card is not built"

# The profiles in the order the program steps through them: the folder's
# listing order, from the active one on.
profiles_in_order() {
  local all active
  all=$(ls -f "$E2E_ROOT" | grep '^vyn_')
  active=$(cat "$E2E_ROOT/activevyn")
  { echo "$all" | sed -n "/^$active\$/,\$p"; echo "$all" | sed "/^$active\$/,\$d"; }
}

# check_card NAME: previews every profile of the card in $E2E_ROOT first
# (the program's recount may change the card), then runs the program on it
# and steps through the profiles with Right, comparing each one's card and,
# where it has games, its first game's browser (Y goes back to the card).
check_card() {
  local name=$1 profile prefix
  local order
  order=$(profiles_in_order)
  for profile in $order; do
    "$card" preview "$E2E_ROOT" --profile "$profile" --out "$E2E_TMP/$name-$profile" >/dev/null ||
      e2e_fail "$name: the preview of $profile failed"
  done
  e2e_start "$vyn"
  for profile in $order; do
    prefix="$E2E_TMP/$name-$profile"
    e2e_wait_like "$prefix-card.png" 10 ||
      e2e_fail "$name: the program's card of $profile is not the preview's (VYN_E2E_KEEP=1 keeps both)"
    if [ -e "$prefix-browser.png" ]; then
      e2e_keys b
      e2e_wait_like "$prefix-browser.png" 10 ||
        e2e_fail "$name: the program's browser of $profile is not the preview's (VYN_E2E_KEEP=1 keeps both)"
      e2e_keys y
      e2e_wait_like "$prefix-card.png" 10
    fi
    e2e_keys Right
  done
  kill "$E2E_APP"
  wait "$E2E_APP" 2>/dev/null
  E2E_APP=""
}

"$card" demo "$E2E_ROOT" >/dev/null || e2e_fail "the card tool could not write the demo card"
active=$(cat "$E2E_ROOT/activevyn")
cp "$E2E_ROOT/activevyn" "$E2E_TMP/activevyn"
# A player for each language the demo card's players do not speak, with a
# game whose texts are gone.
for language in $(sed -n 's/^@lang \([A-Za-z]*\).*/\1/p' "$VYN_RUNTIME"/lang/*.lng); do
  grep -qs "^lang=$language" "$E2E_ROOT"/vyn_*/vyn.cfg && continue
  folder=$("$card" profile "$E2E_ROOT" "Player $language" --language "$language" |
    sed -n 's/^made the profile \([^ ]*\) .*/\1/p')
  [ -d "$E2E_ROOT/$folder" ] || e2e_fail "no profile was made for $language"
  cp -r "$E2E_ROOT/$active/starfall" "$E2E_ROOT/$folder/"
  rm -f "$E2E_ROOT/$folder/starfall"/vyn.desc.* "$E2E_ROOT/$folder/starfall/vyn.lang"
done
cp "$E2E_TMP/activevyn" "$E2E_ROOT/activevyn"
check_card several

# One profile: the legend offers no Browse.
for other in "$E2E_ROOT"/vyn_*; do
  [ "$(basename "$other")" = "$active" ] || rm -rf "$other"
done
check_card one-profile
echo "preview: ok"
