#!/bin/sh
# Writes src/zorvpc/startup_order.txt: the functions zorvpc runs while a PC
# boots to its prompt and powers off, through a restart, with DIR and a
# screen file (the chain benchmark's runs), in the order the linker is to
# put them side by side. Each page of code a run first touches costs a page
# fault, and a fault maps the pages around it: code that runs together,
# kept together, costs a few faults instead of one for each page.
#
# Usage: bench/startup_order.sh BINDIR  (the bin folder of a release build;
# needs valgrind). A list that no longer matches the code only loses the
# gain: names the link does not find are passed over.
set -eu
export LC_ALL=C  # one sort order wherever the list is written
bin=${1:?usage: startup_order.sh BINDIR}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A PC of its own for each run, switched on once before (as the benchmark's).
run() {
    n=$1
    shift
    "$bin/zorvpc" new "$work/pc$n" --installed >/dev/null
    cp "$bin/ZVCHAIN.EXE" "$work/pc$n/drives/C/ZVCHAIN.EXE"
    chmod 755 "$work/pc$n/drives/C/ZVCHAIN.EXE"
    "$bin/zorvpc" run "$work/pc$n" -- '' >/dev/null
    valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.$n" "$bin/zorvpc" run "$work/pc$n" "$@" \
        >/dev/null 2>"$work/log.$n" || { cat "$work/log.$n" >&2; exit 1; }
}
run 1 -- ''
run 2 --screen "$work/screen.txt" -- ZVCHAIN
run 3 --screen "$work/screen.txt" -- 'ZORV /H-D /C-DIR^'

{
    echo "# The functions zorvpc runs while a PC boots, restarts, lists a folder and"
    echo "# powers off, laid side by side by the linker (CMakeLists.txt). Written by"
    echo "# bench/startup_order.sh; a stale list only costs speed."
    # A function is named in full where a profile first mentions it. The
    # boot's come first, then what the chain runs besides, each run's by
    # name (so that a list written again differs only where the code does).
    for n in 1 2 3; do
        sed -n 's/^c\{0,1\}fn=([0-9]*) \(.*\)$/\1/p' "$work/cg.$n" | grep -v '^0x' | sort -u >"$work/run.$n"
    done
    cp "$work/run.1" "$work/hot"
    cp "$work/run.1" "$work/seen"
    for n in 2 3; do
        comm -23 "$work/run.$n" "$work/seen" >"$work/more"
        cat "$work/more" >>"$work/hot"
        sort -u -o "$work/seen" "$work/seen" "$work/more"
    done
    cat "$work/hot"
    # Then their parts the compiler set apart as unlikely (what a restart's
    # unwinding runs is there), all in a page or two behind the rest.
    nm "$bin/zorvpc" | awk '{print $NF}' | grep '\.cold$' | sort -u >"$work/cold"
    sed 's/$/.cold/' "$work/hot" | awk 'NR == FNR { cold[$0] = 1; next } cold[$0]' "$work/cold" - |
        awk 'NR == FNR { hot[$0] = 1; next } !hot[$0]' "$work/hot" -
} >"$here/src/zorvpc/startup_order.txt"
echo "wrote $here/src/zorvpc/startup_order.txt ($(grep -vc '^#' "$here/src/zorvpc/startup_order.txt") functions)"
