#!/usr/bin/env bash
# Writes the demo card into a folder when it is not there yet.
set -eu
build=$1
demo=$2
[ -d "$demo" ] && exit 0
tool="$build/runtime/vyn-card"
[ -x "$tool" ] || { echo "demo card: $tool is missing; the build did not finish" >&2; exit 1; }
"$tool" demo "$demo"
