#!/usr/bin/env bash
# Writes a card of PLAYERS players with GAMES games each into FOLDER: one
# player's games written by the card tool (three items a game, some
# achieved, a picture and an icon), then copied to every player under its
# own name. Totals and rankings are left for VYN's start-up import to make.
#
#   big-card.sh CARD_TOOL FOLDER PLAYERS GAMES
set -eu
tool=$1 folder=$2 players=$3 games=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" demo "$work/demo" > /dev/null
cp "$(ls "$work"/demo/vyn_*/*/001 | head -1)" "$work/picture.bmp"
first=$(cd "$work/demo" && ls -d vyn_* | head -1)
player=$work/vyn_player
mkdir -p "$player"
cp "$work/demo/$first/vyn.cfg" "$player/"
for g in $(seq -w 1 "$games"); do
  cat > "$work/game.json" <<JSON
{"folder": "game$g", "title": "Game $g", "author": "Maker $g", "favouriteScore": $((10#$g * 7)),
 "language": "English", "icon": "picture.bmp",
 "items": [
   {"number": 1, "points": 10, "achieved": $([ $((10#$g % 2)) -eq 0 ] && echo true || echo false), "picture": "picture.bmp",
    "texts": {"English": {"title": "First", "description": "The first item of game $g."}}},
   {"number": 2, "points": 20, "achieved": true, "texts": {"English": {"title": "Second", "description": "The second."}}},
   {"number": 3, "points": 30, "secret": true, "texts": {"English": {"title": "Third", "description": "The third."}}}
 ]}
JSON
  "$tool" create --root "$work" --profile vyn_player "$work/game.json" > /dev/null
done
mkdir -p "$folder"
for p in $(seq -w 1 "$players"); do
  cp -a "$player" "$folder/vyn_p$p"
  sed -i "s/^name=.*\r\$/name=Player $p\r/" "$folder/vyn_p$p/vyn.cfg"
done
echo "wrote $players players with $games games each into $folder"
