#!/usr/bin/env bash
# Checks the system calls an ARM program made (qemu-arm -strace output)
# against tests/arm/syscalls.table: each call, and each futex operation,
# must be in the table with the Linux version that introduced it. A call
# newer than the console's kernel (2.6.24) passes only when the table names
# the place in the C library's source where it falls back after ENOSYS.
#
#   syscall-audit.sh STRACE-OUTPUT...
#
# Prints each call made with its version and how often it was made; exit
# status 1 when a call is missing from the table or newer without fallback.
set -eu
table="$(dirname "$0")/syscalls.table"
console=2.6.24

[ $# -gt 0 ] || { echo "usage: syscall-audit.sh STRACE-OUTPUT..." >&2; exit 2; }

# "2.6.24" -> a number that orders versions.
version_key() { awk -F. '{ printf "%d\n", $1 * 1000000 + $2 * 10000 + $3 * 100 + $4 }' <<< "$1"; }
console_key=$(version_key "$console")

# qemu prints "PID name(arguments) = result" (made whole where a second
# thread's call came in between); futex calls also name their operation,
# whose flags each have a version of their own.
whole=$(awk -f "$(dirname "$0")/strace-lines.awk" "$@")
calls=$(cat <<< "$whole" | grep -aoE '^[0-9]+ [a-z_0-9]+\(' | sed -E 's/^[0-9]+ //; s/\($//' | sort | uniq -c)
unknown=$(cat <<< "$whole" | grep -aoE '^[0-9]+ Unknown syscall [0-9]+' | sed -E 's/^[0-9]+ //' | sort | uniq -c || true)
futex_ops=$(cat <<< "$whole" | grep -aoE '^[0-9]+ futex\([^,]*,[A-Z_|]+' | sed -E 's/.*,//' | tr '|' '\n' | sort | uniq -c)

failed=0
newest=0
newest_name=
check() {  # count name
  local count=$1 name=$2 line version fallback key
  line=$(awk -v n="$name" '$1 == n { print; exit }' "$table")
  if [ -z "$line" ]; then
    echo "FAIL: $name ($count calls) is not in $table"
    failed=1
    return
  fi
  version=$(awk '{ print $2 }' <<< "$line")
  fallback=$(cut -d' ' -f3- <<< "$(tr -s ' ' <<< "$line")")
  [ "$fallback" = "$line" ] && fallback=
  key=$(version_key "$version")
  if [ "$key" -gt "$console_key" ]; then
    if [ -z "$fallback" ]; then
      echo "FAIL: $name needs Linux $version, newer than $console, and the C library has no fallback for it"
      failed=1
      return
    fi
    printf '%-22s %-8s %6s calls  falls back after ENOSYS: %s\n' "$name" "$version" "$count" "$fallback"
  else
    printf '%-22s %-8s %6s calls\n' "$name" "$version" "$count"
    if [ "$key" -gt "$newest" ]; then newest=$key; newest_name="$name ($version)"; fi
  fi
}
while read -r count name; do check "$count" "$name"; done <<< "$calls"
while read -r count name; do [ -n "$name" ] && check "$count" "futex:$name"; done <<< "$futex_ops"
if [ -n "$unknown" ]; then
  echo "FAIL: calls the emulator does not know: $unknown"
  failed=1
fi
echo "newest call needed without a fallback: $newest_name; the console runs Linux $console"
exit "$failed"
