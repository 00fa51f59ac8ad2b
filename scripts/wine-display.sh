# Sourced by the scripts that run the Windows packages under wine on a
# virtual display: a scratch folder ($scratch) holding a fresh wine prefix,
# a display of our own (Xvfb picks a free number and tells it), and both gone
# when the script ends.
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$scratch/display" > /dev/null 2>&1 &
xvfb=$!
trap 'wineserver --kill 2> /dev/null; kill $xvfb 2> /dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 50); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
export DISPLAY=:$(cat "$scratch/display")
