#!/usr/bin/env bash
# Checks in qemu-arm -strace output that changes of the card's entries are
# synced as a FAT card needs (sdk/vyn_sdk.c): a card may store the writes
# between two flushes in any order, and Linux's FAT flushes at the end of
# each fsync (never with syncfs or sync).
#
# A file written whole goes to a temporary the program makes, which it
# renames over the name. Before the rename, the temporary's bytes are
# synced alone (sync_file_range) and then a fsync writes the allocation
# table and flushes; the temporary itself is never synced (fsync, or the
# whole card with syncfs or sync, which fill in its entry: two names would
# then point at one chain). After the rename, the name's entry (fsync of
# the name, or the whole card and then a fsync) is synced before the file
# it replaced is let go, before any other change of entries but the rename
# of another temporary, and before the program ends.
#
# Any other rename: the moved entry itself, opened by its new name, or the
# whole card (syncfs) is synced before the next change of entries. After a
# mkdir, a sync of a file or folder (not of the whole card, which writes in
# block order, the new entry before the new folder's cluster as often as
# not) comes before the next change of entries.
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
    function firstArg(    a) { a = $2; sub(/^[a-z_0-9]+\(/, "", a); sub(/[,)].*/, "", a); return a }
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
    function fail(text) { printf "FAIL: %s: %s\n", trace, text; bad = 1 }
    function namesPending(    k, parts, list) {  # renamed names whose entry is not yet synced
      list = ""
      for (k in renamed) {
        split(k, parts, SUBSEP)
        if (parts[1] == pid) list = list (list == "" ? "" : ", ") parts[2]
      }
      return list
    }
    function changed(what,    k, parts, list) {
      list = namesPending()
      if (list != "") {
        fail(what " before the entry of " list " was synced")
        for (k in renamed) { split(k, parts, SUBSEP); if (parts[1] == pid) delete renamed[k] }
        wholeDone[pid] = 0
      }
      if (pending[pid] != "") {
        fail(pending[pid] ", then " what " before " (moved[pid] != "" ? moved[pid] : "any folder") " was synced")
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
      p = quoted(1)
      path[pid, result()] = p
      isopen[pid, result()] = 1
      delete heldfor[pid, result()]
      if ($0 ~ /O_CREAT/) {
        changed("created " p)
        made_file[pid, p] = "made"; entrysynced[pid, p] = ""; written[pid] = p
      }
      next
    }
    call == "clone" && /CLONE_THREAD/ {
      fail("the program started a thread, and the results of two threads cannot be told apart")
      next
    }
    call ~ /^(write|writev|pwrite64)$/ {
      p = path[pid, firstArg()]
      if ((pid, p) in made_file) made_file[pid, p] = "made"
      written[pid] = p
      next
    }
    # qemu prints ARM sync_file_range2 with no arguments: it is the file
    # written (or made, for an empty one) last.
    call ~ /sync_file_range/ && (result() == "0" || result() == "?") {
      p = firstArg() == "?" ? written[pid] : path[pid, firstArg()]
      if ((pid, p) in made_file) made_file[pid, p] = "bytes"
      next
    }
    result() != "0" { next }
    call == "close" {
      fd = firstArg()
      if ((pid, fd) in heldfor && (pid, heldfor[pid, fd]) in renamed)
        { fail("renamed " renamed[pid, heldfor[pid, fd]] " to " heldfor[pid, fd] ", then let go of the replaced file before its new entry was synced")
          delete renamed[pid, heldfor[pid, fd]] }
      delete isopen[pid, fd]; delete heldfor[pid, fd]
      next
    }
    (call == "rename" || call == "renameat" || call == "renameat2") && (pid, quoted(1)) in made_file {
      from = quoted(1); to = quoted(2)
      # Renames of temporaries may follow one another.
      if (pending[pid] != "") changed("renamed " from " to " to)
      if (entrysynced[pid, from] != "")
        fail("synced the temporary " from " itself (" entrysynced[pid, from] "), filling in its entry, before renaming it to " to)
      if (made_file[pid, from] == "made")
        fail("renamed " from " to " to " without syncing its bytes alone first")
      else if (made_file[pid, from] == "bytes")
        fail("renamed " from " to " to " before a fsync wrote the allocation table")
      delete made_file[pid, from]; delete entrysynced[pid, from]
      if ((hfd = heldTarget(to)) != "") { heldfor[pid, hfd] = to; heldrenames++ }
      renamed[pid, to] = from; wholeDone[pid] = 0; renames++; temporaries++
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
      delete made_file[pid, quoted(1)]
      next
    }
    call == "syncfs" || call == "sync" {
      wholes++
      for (k in made_file) { split(k, parts, SUBSEP); if (parts[1] == pid && entrysynced[k] == "") entrysynced[k] = call }
      if (namesPending() != "") wholeDone[pid] = 1
      if (made[pid] != "")
        fail("made the folder " made[pid] ", then synced the whole card")
      pending[pid] = ""; moved[pid] = ""; made[pid] = ""
      next
    }
    call == "fsync" || call == "fdatasync" {
      p = path[pid, firstArg()]
      if ((pid, p) in made_file) { entrysynced[pid, p] = call; next }
      # Any fsync on FAT writes the allocation table and flushes.
      for (k in made_file) { split(k, parts, SUBSEP); if (parts[1] == pid && made_file[k] == "bytes") made_file[k] = "flushed" }
      if (wholeDone[pid]) {
        for (k in renamed) { split(k, parts, SUBSEP); if (parts[1] == pid) delete renamed[k] }
        wholeDone[pid] = 0
      }
      delete renamed[pid, p]
      if (moved[pid] != "" && p != moved[pid])
        next  # a folder: the moved entry is still to come
      pending[pid] = ""; moved[pid] = ""; made[pid] = ""
      next
    }
    END {
      for (k in renamed) {
        split(k, parts, SUBSEP)
        fail("renamed " renamed[k] " to " parts[2] ", and its entry was never synced")
      }
      for (p in pending) if (pending[p] != "")
        fail(pending[p] ", and " (moved[p] != "" ? moved[p] : "no folder") " was never synced")
      printf "%s: %d renames (%d of temporaries, %d over a held file, %d into another folder) and %d new folders checked, %d whole-card syncs\n", trace, renames, temporaries, heldrenames, between, folders, wholes
      exit bad
    }
  ' <(awk -f "$(dirname "$0")/strace-lines.awk" "$trace") || failed=1
done
exit ${failed:-0}
