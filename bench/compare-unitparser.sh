#!/usr/bin/env bash
# Parses Pascal units with our unit parser (bwtool pascal) and with Free
# Pascal's own parser (fcl-passrc, through a small dumper compiled here with
# fpc), in the same run: prints both times and their ratio, and checks that
# every class and member fcl-passrc reads is ours too (fails otherwise). We
# read both branches of an {$IFDEF}, so members declared under a condition
# that does not hold are ours only; they are counted, not failed.
#   bash bench/compare-unitparser.sh [BUILD_DIR] [UNIT...]
# Without units: the largest Free Pascal unit (sharepoint.pp) and the two
# units of later syntax in tests/data/unitparser.
set -euo pipefail
build=${1:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
shift || true
if [ $# -gt 0 ]; then
  units=("$@")
else
  units=(/usr/share/fpcsrc/3.2.2/packages/odata/src/sharepoint.pp
         "$root/tests/data/unitparser/kettle.fpc.pp"
         "$root/tests/data/unitparser/teapot.delphi.pas")
fi
bwtool="$build/tests/tools/bwtool"
if ! command -v fpc >/dev/null; then echo "skip: fpc not installed (fp-compiler, fp-units-fcl)"; exit 0; fi
if [ ! -x "$bwtool" ]; then echo "skip: $bwtool not built"; exit 0; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fpc -O2 -FE"$work" -FU"$work" "$root/tests/data/unitparser/passrcdump.pp" >"$work/fpc.log" 2>&1 \
  || { cat "$work/fpc.log"; exit 1; }

best() {  # best of 5 wall-clock runs, in milliseconds
  local best=999999999 i start end
  for i in 1 2 3 4 5; do
    start=$(date +%s%N); "$@" >/dev/null 2>&1; end=$(date +%s%N)
    (( (end - start) / 1000000 < best )) && best=$(( (end - start) / 1000000 ))
  done
  echo "$best"
}

# "class member" pairs in lower case, sorted: the order of the listings and
# of the members within a class does not matter.
pairs() {
  awk '/^class /{c=tolower($2); print c; next} /^member /{print c " " tolower($2)}' | sort -u
}

status=0
for unit in "${units[@]}"; do
  if [ ! -f "$unit" ]; then echo "skip: $unit not installed (fpc-source-3.2.2)"; continue; fi
  name=$(basename "$unit")
  lines=$(wc -l <"$unit")
  "$bwtool" pascal --members "$unit" 2>"$work/ours.err" | pairs >"$work/ours" \
    || { cat "$work/ours.err"; echo "$name: bwtool pascal failed"; status=1; continue; }
  "$work/passrcdump" "$unit" | pairs >"$work/theirs" \
    || { echo "$name: fcl-passrc failed"; status=1; continue; }
  ours=$(best "$bwtool" pascal "$unit")
  theirs=$(best "$work/passrcdump" "$unit")
  echo "unit: $name, $lines lines, $(grep -vc ' ' "$work/ours") classes, $(grep -c ' ' "$work/ours") members"
  echo "  bwtool pascal:       ${ours} ms ($(( lines * 1000 / (ours > 0 ? ours : 1) )) lines/s)"
  echo "  fcl-passrc dumper:   ${theirs} ms ($(( lines * 1000 / (theirs > 0 ? theirs : 1) )) lines/s)"
  awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "  ratio (fcl-passrc / ours): %.2f\n", (a > 0 ? b / a : 0) }'
  if [ -s "$work/ours.err" ]; then sed 's/^/  /' "$work/ours.err"; fi
  comm -23 "$work/theirs" "$work/ours" >"$work/missing"
  extra=$(comm -13 "$work/theirs" "$work/ours" | wc -l)
  if [ -s "$work/missing" ]; then
    echo "  read by fcl-passrc but not by us:"
    sed 's/^/    /' "$work/missing"
    status=1
  elif [ "$extra" -eq 0 ]; then
    echo "  same classes and members as fcl-passrc"
  else
    echo "  every class and member of fcl-passrc, and $extra more (conditional branches)"
  fi
done
exit $status
