#!/usr/bin/env python3
"""A random system of N equations as solve-trace reads it: values of a few
digits (one or two decimals, magnitude below 100, never 0, so that the
elimination runs to its end).

    python3 tests/reference/random_system.py N SEED > case.in
"""
import random
import sys


def main():
    n, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)

    def value():
        text = "0"
        while float(text) == 0:
            text = "%.*f" % (rng.choice((1, 2)), rng.uniform(-99, 99))
        return text

    sys.stdout.write("%d\n" % n)
    for _ in range(n):
        sys.stdout.write("\t".join(value() for _ in range(n + 1)) + "\n")


if __name__ == "__main__":
    main()
