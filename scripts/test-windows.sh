#!/usr/bin/env bash
# The Windows build's checks under wine (`make test-windows`): the test
# programs through ctest (the core's and the window's Qt tests), then every
# expected trace in tests/data/traces through solve-trace.exe, byte for byte
# with its exit status, as tests/solve_trace_test.cpp checks the native
# program, and the two things only Windows can get wrong: line ends and the
# locale's decimal separator; then tavoreth.exe's subsystem and resources,
# the packages' texts and licences, programs on the cached GMP and FLINT for
# Windows, GMP built again offline from the sources archive; last, the
# installer and the portable zip of `make package-windows` as a user meets
# them (scripts/windows-blackbox.sh).
#   scripts/test-windows.sh [BUILD_DIR]    (default build/windows)
set -uo pipefail
source "$(dirname "$0")/without-aslr.sh" "$0" "$@"
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/windows}")
exe="$build/tools/solve-trace.exe"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
# solve-trace.exe loads GMP's, MPFR's and FLINT's DLLs from the build's
# libraries (CMAKE_PREFIX_PATH), and they the MinGW runtime's.
runtime_path() {
  dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")")"
}
IFS=';' read -r -a prefixes <<< "$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$build/CMakeCache.txt")"
dll_path=
for prefix in "${prefixes[@]}"; do
  dll_path+="Z:$prefix/bin;"
done
dll_path+="Z:$(runtime_path libstdc++-6.dll);Z:$(runtime_path libwinpthread-1.dll)"
cases=tests/data/traces

if ! command -v wine > /dev/null; then
  echo "test-windows: wine is not installed (scripts/install-deps.sh windows)" >&2
  exit 1
fi
if [ ! -f "$exe" ]; then
  echo "test-windows: no $exe; build it with 'make windows'" >&2
  exit 1
fi

# A prefix of our own, so that nothing of the user's wine setup takes part.
# Creating it prints wine's own messages, so it is made before anything is
# compared; no Mono or Gecko installer is wanted.
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A session left running in this prefix (a persistent server from a run by
# hand) would keep the wait below from ever ending.
wineserver --kill 2> /dev/null
wine wineboot --init < /dev/null > /dev/null 2>&1
wineserver --wait
# One wine session for the whole run, started with none of our descriptors:
# a server started by a test would hold its output pipe for seconds after it
# ends. The session ends with the script.
wineserver --persistent < /dev/null > /dev/null 2>&1
wine wineboot < /dev/null > /dev/null 2>&1

scratch=$(mktemp -d)
trap 'wineserver --kill; rm -rf "$scratch"' EXIT
passed=0
failed=0

# check NAME EXPECTED_STATUS EXPECTED_OUT EXPECTED_ERR INPUT [VAR=value ...] [-- ARGUMENT ...]
check() {
  local name=$1 status=$2 out=$3 err=$4 input=$5
  shift 5
  local environment=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  env LC_ALL=C WINEPATH="$dll_path" "${environment[@]}" wine "$exe" "$@" < "$input" \
    > "$scratch/out" 2> "$scratch/err"
  local actual=$?
  if [ "$actual" -eq "$status" ] && cmp -s "$scratch/out" "$out" && cmp -s "$scratch/err" "$err"
  then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED $name"
    [ "$actual" -eq "$status" ] || echo "  exit status $actual, expected $status"
    cmp "$scratch/out" "$out" | sed 's/^/  stdout: /'
    cmp "$scratch/err" "$err" | sed 's/^/  stderr: /'
  fi
}

echo "== ctest under wine"
ctest --test-dir "$build" --output-on-failure -j"${CTEST_JOBS:-4}" || failed=$((failed + 1))

echo "== expected traces through $exe"
for input in "$cases"/*.in; do
  base=${input%.in}
  status=0
  [ -s "$base.err" ] && status=1
  check "$(basename "$base")" "$status" "$base.out" "$base.err" "$input"
done

# Notepad's line ends read as any other: the sample with CRLF gives the
# sample's trace, and no "\r" is added to the output.
printf '2\r\n0.7\t1\t-0.2\r\n0.6\t-0.3\t1\r\n' > "$scratch/crlf.in"
: > "$scratch/crlf.err"
check crlf-input 0 "$cases/sample.out" "$scratch/crlf.err" "$scratch/crlf.in"
# A file named beyond any one ANSI code page (Japanese with accented Greek)
# opens by its name as typed. Wine passes the name on from a UTF-8 locale.
cp "$scratch/crlf.in" "$scratch/連立方程式 Ελλάδα.tsv"
check file-named-in-any-script 0 "$cases/sample.out" "$scratch/crlf.err" /dev/null LC_ALL=C.UTF-8 \
  -- "$(winepath -w "$scratch/連立方程式 Ελλάδα.tsv" 2> /dev/null)"

# wine derives the Windows user locale from LC_ALL; setlocale(LC_ALL, "")
# then gives German's decimal comma.
printf '2\n0,7\t1\t-0,2\n0,6\t-0,3\t1\n' > "$scratch/comma.in"
tr . , < "$cases/sample.out" > "$scratch/comma.out"
: > "$scratch/none"
check comma-locale 0 "$scratch/comma.out" "$scratch/none" "$scratch/comma.in" LC_ALL=de_DE.UTF-8
printf '\n' > "$scratch/answers-only.out"
printf "'0.7' は浮動小数点数ではありません.\n" > "$scratch/point.err"
check point-in-comma-locale 1 "$scratch/answers-only.out" "$scratch/point.err" "$cases/sample.in" \
  LC_ALL=de_DE.UTF-8

# On a console, text shows right whatever its code page: here a Japanese
# one, 932, with script(1) giving the program a terminal, which wine makes
# its console and writes to in UTF-8. Messages go out on standard error one
# byte at a time, and a carriage return of the input must not send the
# cursor back over the message. The terminal's escape sequences and line
# ends are dropped before comparing.
console_locales=$scratch/locales
mkdir -p "$console_locales"
console_locale=C.UTF-8
localedef -i ja_JP -f UTF-8 "$console_locales/ja_JP.UTF-8" > /dev/null 2>&1 && console_locale=ja_JP.UTF-8
console_text() {
  env LOCPATH="$console_locales" LC_ALL=$console_locale WINEPATH="$dll_path" \
    script -qec "wine '$exe' < '$1'" /dev/null | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r'
}
# The program's exit status is not the point here (a message comes with 1).
check_console() {
  local text
  text=$(console_text "$2")
  if grep -qxF "$3" <<< "$text"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED $1: no line '$3' on the console, but:"
    head -5 <<< "$text" | sed 's/^/  /'
  fi
}
check_console "console: the trace" "$cases/sample.in" "一列終了"
printf '二\n' > "$scratch/kanji-count.in"
check_console "console: an error message" "$scratch/kanji-count.in" "'二' は数値ではありません."

# What solve-trace writes before any calculation is binary too.
printf 'solve-trace (Tavoreth) %s\n' "$version" > "$scratch/version.out"
check version 0 "$scratch/version.out" "$scratch/none" "$scratch/none" -- --version
# Windows has no manual pages: the help names none.
help=$(WINEPATH="$dll_path" wine "$exe" --help 2> /dev/null)
if grep -q '^Usage: solve-trace' <<< "$help" && ! grep -q 'solve-trace(1)' <<< "$help"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAILED --help: no usage, or it names solve-trace(1)"
fi


# What Explorer and the taskbar read from the program, without running it.
echo "== the programs' kind and resources"
program=$build/ui/tavoreth.exe
headers=$(x86_64-w64-mingw32-objdump -p "$program")
resources=$(x86_64-w64-mingw32-windres -i "$program" -O rc 2> /dev/null)
expect() {
  if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED $1"; fi
}
expect "a GUI-subsystem program" 'grep -q "^Subsystem.*(Windows GUI)" <<< "$headers"'
expect "the application icon" 'grep -q "RT_GROUP_ICON" <<< "$resources"'
expect "the version resource" \
  'grep -q "VALUE \"ProductVersion\", \"$version\"" <<< "$resources"'
expect "the manifest" 'grep -q "RT_MANIFEST" <<< "$resources"'
# solve-trace.exe: a console program with the same version and a manifest.
tool_resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2> /dev/null)
tool_headers=$(x86_64-w64-mingw32-objdump -p "$exe")
expect "solve-trace.exe: a console program" 'grep -q "^Subsystem.*(Windows CUI)" <<< "$tool_headers"'
expect "solve-trace.exe: the version resource" \
  'grep -q "VALUE \"ProductVersion\", \"$version\"" <<< "$tool_resources" &&
   grep -q "VALUE \"OriginalFilename\", \"solve-trace.exe\"" <<< "$tool_resources"'
expect "solve-trace.exe: the manifest" 'grep -q "RT_MANIFEST" <<< "$tool_resources"'

# What the packages hold besides the programs.
echo "== the packages' texts, the installer's manifest and the sources"
setup_manifest=$(x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "tavoreth-$version-setup.exe" \
  /dev/stdout 2> /dev/null | strings)
expect "the installer is DPI aware" 'grep -q "<dpiAwareness[^>]*>PerMonitorV2" <<< "$setup_manifest"'
unpacked=$scratch/unpacked
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/tavoreth-$version-windows-x86_64.zip")
folder=$unpacked/tavoreth-$version-windows-x86_64
expect "the zip has the guide for Windows users, not the developers' README" \
  '[ -f "$folder/README-Windows.txt" ] && [ ! -e "$folder/README.md" ]'
# Every line of every text ends with CR LF.
expect "its texts have Windows line ends" \
  '! find "$folder" -name "*.txt" -exec grep -lv $'"'"'\r$'"'"' {} + | grep -q .'
sources=tavoreth-$version-windows-sources.tar.xz
sources_list=$(tar -tJf "$sources" 2> /dev/null)
for package in qt6-base-dev-tools libgmp-dev; do
  dsc=$(dpkg-query -W -f='${source:Package}_${source:Version}.dsc' "$package" | sed 's/_[0-9]*:/_/')
  expect "the sources hold $dsc, the host's" 'grep -q "/debian/$dsc$" <<< "$sources_list"'
done
expect "and the scripts that built them" 'grep -q "/scripts/qt-mingw.sh$" <<< "$sources_list"'
expect "the notice names the sources" 'grep -q "$sources" "$folder/THIRD-PARTY-NOTICES.txt"'
# A file without a final line end came out with a lone CR at its end.
texts_with_a_stray_cr() {
  local text
  find "$folder" -name "*.txt" -exec grep -lP '\r(?!$)' {} +
  while IFS= read -r text; do
    [ "$(tail -c2 "$text" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || echo "$text"
  done < <(find "$folder" -name "*.txt")
}
expect "no text has a CR that ends no line, and each ends with CR LF" \
  '[ -z "$(texts_with_a_stray_cr)" ]'
expect "the guide starts with a byte order mark, so Notepad shows its Japanese" \
  '[ "$(head -c3 "$folder/README-Windows.txt" | od -An -tx1 | tr -d " ")" = efbbbf ]'
expect "the guide says chcp 65001 for a pipe into more" 'grep -q "chcp 65001" "$folder/README-Windows.txt"'
# Windows has no /usr/share/common-licenses: every licence text a copyright
# record names is in licenses\, and the record says so.
licences_missing() {
  grep -rl "/usr/share/common-licenses" "$folder"
  local name
  for name in $(grep -oh 'licenses\\[A-Za-z0-9.+-]*\.txt' "$folder"/licenses/*.copyright.txt | sort -u); do
    [ -f "$folder/licenses/${name#licenses\\}" ] || echo "$name"
  done
}
expect "every licence text the records name is in licenses\\, none where Windows has none" \
  '[ -z "$(licences_missing)" ]'
expect "Qt's translations under their own licence, GPL-3 with the Qt exception" \
  'grep -A3 "^Qt.s translations" "$folder/THIRD-PARTY-NOTICES.txt" | grep -q "GPL Exception 1.0" &&
   grep -q "GPL-3 with Qt-1.0 exception" "$folder/licenses/qt6-translations.copyright.txt"'
dlls_named_not_shipped() {
  local dll
  for dll in $(grep -o '[A-Za-z0-9_+-]*\.dll' "$folder/THIRD-PARTY-NOTICES.txt" | sort -u); do
    [ -f "$folder/$dll" ] || echo "$dll"
  done
}
expect "the notice names only DLLs the folder has" '[ -z "$(dlls_named_not_shipped)" ]'
expect "the folder holds Qt's print support" '[ -f "$folder/Qt6PrintSupport.dll" ]'
for source in qt6-translations $( [ -f "$folder/libmpfr-6.dll" ] && echo mpfr4 flint); do
  expect "the sources hold Debian's $source" 'grep -q "/debian/${source}_.*\.dsc$" <<< "$sources_list"'
done

# run_probe NAME PREFIX...: builds tests/windows/NAME_probe on the cached
# libraries of these prefixes, found as the window's build finds them
# (CMAKE_PREFIX_PATH and their pkg-config files), and runs it under wine.
run_probe() {
  local name=$1
  shift
  local probe=$scratch/$name-probe prefixes path=
  prefixes=$(IFS=';'; echo "$*")
  for prefix in "$@"; do path+="Z:$prefix/bin;"; done
  if cmake -S "tests/windows/${name}_probe" -B "$probe" -DCMAKE_BUILD_TYPE=Release \
       -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake" \
       -DTAVORETH_MINGW_SHARED_RUNTIME=ON -DCMAKE_PREFIX_PATH="$prefixes" > "$probe.log" 2>&1 &&
     cmake --build "$probe" >> "$probe.log" 2>&1 &&
     WINEPATH="${path}Z:$(runtime_path libstdc++-6.dll);Z:$(runtime_path libwinpthread-1.dll)" \
       wine "$probe/${name}_probe.exe" < /dev/null
  then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED $name"
    tail -20 "$probe.log"
  fi
}
# GMP for the exact arithmetic, and FLINT (on MPFR and GMP) for the exact
# side's solution, rank and inverse.
echo "== GMP's DLLs (scripts/gmp-mingw.sh)"
gmp=$(scripts/gmp-mingw.sh)
run_probe gmpxx "$gmp"
echo "== FLINT's and MPFR's DLLs (scripts/flint-mingw.sh)"
run_probe flint "$gmp" "$(scripts/flint-mingw.sh)"

echo "== the sources archive builds GMP's DLL again, offline"
if scripts/check-windows-sources.sh "$sources" "tavoreth-$version-windows-x86_64.zip"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAILED the sources archive"
fi

echo "== the installer and the portable zip"
if scripts/windows-blackbox.sh "tavoreth-$version-setup.exe" "tavoreth-$version-windows-x86_64.zip"
then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAILED the installer and the portable zip"
fi

echo "test-windows: $passed passed, $failed failed (ctest, the traces, the packages)"

[ "$failed" -eq 0 ]
