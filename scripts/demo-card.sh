#!/usr/bin/env bash
# Writes the demo card into a folder when it is not there yet.
set -eu
build=$1
demo=$2
[ -d "$demo" ] && exit 0
tool="$build/runtime/vyn-card"
if [ -x "$tool" ]; then
  "$tool" demo "$demo"
else
  mkdir -p "$demo"
fi
