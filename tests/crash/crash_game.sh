# The game the crash checks' write paths create and replace, as the card
# tool's description: description FOLDER prints it. Sourced by
# tests/crash/crash_check.sh and tests/vm/cuts.sh.
description() {
  cat <<JSON
{
  "folder": "$1", "title": "Crash Course", "author": "Tester", "favouriteScore": 3,
  "language": "English", "icon": "picture.bmp",
  "items": [
    {"number": 1, "points": 10, "achieved": true, "picture": "picture.bmp",
     "texts": {"English": {"title": "One", "description": "The first."}}},
    {"number": 2, "points": 20, "secret": true,
     "texts": {"English": {"title": "Two", "description": "The second."},
               "default": {"title": "Deux", "description": "Le second."}}},
    {"number": 3, "points": 30}
  ]
}
JSON
}
