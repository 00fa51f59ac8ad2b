# Sourced by the scripts that run wine: runs the calling script again with
# the address space's randomisation off, for it and everything it starts.
#
# Why: Debian's wine64 loader is a fixed-address program at 0x7d000000, and
# Linux places its brk heap at a random start up to about 1 GB above it. About
# one start in 5,000 the heap covers 0x7ffe0000, the address where Windows' shared
# user data must be mapped; wine then fails before the program runs, with
# exit status 1, no output, and only "err:virtual:virtual_alloc_first_teb
# wine: failed to map the shared user data: c0000018" (hidden by WINEDEBUG=-all).
# Without randomisation the heap starts right after the loader, every time.
#   source scripts/without-aslr.sh "$0" "$@"
if [ -z "${TAVORETH_WITHOUT_ASLR:-}" ]; then
  export TAVORETH_WITHOUT_ASLR=1
  if setarch "$(uname -m)" -R true 2> /dev/null; then
    exec setarch "$(uname -m)" -R "$@"
  fi
  echo "$(basename "$1"): cannot turn off address randomisation; wine may fail to start now and then" >&2
fi
