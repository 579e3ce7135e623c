#!/usr/bin/env bash
# What emulation cannot show: qemu's ARM926 runs VFP instructions the
# console's core lacks, and offers the kernel helpers of a newer kernel.
# This scan reads the machine code of each static program (not stripped, so
# that routines have names) and fails on
#  - any instruction of ARMv6 or later, VFP/NEON, iWMMXt or coprocessor
#    access outside the routines of instructions.allow, which check the
#    processor first;
#  - the compiler run-time's 64-bit atomics, which need the kernel helper
#    __kernel_cmpxchg64 (Linux 3.1; the console's 2.6.24 has helper
#    version 3) and abort at start without it.
#   instruction-scan.sh PROGRAM...
set -eu
here=$(cd "$(dirname "$0")" && pwd)
allow="$here/instructions.allow"
objdump=${VYN_ARM_OBJDUMP:-arm-linux-gnueabi-objdump}
nm=${VYN_ARM_NM:-arm-linux-gnueabi-nm}
command -v "$objdump" > /dev/null || { echo "instruction-scan: $objdump is missing (binutils-arm-linux-gnueabi)"; exit 1; }
[ $# -gt 0 ] || { echo "usage: instruction-scan.sh PROGRAM..."; exit 2; }
failed=0
for program in "$@"; do
  [ -f "$program" ] || { echo "FAIL: $program is missing"; failed=1; continue; }
  name=$(basename "$program")
  # Each instruction with the routine it is in: tab-separated objdump lines
  # ("  addr:<TAB>word <TAB>mnemonic<TAB>operands").
  report=$("$objdump" -d "$program" | awk -F'\t' -v allowfile="$allow" '
    BEGIN {
      while ((getline line < allowfile) > 0) {
        if (line ~ /^#/ || line == "") continue
        split(line, f, "\t"); allowed[f[1]] = 1
      }
      # ARMv6 and later (ARMv5TE has clz, ldrd/strd, pld, qadd, smla..., blx).
      v6 = "^(ldrex|strex|clrex|dmb|dsb|isb|rev|rev16|revsh|rbit|movw|movt|ubfx|sbfx|bfi|bfc|mls|sdiv|udiv|" \
           "sxtb|sxth|sxtab|sxtah|sxtb16|sxtab16|uxtb|uxth|uxtab|uxtah|uxtb16|uxtab16|cps|cpsie|cpsid|srs|rfe|setend|" \
           "pkhbt|pkhtb|sel|usad8|usada8|ssat|usat|ssat16|usat16|smuad|smuadx|smusd|smusdx|smlad|smladx|smlsd|smlsdx|" \
           "smlald|smlaldx|smlsld|smlsldx|smmul|smmulr|smmla|smmlar|smmls|smmlsr|umaal|wfe|wfi|sev|yield|" \
           "[su]add8|[su]add16|[su]sub8|[su]sub16|[su]asx|[su]sax|[su]addsubx|[su]subaddx|" \
           "q(add|sub)(8|16)|q(asx|sax|addsubx|subaddx)|[su]h(add|sub)(8|16)|[su]h(asx|sax|addsubx|subaddx)|" \
           "uq(add|sub)(8|16)|uq(asx|sax|addsubx|subaddx))"
      # VFP and NEON (v..., and the old f... names), iWMMXt (w..., t...),
      # and every coprocessor instruction.
      fp = "^(v[a-z]|f(ld|st|mr|mx|cpy|abs|neg|add|sub|mul|div|nm|mac|msc|cmp|sqrt|si|ui|to|cvt|mdrr|mrrd|mdhr|mdlr|mrdh|mrdl|mstat)|" \
           "w(ld|st|add|sub|mul|mac|and|or|xor|shuf|sll|srl|sra|ror|max|min|pack|unpck|zero|avg|sad|cmp|align|acc|madd)|" \
           "tm(cr|rc|ia|ovmsk)|textr|tinsr|tbcst|torc|tand|" \
           "cdp|ldc|stc|mcr|mrc|mcrr|mrrc)"
    }
    /^[0-9a-f]+ <.*>:$/ { fn = $0; sub(/^[0-9a-f]+ </, "", fn); sub(/>:$/, "", fn); next }
    NF >= 3 && $1 ~ /^ *[0-9a-f]+:$/ {
      m = $3; sub(/ .*/, "", m)
      # Condition and width suffixes do not change what an instruction is.
      base = m; sub(/\.[a-z0-9.]+$/, "", base)
      word = $2; gsub(/ /, "", word)
      hint = (word ~ /^[0-9a-f]3[23]0f0[0-9a-f][0-9a-f]$/)  # ARMv6K hints (nop, yield, wfe, wfi, sev)
      bad = ""
      if (base ~ v6 || hint) bad = "ARMv6 or later"
      else if (base ~ fp) bad = "VFP, iWMMXt or coprocessor"
      if (bad == "" && $4 ~ /0xffff0f60/) bad = "the kernel helper __kernel_cmpxchg64"
      if (bad == "") next
      key = fn " " bad
      if (fn in allowed) { allowedCount[key]++ } else { badCount[key]++; example[key] = m " " $4 }
    }
    END {
      for (k in allowedCount) printf "allowed %d in %s\n", allowedCount[k], k
      for (k in badCount) printf "BAD %d in %s (e.g. %s)\n", badCount[k], k, example[k]
    }')
  # The 64-bit atomics of the compiler run-time: their module checks the
  # kernel helper version at start and aborts on the console.
  atomics=$("$nm" "$program" 2> /dev/null | awk '$3 ~ /^__sync_[a-z_]+_8$/ && $3 != "__sync_lock_release_8" || $3 == "__check_for_sync8_kernelhelper" {print $3}' | sort -u | tr '\n' ' ')
  if [ -n "$atomics" ]; then
    echo "FAIL: $name uses the compiler run-time's 64-bit atomics ($atomics), which need Linux 3.1's __kernel_cmpxchg64"
    failed=1
  fi
  if grep -q '^BAD' <<< "$report"; then
    echo "FAIL: $name holds instructions the ARM926EJ-S lacks, outside routines that check the processor:"
    grep '^BAD' <<< "$report" | sort | sed 's/^/  /'
    failed=1
  else
    echo "$name: no ARMv6/VFP/iWMMXt instruction outside $(grep -c '^allowed' <<< "$report" || true) checked routine entries, no 64-bit kernel atomics"
  fi
  grep '^allowed' <<< "$report" | sort | sed 's/^/  /' || true
done
exit "$failed"
