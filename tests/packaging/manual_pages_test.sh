#!/usr/bin/env bash
# The manual pages as man renders them for a user: with LANG unset (the C
# locale of a minimal Debian, where man renders plain ASCII) and in a UTF-8
# locale. Each must render without a single warning (a glyph the device lacks
# is dropped with one) and say what the table below expects in that locale:
# the window's Japanese labels as the window shows them in UTF-8, romanised
# in ASCII.
# Usage: manual_pages_test.sh MAN_DIR (the configured pages, NAME.1)
set -euo pipefail
pages="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "manual_pages_test: $*" >&2; exit 1; }

# page | locale ("unset": no LANG or LC_* at all) | a text the page must show
cases=(
  "tavoreth.1|unset|The button Keisan (\"calculate\") solves"
  "tavoreth.1|unset|Close ends the program"
  "tavoreth.1|unset|Tejun o hyoji (\"show the steps\")"
  "tavoreth.1|unset|Rogu o hozon (\"save the log\""
  "tavoreth.1|C.UTF-8|The button 計算 (“calculate”) solves"
  "tavoreth.1|C.UTF-8|Ｃｌｏｓｅ ends the program"
  "tavoreth.1|C.UTF-8|最近使ったファイル (“recent files”)"
  "solve-trace.1|unset|solve-trace reads one system of linear equations"
  "solve-trace.1|C.UTF-8|solve-trace reads one system of linear equations"
)

render() { # render PAGE LOCALE: the page as text in $work/out, man's messages in $work/err
  local environment=(PATH="$PATH")
  [ "$2" = unset ] || environment+=(LANG="$2")
  # A wide terminal keeps each expected text on one line.
  env -i "${environment[@]}" MANWIDTH=200 man --warnings -l "$pages/$1" > "$work/out" 2> "$work/err" ||
    { cat "$work/err" >&2; fail "man could not render $1 with LANG $2"; }
  [ ! -s "$work/err" ] || { cat "$work/err" >&2; fail "$1 with LANG $2 renders with warnings"; }
  # Collapse the spaces of justified lines, so that a text matches however set.
  tr -s ' ' < "$work/out" > "$work/text"
}

for case in "${cases[@]}"; do
  IFS='|' read -r page locale expected <<< "$case"
  render "$page" "$locale"
  grep -qF -- "$expected" "$work/text" ||
    { cat "$work/text" >&2; fail "$page with LANG $locale lacks: $expected"; }
  if [ "$locale" = unset ] && LC_ALL=C grep -n '[^[:print:][:space:]]' "$work/text" >&2; then
    fail "$page with LANG unset holds bytes other than ASCII"
  fi
done
echo "manual_pages_test: ${#cases[@]} cases ok"
