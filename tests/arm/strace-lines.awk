# Rewrites qemu-arm -strace output as one whole line per system call,
# "PID name(arguments) = result", in the order the calls started.
#
# qemu prints a call as it starts ("PID name(arguments)") and its result as
# it ends (" = result" and the line's end), and every thread under the same
# PID. With a second thread (the sound thread, which sleeps and reads the
# clock in a loop) the halves come apart: a call starts, the other thread's
# call is printed after it on the same line, and a result comes on a line of
# its own later. Each result goes to the newest call still without one that
# can have returned it: a clock reading returns 0 and the time, a sleep 0
# (or EINTR), so any other result is another call's. That makes the lines
# whole and every call countable; but where both threads make calls of one
# kind, two results can change places, so a check that judges results
# (sync-order.sh) reads traces of one thread.
#
#   awk -f strace-lines.awk TRACE...
#
# Lines that are not calls (the program's own output) keep their place.
function name_of(call,    n) {
  n = call
  sub(/^[0-9]+ /, "", n)
  sub(/\(.*/, "", n)
  return n
}
# The calls by the results they give.
function kind(name) {
  if (name ~ /^(clock_gettime(64)?|gettimeofday)$/) return "clock"
  if (name ~ /^(nanosleep|clock_nanosleep(_time64)?)$/) return "sleep"
  if (name ~ /^(execve|exit|exit_group)$/) return "final"  # no result when they work
  return "other"
}
function add(text, whole) {
  item[++last] = text
  open_[last] = !whole
  name[last] = whole ? "" : name_of(text)
}
function newest(wanted,    i) {
  for (i = last; i > first; i--)
    if (open_[i] && kind(name[i]) == wanted) return i
  return 0
}
function give(result,    pick) {
  if (result ~ /tv_sec/) pick = newest("clock")
  else if (result ~ /^(0|-1 errno=(4|38))( |$)/) pick = newest("sleep")
  if (!pick) pick = newest("other")
  if (!pick) pick = newest("sleep")
  if (!pick) pick = newest("clock")
  if (!pick) pick = newest("final")
  if (!pick) {  # a result nobody started: keep it as it came
    add(" = " result, 1)
    return
  }
  item[pick] = item[pick] " = " result
  open_[pick] = 0
}
# Prints the calls that are whole from the oldest on, and those that have
# waited longer than any split lasts (a call that never returned).
function flush(all) {
  while (first < last && (all || !open_[first + 1] || last - first > 4096)) {
    first++
    print item[first]
    delete item[first]; delete open_[first]; delete name[first]
  }
}
# qemu 7.2 names not every ARM call, and prints neither the arguments nor
# the result of one it does not name: those the programs make are given
# their names (with "?" for what qemu left out).
BEGIN {
  first = 0; last = 0
  unnamed[341] = "sync_file_range2"
}
FNR == 1 && NR > 1 { flush(1) }
/^ = / {
  give(substr($0, 4))
  flush(0)
  next
}
/^[0-9]+ Unknown syscall [0-9]+$/ && ($4 in unnamed) {
  add($1 " " unnamed[$4] "(?) = ?", 1)
  flush(0)
  next
}
/^[0-9]+ [a-z_0-9]+\(/ {
  rest = $0
  # Every "PID name(" after a ")" starts another call; all but the last
  # fragment are calls still running.
  while (match(rest, /\)[0-9]+ [a-z_0-9]+\(/)) {
    add(substr(rest, 1, RSTART), 0)
    rest = substr(rest, RSTART + 1)
  }
  if (match(rest, /\) = /)) {
    add(substr(rest, 1, RSTART), 0)
    give(substr(rest, RSTART + RLENGTH))
  } else {
    add(rest, 0)
  }
  flush(0)
  next
}
{
  add($0, 1)
  flush(0)
}
END { flush(1) }
