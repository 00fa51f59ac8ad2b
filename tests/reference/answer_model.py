#!/usr/bin/env python3
"""An independent model of why the answers are wrong, in exact fractions.

For one input it computes what the last line of `solve-trace --steps
--exact` says beside the exact solution: this method's answers with their
correct digits, residual, backward error and growth, and the same of
Gaussian elimination with partial pivoting and back substitution, every
intermediate rounded as the program rounds it (trace_model.py's roundings,
shared with nothing in the program). Of `--attribution` it checks each
answer's true error, and its first-order sum against the sum of what each
rounding alone does to the method carried out in fractions (no reverse
pass, no derivative: the same to first order). With a program to check it
runs both on the cases given and on random systems and prints every
disagreement:

    python3 tests/reference/answer_model.py "build/release/tools/solve-trace" count seed [case.in ...]
"""
import json
import math
import random
import shlex
import sys
from fractions import Fraction
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import crosscheck  # noqa: E402
import trace_model as tm  # noqa: E402


def this_method(n, oya, k):
    """The program's elimination as stored; its answers (None on a failure) and largest entry."""
    oya, k = list(oya), [list(column) for column in k]
    largest = max(abs(k[c][r]) for c in range(1, n + 1) for r in range(1, n + 1))
    try:
        for i in range(1, n + 1):
            pivot = k[i][i]
            for member in range(1, n + 1):
                if member == i:
                    continue
                d = Fraction(0) if pivot == 0 else tm.store(tm.divide(pivot, k[i][member]))
                for col in range(1, n + 1):
                    k[col][member] = tm.store(tm.ext(k[col][i] - tm.ext(d * k[col][member])))
                    largest = max(largest, abs(k[col][member]))
                oya[member] = tm.store(tm.ext(oya[i] - tm.ext(d * oya[member])))
        answers = [tm.store(tm.divide(oya[r], k[r][r])) for r in range(1, n + 1)]
    except tm.Failure:
        answers = None
    return answers, largest


def method_in_fractions(n, oya, k, shifted=None, shift=Fraction(0)):
    """This method with no rounding, the value stored at `shifted` moved by `shift`."""
    oya, k = list(oya), [list(column) for column in k]
    moved = lambda place, value: value + shift if place == shifted else value
    for i in range(1, n + 1):
        pivot = k[i][i]
        for member in range(1, n + 1):
            if member == i:
                continue
            if pivot != 0 and k[i][member] == 0:
                return None
            d = moved(("pair", i, member), Fraction(0) if pivot == 0 else pivot / k[i][member])
            for col in range(1, n + 1):
                k[col][member] = moved(("update", i, member, col), k[col][i] - d * k[col][member])
            oya[member] = moved(("constant", i, member), oya[i] - d * oya[member])
    if any(k[r][r] == 0 for r in range(1, n + 1)):
        return None
    return [moved(("answer", r), oya[r] / k[r][r]) for r in range(1, n + 1)]


def local_errors(n, oya, k):
    """Each stored value of the 64-bit run minus its operation's exact result on the stored operands."""
    oya, k = list(oya), [list(column) for column in k]
    errors = []
    for i in range(1, n + 1):
        pivot = k[i][i]
        for member in range(1, n + 1):
            if member == i:
                continue
            d = Fraction(0) if pivot == 0 else tm.store(tm.divide(pivot, k[i][member]))
            if pivot != 0:
                errors.append((("pair", i, member), d - pivot / k[i][member]))
            for col in range(1, n + 1):
                exact = k[col][i] - d * k[col][member]
                k[col][member] = tm.store(tm.ext(k[col][i] - tm.ext(d * k[col][member])))
                errors.append((("update", i, member, col), k[col][member] - exact))
            exact = oya[i] - d * oya[member]
            oya[member] = tm.store(tm.ext(oya[i] - tm.ext(d * oya[member])))
            errors.append((("constant", i, member), oya[member] - exact))
    answers = []
    for r in range(1, n + 1):
        answers.append(tm.store(tm.divide(oya[r], k[r][r])))
        errors.append((("answer", r), answers[-1] - oya[r] / k[r][r]))
    return answers, errors


# Answers whose first-order sums were compared, for the summary.
compared = [0]


def attribution_check(text, lines):
    """Disagreements of --attribution's answer lines with the model, as texts."""
    stored = read(text)
    if stored is None:
        return []
    n, oya, k = stored
    try:
        held, errors = local_errors(n, oya, k)
    except tm.Failure:
        return [] if lines[-1]["end"] == "calculation_failed" else ["the calculation fails"]
    exact = method_in_fractions(n, oya, k)
    answers = [line for line in lines if line["kind"] == "answer"]
    problems = []
    if exact is None:
        return [] if all(a["true_error"] is None for a in answers) else ["no exact answers"]
    # The change each rounding alone makes, summed: the first-order sum up to
    # second-order terms of each, made small by shrinking every rounding
    # 2^20 times and scaling the change back.
    scale = Fraction(2) ** 20
    alone = [Fraction(0)] * n
    for place, error in errors:
        if error == 0:
            continue
        shifted = method_in_fractions(n, oya, k, place, error / scale)
        if shifted is None:
            continue
        for j in range(n):
            alone[j] += (shifted[j] - exact[j]) * scale
    for j, answer in enumerate(answers):
        true_error = float(held[j] - exact[j])
        if answer["true_error"] != true_error:
            problems.append("x%d true error %r, model %r" % (j + 1, answer["true_error"], true_error))
        if answer["beyond_first_order"]:
            continue
        # The program takes the sensitivities at its own 64-bit values, the
        # model at the exact ones: the two first-order sums differ by terms of
        # second order, which on systems spanning 10^38 reach a few 10^-3 of
        # them where the error is linear in the roundings, and far more where
        # it is not. So they are compared where the model's own sum is the
        # true error to a hundredth, and to a hundredth.
        sum_alone = float(alone[j])
        if abs(sum_alone - true_error) > 0.01 * abs(true_error):
            continue
        compared[0] += 1
        if abs(answer["first_order"] - sum_alone) > 0.01 * abs(sum_alone) + 1e-300:
            problems.append("x%d first order %r, sum of roundings alone %r" %
                            (j + 1, answer["first_order"], sum_alone))
    return problems


def textbook(n, oya, k):
    """Partial pivoting, then back substitution: (end, stage, pivot equations, answers, largest)."""
    rows = [[k[c][r] for c in range(1, n + 1)] + [oya[r]] for r in range(1, n + 1)]
    order = list(range(1, n + 1))
    largest = max(abs(rows[r][c]) for r in range(n) for c in range(n))
    pivots = []
    try:
        for s in range(n):
            best = s
            for r in range(s + 1, n):
                if abs(rows[r][s]) > abs(rows[best][s]):
                    best = r
            if rows[best][s] == 0:
                return "zero_pivot", s + 1, pivots, None, largest
            rows[s], rows[best] = rows[best], rows[s]
            order[s], order[best] = order[best], order[s]
            pivots.append(order[s])
            for r in range(s + 1, n):
                m = tm.store(tm.divide(rows[r][s], rows[s][s]))
                for c in range(s + 1, n + 1):
                    rows[r][c] = tm.store(tm.ext(rows[r][c] - tm.ext(m * rows[s][c])))
                    if c < n:
                        largest = max(largest, abs(rows[r][c]))
        x = [None] * n
        for s in range(n - 1, -1, -1):
            total = rows[s][n]
            for c in range(s + 1, n):
                total = tm.store(tm.ext(total - tm.ext(rows[s][c] * x[c])))
            x[s] = tm.store(tm.divide(total, rows[s][s]))
    except tm.Failure:
        return "overflow", n + 1, pivots, None, largest
    return "complete", n + 1, pivots, x, largest


def solution(n, oya, k):
    a = [[k[c][r] for c in range(1, n + 1)] + [oya[r]] for r in range(1, n + 1)]
    if tm.reduce_with_exchanges(a, n) < n:
        return None
    return [a[r][n] for r in range(n)]


def correct_digits(held, exact):
    if exact == 0:
        return 15 if held == 0 else 0
    if tm.float_to_str(held) == tm.float_to_str(exact):
        return 15
    relative = float(abs(held - exact) / abs(exact))
    if relative >= 1:
        return 0
    # Texts that differ have at most 14 digits right.
    return 14 if relative == 0 else min(14, math.floor(-math.log10(relative)))


def checks(n, oya, k, x, exact):
    if x is None:
        return {"correct_digits": None, "residual": None, "backward_error": None}
    residual = [oya[r] - sum(k[c][r] * x[c - 1] for c in range(1, n + 1)) for r in range(1, n + 1)]
    norm_a = max(sum(abs(k[c][r]) for c in range(1, n + 1)) for r in range(1, n + 1))
    scale = norm_a * max(abs(v) for v in x) + max(abs(oya[r]) for r in range(1, n + 1))
    backward = float(max(abs(v) for v in residual) / scale) if scale else 0.0
    return {"correct_digits": None if exact is None else
            [correct_digits(x[r], exact[r]) for r in range(n)],
            "residual": [tm.fraction_text(v) for v in residual], "backward_error": backward}


def growth(largest_met, k, n):
    largest = max(abs(k[c][r]) for c in range(1, n + 1) for r in range(1, n + 1))
    return float(largest_met / largest) if largest else None


def read(text):
    """N and the stored values, or None where nothing is calculated."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    rows = [line.split("\t") for line in lines[1:]]

    def cell(c, r):
        return rows[r - 1][c] if r <= len(rows) and c < len(rows[r - 1]) else ""

    try:
        return tm.read_store(lines[0] if lines else "", cell)
    except tm.Failure:
        return None


def expected_fields(text):
    stored = read(text)
    if stored is None:
        return None
    n, oya, k = stored
    exact = solution(n, oya, k)
    method_answers, method_largest = this_method(n, oya, k)
    end, stage, pivots, x, largest = textbook(n, oya, k)
    texts = lambda values: None if values is None else [tm.float_to_str(v) for v in values]
    method = {"answers": texts(method_answers)}
    method.update(checks(n, oya, k, method_answers, exact))
    method["growth"] = growth(method_largest, k, n)
    book = {"end": end, "stage": stage, "pivot_equations": pivots, "answers": texts(x)}
    book.update(checks(n, oya, k, x if end == "complete" else None, exact))
    book["growth"] = growth(largest, k, n)
    return {"method": method, "textbook": book}


def actual_fields(program, text):
    status, out, _ = crosscheck.run(program + ["--steps", "--exact"], text)
    lines = out.decode("utf-8", "replace").splitlines()
    if not lines or not lines[-1].startswith('{"kind":"exact"'):
        return None
    last = json.loads(lines[-1])
    return {"method": last.get("method"), "textbook": last.get("textbook")}


def random_system(rng):
    n = rng.choice([2, 3, 4, 5, 6])
    cell = lambda: rng.choice(["%d" % rng.randint(-9, 9), "%.2f" % rng.uniform(-99, 99),
                               "%.3e" % (rng.uniform(-1, 1) * 10 ** rng.randint(-20, 20))])
    return "%d\n" % n + "".join("\t".join(cell() for _ in range(n + 1)) + "\n" for _ in range(n))


def main():
    program = shlex.split(sys.argv[1])
    count = int(sys.argv[2])
    seed = int(sys.argv[3])
    print("seed", seed)
    rng = random.Random(seed)
    cases = [(path, Path(path).read_text()) for path in sys.argv[4:]]
    cases += [("random %d" % i, random_system(rng)) for i in range(count)]
    bad = 0
    for name, text in cases:
        want, got = expected_fields(text), actual_fields(program, text)
        if want != got:
            bad += 1
            print("DISAGREE on", name, repr(text))
            print("program:", got)
            print("model:  ", want)
        _, out, _ = crosscheck.run(program + ["--attribution"], text)
        lines = [json.loads(line) for line in out.decode("utf-8", "replace").splitlines()]
        problems = attribution_check(text, lines) if lines else []
        if problems:
            bad += 1
            print("ATTRIBUTION DISAGREES on", name, repr(text))
            for problem in problems:
                print("  ", problem)
    print("%d cases, %d disagree; %d first-order sums compared" % (len(cases), bad, compared[0]))
    # A check that compared nothing would pass whatever the program says.
    return 1 if bad or compared[0] == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
