#!/usr/bin/env bash
# The manual page zorvpc(1): man reads it without a warning, and it holds
# what `zorvpc --help` says (every command and option) and every heading of
# docs/key-scripts.md, which it is made from.
set -u
page=${1:?manual page} zorvpc=${2:?zorvpc} doc=${3:?key-scripts.md}
if ! command -v man >/dev/null; then
    echo "man is not installed: nothing to check"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
MANWIDTH=300 man --warnings -l "$page" >"$work/page" 2>"$work/warnings"
if [ -s "$work/warnings" ]; then
    echo "man warns about $page:"
    cat "$work/warnings"
    failed=1
fi
# Commands ("usage:" and the lines below it) and options of --help.
"$zorvpc" --help | sed -nE 's/^(usage:)? +(zorvpc .*)$/\2/p; s/^  (--[^ ]+( [A-Z:-]+)?)  .*$/\1/p' >"$work/terms"
[ -s "$work/terms" ] || { echo "no commands found in zorvpc --help"; failed=1; }
sed -nE 's/^#+ (.*)$/\1/p' "$doc" >>"$work/terms"
while IFS= read -r term; do
    if ! grep -qiF -- "$term" "$work/page"; then
        echo "the manual page lacks: $term"
        failed=1
    fi
done <"$work/terms"
[ "$failed" -eq 0 ] && echo "the manual page holds $(wc -l <"$work/terms") terms of --help and the key-script headings"
exit "$failed"
