#!/usr/bin/env bash
# Opens the steps handouts as a reader would: writes them with handout_bench
# (the HTML pages, PDFs and LaTeX copies of N = 20 and 99, by default), then
# times headless Chromium loading each page at its last step with the matrix
# drawn, checks that the drawn page has the step's table, and compiles each
# LaTeX copy with pdfLaTeX where it is installed. Exits 77 when Chromium is
# not installed (scripts/install-deps.sh handout), 1 when a page does not
# open within 10 s or without its table, or a LaTeX copy does not compile.
#   scripts/check-handout.sh [BUILD_DIR] [N ...]     (default: build/release)
set -euo pipefail

build=${1:-build/release}
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(20 99)

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "check-handout: SKIPPED, Chromium is not installed (apt-get install chromium)" >&2
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/window/handout_bench" "$work" "${counts[@]}"

flags=(--headless --disable-gpu --no-first-run --disable-background-networking
       --disable-component-update --disable-sync)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)

status=0
for n in "${counts[@]}"; do
  page="$work/steps-$n.html"
  # The page's last section is the step to open.
  last=$(grep -o '<section id="step-[0-9]*"' "$page" | tail -1 | grep -o '[0-9]*')
  profile=$(mktemp -d)
  start=$(date +%s%N)
  if ! timeout 60 "$browser" "${flags[@]}" --user-data-dir="$profile" \
      --dump-dom "file://$page#step-$last" >"$work/dom-$n.html" 2>"$work/browser-$n.log"; then
    echo "N=$n: Chromium did not open the page within 60 s" >&2
    status=1
  fi
  milliseconds=$((($(date +%s%N) - start) / 1000000))
  rm -rf "$profile"
  size=$(du -h "$page" | cut -f1)
  if grep -q 'class="changed' "$work/dom-$n.html"; then drawn=yes; else drawn=no; status=1; fi
  printf 'N=%-3d page %s, opened at step %s in %d ms, matrix drawn: %s\n' \
    "$n" "$size" "$last" "$milliseconds" "$drawn"
  [ "$milliseconds" -le 10000 ] || status=1
  if command -v pdflatex >/dev/null; then
    if (cd "$work" && pdflatex -interaction=nonstopmode -halt-on-error "step-$n.tex" >/dev/null); then
      if grep -q Overfull "$work/step-$n.log"; then
        echo "N=$n LaTeX copy of step 4: compiles, but runs past the margin" >&2
        status=1
      else
        echo "N=$n LaTeX copy of step 4: compiles with pdflatex, color and graphicx, within the margins"
      fi
    else
      echo "N=$n LaTeX copy of step 4: does NOT compile" >&2
      status=1
    fi
  fi
done
exit $status
