#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them.
#
#   run.sh build BUILD_DIR                    configure and build every target
#   run.sh run BUILD_DIR TARGET SECONDS       run one target for SECONDS from its
#                                             committed seeds; found inputs are
#                                             thrown away afterwards
#   run.sh all BUILD_DIR SECONDS              build, then run every target for
#                                             SECONDS each, keeping the grown
#                                             corpus in BUILD_DIR/corpus/
#
# The committed seeds (tests/fuzz/corpus/<target>/) are only ever copied:
# libFuzzer writes what it finds into a corpus folder of the build. Inputs
# that crash, hang, leak or upset a sanitizer are kept in
# BUILD_DIR/artifacts/<target>/; a target run on one of them replays it.
set -eu

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="${FUZZ_JOBS:-2}"

usage() {
  sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

build() {
  local dir="$1"
  command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (make setup installs it)" >&2; exit 1; }
  cmake -S "$here" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= >/dev/null
  cmake --build "$dir" -j"$jobs"
}

# run_target BUILD_DIR TARGET SECONDS [CORPUS_DIR]: without a corpus folder,
# what the run finds is thrown away with its temporary folder.
run_target() {
  local dir="$1" target="$2" seconds="$3" corpus="${4:-}"
  local binary="$dir/$target"
  [ -x "$binary" ] || { echo "fuzz: $binary is not built (run.sh build $dir)" >&2; exit 1; }
  local seeds="$here/corpus/$target"
  [ -d "$seeds" ] || { echo "fuzz: no seed corpus $seeds" >&2; exit 1; }

  # In memory when the machine offers it: the readers' saves sync every file
  # they write, which on a disk costs far more than the reading under test.
  local base="${TMPDIR:-/tmp}"
  [ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
  local work
  work="$(mktemp -d "$base/vyn-fuzz-run-XXXXXX")"
  # The targets make their temporary card under TMPDIR; whatever a crashed
  # run leaves there goes with this folder.
  trap 'rm -rf "$work"' EXIT
  [ -n "$corpus" ] || corpus="$work/corpus"
  mkdir -p "$work/tmp" "$corpus" "$dir/artifacts/$target"
  cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true

  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$dir/artifacts/$target/")
  case "$target" in
    # Language files are read in blocks of 16 KiB: inputs must be able to
    # reach past a block's end.
    fuzz_language_file) options+=(-max_len=40000) ;;
    *) options+=(-max_len=4096) ;;
  esac

  echo "fuzz: $target for ${seconds}s"
  local status=0
  (cd "$work" && TMPDIR="$work/tmp" "$binary" "${options[@]}" "$corpus") || status=$?
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $target FAILED (status $status); the input is in $dir/artifacts/$target/" >&2
    echo "fuzz: replay it with: $binary <that file>" >&2
  fi
  rm -rf "$work"
  trap - EXIT
  return "$status"
}

[ $# -ge 2 ] || usage
command="$1"
dir="$(mkdir -p "$2" && cd "$2" && pwd)"
case "$command" in
  build)
    build "$dir"
    ;;
  run)
    [ $# -eq 4 ] || usage
    run_target "$dir" "$3" "$4"
    ;;
  all)
    [ $# -eq 3 ] || usage
    build "$dir"
    failed=()
    for src in "$here"/fuzz_*.cpp; do
      target="$(basename "$src" .cpp)"
      run_target "$dir" "$target" "$3" "$dir/corpus/$target" || failed+=("$target")
    done
    if [ ${#failed[@]} -ne 0 ]; then
      echo "fuzz: failed: ${failed[*]}" >&2
      exit 1
    fi
    echo "fuzz: every target ran ${3}s without a finding"
    ;;
  *)
    usage
    ;;
esac
