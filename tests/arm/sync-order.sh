#!/usr/bin/env bash
# Checks in qemu-arm -strace output that changes of the card's entries are
# synced as a FAT card needs (sdk/files.h): after a rename, the moved entry
# itself, opened by its new name, or the whole card (syncfs) is synced
# before the next change of entries (a folder's sync alone leaves the name
# pointing at the replaced file's clusters, which the same sync writes
# free); after a mkdir, a sync of a file or folder (not of the whole card,
# which writes in block order, the new entry before the new folder's
# cluster as often as not) comes before the next change of entries.
# A rename over a file the program holds open (a change of several files,
# the kit's) keeps the replaced clusters taken until that file is let go:
# such renames may follow one another, and before the held file is let go
# or anything else changes, the folder is synced (the temporaries' entries
# gone) and then the moved entries or the whole card (the names pointed at
# the new clusters); the other order would for a moment have two names on
# one chain.
#
#   sync-order.sh STRACE-OUTPUT...
#
# Each trace must be of one thread: qemu prints every thread under one PID,
# and a call's result only when it ends, so with two threads a result can
# land after the other thread's call and nothing tells whose it is (a
# trace that starts a thread fails).
#
# Prints how many renames and folders were checked; exit status 1 with each
# place out of order.
set -eu
[ $# -gt 0 ] || { echo "usage: sync-order.sh STRACE-OUTPUT..." >&2; exit 2; }

for trace in "$@"; do
  awk -v trace="$(basename "$trace")" '
    # qemu prints "PID name(arguments) = result" (strace-lines.awk makes
    # whole the calls a second thread came in between).
    function quoted(n,    rest, i) {  # the n-th quoted string of the arguments
      rest = $0
      for (i = 1; i <= n; i++) {
        if (!match(rest, /"[^"]*"/)) return ""
        if (i == n) return substr(rest, RSTART + 1, RLENGTH - 2)
        rest = substr(rest, RSTART + RLENGTH)
      }
    }
    function result() { return $NF }
    function folder(p) {  # the folder part of p without its slashes; "" for a bare name
      sub(/\/+$/, "", p)
      if (p !~ /\//) return ""
      sub(/\/[^\/]*$/, "", p)
      return p
    }
    function heldTarget(name,    k, parts) {  # a descriptor open on name, or ""
      for (k in isopen) {
        split(k, parts, SUBSEP)
        if (parts[1] == pid && path[pid, parts[2]] == name) return parts[2]
      }
      return ""
    }
    function heldChanged(what) {
      if (heldpending[pid] != "") {
        printf "FAIL: %s: %s, then %s before the renamed files were synced\n", trace, heldpending[pid], what
        bad = 1
        heldpending[pid] = ""; folderdone[pid] = 0
      }
    }
    function changed(what) {
      heldChanged(what)
      if (pending[pid] != "") {
        printf "FAIL: %s: %s, then %s before %s was synced\n", trace, pending[pid], what, moved[pid] != "" ? moved[pid] : "any folder"
        bad = 1
        pending[pid] = ""; moved[pid] = ""
      }
      made[pid] = ""
    }
    !/^[0-9]+ [a-z_0-9]+\(/ { next }
    {
      pid = $1
      call = $2; sub(/\(.*/, "", call)
    }
    (call == "open" || call == "openat") && result() ~ /^[0-9]+$/ {
      path[pid, result()] = quoted(1)
      isopen[pid, result()] = 1
      delete held[pid, result()]
      if ($0 ~ /O_CREAT/) changed("created " quoted(1))
      next
    }
    call == "clone" && /CLONE_THREAD/ {
      printf "FAIL: %s: the program started a thread, and the results of two threads cannot be told apart\n", trace
      bad = 1
      next
    }
    result() != "0" { next }
    call == "close" {
      fd = $2; sub(/^[a-z]+\(/, "", fd); sub(/\).*/, "", fd)
      if (held[pid, fd] && heldpending[pid] != "") {
        printf "FAIL: %s: %s, then let go of the replaced %s before the renames were synced\n", trace, heldpending[pid], path[pid, fd]
        bad = 1
        heldpending[pid] = ""; folderdone[pid] = 0
      }
      delete isopen[pid, fd]; delete held[pid, fd]
      next
    }
    (call == "rename" || call == "renameat" || call == "renameat2") && (hfd = heldTarget(quoted(2))) != "" {
      if (pending[pid] != "") changed("renamed " quoted(1) " to " quoted(2))
      made[pid] = ""
      if (heldpending[pid] == "") heldpending[pid] = "renamed " quoted(1) " to " quoted(2)
      heldtarget[pid, quoted(2)] = 1
      held[pid, hfd] = 1; folderdone[pid] = 0; renames++; heldrenames++
      next
    }
    call == "rename" || call == "renameat" || call == "renameat2" {
      changed("renamed " quoted(1) " to " quoted(2))
      pending[pid] = "renamed " quoted(1) " to " quoted(2); moved[pid] = quoted(2); renames++
      # Only a rename by paths tells the folders apart.
      if (call == "rename" && folder(quoted(1)) != folder(quoted(2))) between++
      next
    }
    call == "mkdir" || call == "mkdirat" {
      changed("made the folder " quoted(1))
      pending[pid] = "made the folder " quoted(1); moved[pid] = ""; made[pid] = quoted(1); folders++
      next
    }
    call == "unlink" || call == "unlinkat" || call == "rmdir" {
      changed("removed " quoted(1))
      next
    }
    call == "syncfs" && heldpending[pid] != "" {
      wholes++
      if (!folderdone[pid]) {
        printf "FAIL: %s: %s, then synced the whole card before the folder\n", trace, heldpending[pid]
        bad = 1
      }
      heldpending[pid] = ""; folderdone[pid] = 0
      next
    }
    call == "syncfs" {
      wholes++
      if (made[pid] != "") {
        printf "FAIL: %s: made the folder %s, then synced the whole card\n", trace, made[pid]
        bad = 1
      }
      pending[pid] = ""; moved[pid] = ""; made[pid] = ""
      next
    }
    (call == "fsync" || call == "fdatasync") && heldpending[pid] != "" {
      fd = $2; sub(/^[a-z]+\(/, "", fd); sub(/\).*/, "", fd)
      if (!heldtarget[pid, path[pid, fd]]) { folderdone[pid] = 1; next }
      if (!folderdone[pid]) {
        printf "FAIL: %s: %s, then synced %s before the folder\n", trace, heldpending[pid], path[pid, fd]
        bad = 1
      }
      heldpending[pid] = ""; folderdone[pid] = 0
      next
    }
    call == "fsync" || call == "fdatasync" {
      fd = $2; sub(/^[a-z]+\(/, "", fd); sub(/\).*/, "", fd)
      if (moved[pid] != "" && path[pid, fd] != moved[pid])
        next  # a folder: the moved entry is still to come
      pending[pid] = ""; moved[pid] = ""; made[pid] = ""
    }
    END {
      for (p in heldpending) if (heldpending[p] != "") {
        printf "FAIL: %s: %s, and the renamed files were never synced\n", trace, heldpending[p]
        bad = 1
      }
      for (p in pending) if (pending[p] != "") {
        printf "FAIL: %s: %s, and %s was never synced\n", trace, pending[p], moved[p] != "" ? moved[p] : "no folder"
        bad = 1
      }
      printf "%s: %d renames (%d into another folder, %d over a held file) and %d new folders checked, %d whole-card syncs\n", trace, renames, between, heldrenames, folders, wholes
      exit bad
    }
  ' <(awk -f "$(dirname "$0")/strace-lines.awk" "$trace") || failed=1
done
exit ${failed:-0}
