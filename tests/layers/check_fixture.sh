#!/usr/bin/env bash
# The layer check on a small tree of its own: with two includes against the
# table (one quoted, one in angle brackets) it must fail and name those two
# files and lines, and nothing else; with them gone it must pass.
#
#   tests/layers/check_fixture.sh CHECK_LAYERS_PROGRAM
set -u
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/low" "$tree/high" "$tree/docs"
cat > "$tree/docs/architecture.md" <<'TABLE'
<!-- layers -->
| layer | files | may include |
|---|---|---|
| low | `low/` `high/types.h` | - |
| high | `high/` | low |
<!-- end of layers -->
TABLE
printf '#pragma once\n' > "$tree/low/base.h"
printf '#pragma once\n#include "low/base.h"\n' > "$tree/high/types.h"
printf '#include "top.h"\n#include <string>\n#include "low/base.h"\n#include "high/types.h"\n' > "$tree/high/top.cpp"
printf '#pragma once\n#include "../low/base.h"\n' > "$tree/high/top.h"
# Line 4 reaches up; the one on line 3 is a header of the low layer that
# lives in high/, which it may use.
printf '// The low layer.\n#include "low/base.h"\n#include "high/types.h"\n#include "high/top.h"\n' > "$tree/low/user.cpp"
printf '#pragma once\n  #  include <high/top.h>\n' > "$tree/low/angle.h"

out=$("$check" "$tree"); status=$?
echo "$out"
[ "$status" -eq 1 ] || { echo "FAIL: the check ended with status $status, not 1, on wrong includes"; exit 1; }
[ "$(printf '%s\n' "$out" | grep -c ': layer ')" -eq 2 ] || { echo "FAIL: not exactly two wrong includes reported"; exit 1; }
for expected in 'low/user.cpp:4: layer low may not include high/top.h (layer high)' \
                'low/angle.h:2: layer low may not include high/top.h (layer high)'; do
  printf '%s\n' "$out" | grep -qxF "$expected" || { echo "FAIL: expected the line: $expected"; exit 1; }
done

sed -i '4d' "$tree/low/user.cpp"
sed -i '2d' "$tree/low/angle.h"
out=$("$check" "$tree"); status=$?
echo "$out"
[ "$status" -eq 0 ] || { echo "FAIL: the check ended with status $status once the wrong include was gone"; exit 1; }
echo "the layer check names a wrong include by file and line, and passes without it"
