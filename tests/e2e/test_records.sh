# A game's records as the card tool writes them (with the "update" marker):
# imported at start, browsed item by item with the pad and by touch, then
# deleted through the record menu, leaving no trace of the game on the card.
source "$VYN_E2E_LIB"
e2e_setup vyn vyn-card ann

# Twelve items worth 5 n points each, the first four achieved, the sixth a
# secret: 4 of 12 achieved, 50 of 390 points.
{
  printf '{"folder": "rocketrun", "title": "Rocket Run", "author": "Test Team", "favouriteScore": 3, "items": ['
  for n in $(seq 12); do
    [ "$n" -gt 1 ] && printf ','
    achieved=false; [ "$n" -le 4 ] && achieved=true
    secret=false; [ "$n" = 6 ] && secret=true
    printf '{"number": %d, "points": %d, "achieved": %s, "secret": %s, "texts": {"default": {"title": "Stage %d", "description": "Reach stage %d of the rocket run without a crash."}}}' \
      "$n" $((5 * n)) "$achieved" "$secret" "$n" "$n"
  done
  printf ']}\n'
} >"$E2E_TMP/rocketrun.json"
"$card" create "$E2E_TMP/rocketrun.json" --root "$E2E_ROOT" --profile vyn_ann >/dev/null ||
  e2e_fail "the card tool could not write the game"
game="$E2E_ROOT/vyn_ann/rocketrun"
[ -e "$E2E_ROOT/vyn_ann/update" ] || e2e_fail "the card tool left no update marker"

# le32 N...: the bytes of little-endian 32-bit numbers, as od shows them.
le32() { for n in "$@"; do printf '%08x' "$n" | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/'; done; }
totals_are() {  # achieved items points max
  printf "$(le32 "$@")" | cmp -s - "$E2E_ROOT/vyn_ann/vyn.alia"
}

# The import runs at start: totals cached, marker gone.
e2e_start "$vyn"
e2e_wait_gone "$E2E_ROOT/vyn_ann/update" 10
e2e_wait_file "$E2E_ROOT/vyn_ann/vyn.alia" 10
totals_are 4 12 50 390 || e2e_fail "vyn.alia does not hold 4, 12, 50, 390: $(od -An -tx1 "$E2E_ROOT/vyn_ann/vyn.alia")"
e2e_wait_still "$E2E_TMP/card.png" 10

# B opens the browser on the game, the cursor on the first item.
e2e_keys b
e2e_wait_unlike "$E2E_TMP/card.png" 10
e2e_wait_still "$E2E_TMP/item1.png" 10
describe=250x50+35+165   # the selected item's name and description
# Each step shows another item's texts.
e2e_keys Right
e2e_wait_unlike "$E2E_TMP/item1.png" 10 "$describe"
e2e_wait_still "$E2E_TMP/item2.png" 10
e2e_keys Down
e2e_wait_unlike "$E2E_TMP/item2.png" 10 "$describe"
e2e_wait_still "$E2E_TMP/item12.png" 10
e2e_keys Down   # no row 3: refused
e2e_wait_like "$E2E_TMP/item12.png" 5
e2e_keys Left Left
e2e_wait_unlike "$E2E_TMP/item12.png" 10 "$describe"
e2e_keys Up
e2e_wait_like "$E2E_TMP/item1.png" 5
# The second item under the finger shows what the pad showed for it; a touch
# past the last item changes nothing.
e2e_click 72 47
e2e_wait_like "$E2E_TMP/item2.png" 5
e2e_click 110 72
e2e_wait_like "$E2E_TMP/item2.png" 5
# The secret sixth item hides its name, unlike the others.
for _ in 1 2 3 4; do e2e_keys Right; done
e2e_wait_unlike "$E2E_TMP/item2.png" 10 "$describe"
# R with a single game reloads it with the cursor back on the first item.
e2e_keys r
e2e_wait_like "$E2E_TMP/item1.png" 5

# Menu, the second entry (delete), then confirm on the confirmation's first.
e2e_keys Escape Down Return Up Return
e2e_wait_gone "$game" 10
# With no game left the card shows again, its totals cleared.
e2e_wait_like "$E2E_TMP/card.png" 10 140x20+25+25
for _ in $(seq 50); do totals_are 0 0 0 0 && break; sleep 0.1; done
totals_are 0 0 0 0 || e2e_fail "vyn.alia was not cleared with the game"
[ -e "$E2E_ROOT/vyn_ann/vyn.cfg" ] || e2e_fail "deleting the game touched the profile"
"$VYN_CLOSE_WINDOW" "$E2E_WIN"
e2e_wait_exit 10
[ "$E2E_STATUS" = 0 ] || e2e_fail "closing the window gave status $E2E_STATUS"
"$card" validate "$E2E_ROOT" >"$E2E_TMP/validate.log" 2>&1 || e2e_fail "the card is not valid afterwards: $(cat "$E2E_TMP/validate.log")"
echo "records: ok"
