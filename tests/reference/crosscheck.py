#!/usr/bin/env python3
"""Runs solve-trace and the exact model on random systems and compares them.

    python3 tests/reference/crosscheck.py build/release/tools/solve-trace [count] [seed]

The program may be a command line, so that a cross build runs through its
emulator ("wine build/mingw/tools/solve-trace.exe"). Prints every disagreement
(input, both outputs) and a summary; exit status 1 when any case disagrees.
"""
import os
import random
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path

MODEL = Path(__file__).with_name("trace_model.py")

# A NUL is a character like any other: the error message must carry it whole.
CELL_TEXTS = ["0", "1", "-1", "0.5", "-0.3", "2", "1e-300", "1e300", "", "x", " 3 ", ".",
              "1\0", "\0", "\0x",
              "1e309", "-0", "0.1", "7", "1.5e-7", "123456789.123456789"]


def random_cell(rng):
    roll = rng.random()
    if roll < 0.55:
        whole = rng.randint(-99, 99)
        return "%d.%0*d" % (whole, rng.randint(1, 3), rng.randint(0, 999)) if rng.random() < 0.7 \
            else str(whole)
    if roll < 0.75:
        return "%.*e" % (rng.randint(0, 17), rng.uniform(-1, 1) * 10 ** rng.randint(-30, 30))
    return rng.choice(CELL_TEXTS)


def random_case(rng):
    n = rng.choice([1, 2, 2, 3, 3, 3, 4, 4, 5])
    count = str(n) if rng.random() < 0.95 else rng.choice(["0", "-1", "$3", "x", "", "3 ",
                                                                   "2\0", "\0"])
    rows = []
    for _ in range(n + rng.choice([0, 0, 0, 1, -1])):
        rows.append("\t".join(random_cell(rng) for _ in range(n + 1)))
    return count + "\n" + "".join(row + "\n" for row in rows)


def run(command, text):
    # The emulators need their own settings (QEMU_LD_PREFIX, WINEPREFIX, PATH).
    environment = dict(os.environ, LC_ALL="C")
    # Files, not pipes: the wine server that a run starts lingers with the
    # run's descriptors, and a pipe would not end before it does.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        done = subprocess.run(command, input=text.encode(), stdout=out, stderr=err, env=environment)
        out.seek(0)
        err.seek(0)
        return done.returncode, out.read(), err.read()


def main():
    program = shlex.split(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    print("seed", seed)
    rng = random.Random(seed)
    bad = 0
    for _ in range(count):
        text = random_case(rng)
        got = run(program, text)
        want = run([sys.executable, str(MODEL)], text)
        if got != want:
            bad += 1
            print("DISAGREE on input:\n" + text)
            print("program:", got)
            print("model:  ", want)
    print("%d cases, %d disagree" % (count, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
