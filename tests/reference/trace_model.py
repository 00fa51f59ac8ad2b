#!/usr/bin/env python3
"""An independent model of one calculation, in exact rational arithmetic.

It reads the same input as solve-trace and prints the same output, exit
status and error text, but shares no code with the program: every rounding
(64-bit significand for intermediates, double when stored, the 18-then-15
digit rule of the number text) is computed from exact fractions. It produced
the expected outputs under tests/data/ and serves to cross-check the program
on random systems:

    python3 tests/reference/trace_model.py < case.in > case.out 2> case.err

With --exact it prints instead the same elimination carried out on the
stored values without any rounding, as JSON Lines of fractions ("P/Q", or
"P" when Q = 1): a "pair", "update" and "constant" object per step and an
"answer" object per answer, in the program's order, up to the first exact
zero divisor (then a "failure" object); then one "exact" object with the
solution of the stored system found independently (Gaussian elimination
with exchanges; null when there is none), its rank and its 1-norm
condition number (null when singular):

    python3 tests/reference/trace_model.py --exact < case.in > case.exact
"""
import json
import re
import sys
from fractions import Fraction

EXT_BITS, EXT_MIN_EXP, EXT_LIMIT = 64, -16445, Fraction(2) ** 16384
DBL_BITS, DBL_MIN_EXP, DBL_LIMIT = 53, -1074, Fraction(2) ** 1024


class Failure(Exception):
    pass


def pow2(e):
    return Fraction(2) ** e if e >= 0 else Fraction(1, 2 ** -e)


def round_binary(value, bits, min_exp):
    """Nearest value with a `bits`-bit significand (ties to even), subnormals included."""
    if value == 0:
        return value
    sign, mag = (-1, -value) if value < 0 else (1, value)
    e = mag.numerator.bit_length() - mag.denominator.bit_length() - bits
    while mag / pow2(e) < 2 ** (bits - 1):
        e -= 1
    while mag / pow2(e) >= 2 ** bits:
        e += 1
    e = max(e, min_exp)
    scaled = mag / pow2(e)
    q, r = divmod(scaled.numerator, scaled.denominator)
    if 2 * r > scaled.denominator or (2 * r == scaled.denominator and q % 2):
        q += 1
    return sign * q * pow2(e)


def ext(value):
    return round_binary(value, EXT_BITS, EXT_MIN_EXP)


def store(value):
    stored = round_binary(value, DBL_BITS, DBL_MIN_EXP)
    if abs(stored) >= DBL_LIMIT:
        raise Failure("浮動小数点数のオーバーフロー")
    return stored


def divide(a, b):
    if b == 0:
        raise Failure("不正な浮動小数点数演算命令" if a == 0 else "0 による浮動小数点数除算")
    return ext(a / b)


def str_to_int(text):
    rest = text.lstrip(" ")
    m = re.fullmatch(r"(?:\$|x|X|0x|0X)([0-9a-fA-F]+)", rest)
    if m:
        v = int(m.group(1), 16)
        if v <= 0xFFFFFFFF:
            return v - 2 ** 32 if v >= 2 ** 31 else v
    elif re.fullmatch(r"[+-]?[0-9]+", rest):
        v = int(rest)
        if -2 ** 31 <= v < 2 ** 31:
            return v
    raise Failure("'%s' は数値ではありません" % text)


def str_to_float(text):
    m = re.fullmatch(r" *([+-]?)([0-9]*)(\.([0-9]*))?(?:[eE]([+-]?[0-9]+))? *", text)
    if not m or (m.group(2) == "" and m.group(3) is None):
        raise Failure("'%s' は浮動小数点数ではありません" % text)
    negative = m.group(1) == "-"
    fraction = m.group(4) or ""
    digits = (m.group(2) + fraction).lstrip("0")
    exponent = int(m.group(5) or "0") - len(fraction)
    if not digits or exponent + len(digits) < -6000:
        return Fraction(0)
    if exponent + len(digits) > 6000:
        raise Failure("'%s' は浮動小数点数ではありません" % text)
    value = ext(int(digits) * (Fraction(10) ** exponent))
    if value >= EXT_LIMIT:
        raise Failure("'%s' は浮動小数点数ではありません" % text)
    return -value if negative else value


def float_to_str(value):
    if value == 0:
        return "0"
    sign, mag = ("-", -value) if value < 0 else ("", value)
    e = len(str(mag.numerator)) - len(str(mag.denominator))
    while mag / Fraction(10) ** (e - 18) < 10 ** 17:
        e -= 1
    while mag / Fraction(10) ** (e - 18) >= 10 ** 18:
        e += 1
    scaled = mag / Fraction(10) ** (e - 18)   # 18 digits before the point
    q, r = divmod(scaled.numerator, scaled.denominator)
    if 2 * r > scaled.denominator or (2 * r == scaled.denominator and q % 2):
        q += 1
    if q == 10 ** 18:
        q, e = 10 ** 17, e + 1
    d15 = q // 1000 + (1 if (q // 100) % 10 >= 5 else 0)
    if d15 == 10 ** 15:
        d15, e = 10 ** 14, e + 1
    ds = str(d15).rstrip("0")          # value = 0.ds x 10^e
    if -3 <= e <= 15:
        if e <= 0:
            body = "0." + "0" * -e + ds
        else:
            body = ds[:e].ljust(e, "0") + ("." + ds[e:] if ds[e:] else "")
    else:
        body = ds[0] + ("." + ds[1:] if ds[1:] else "") + "E" + str(e - 1)
    return sign + body


def calculate(count, cell, log, answers):
    stored = read_store(count, cell)
    if stored is None:
        return
    n, oya, k = stored
    F = float_to_str
    for i in range(1, n + 1):
        pivot = k[i][i]
        for member in range(1, n + 1):
            if member == i:
                continue
            d = Fraction(0) if pivot == 0 else store(divide(pivot, k[i][member]))
            log("pivot:%s,del:%s" % (F(pivot), F(d)))
            for col in range(1, n + 1):
                log("member:%d,col:%d,row:%d" % (member, col, i))
                product = ext(d * k[col][member])
                log("del*keisuu" + F(product))
                k[col][member] = store(ext(k[col][i] - product))
                for r in range(1, n + 1):
                    log("".join(F(k[c][r]) + " , " for c in range(1, n + 1)))
            log("0:oya[member]:" + F(oya[member]))
            log("del:" + F(d))
            product = ext(d * oya[member])
            log("0:oya[member]*del:" + F(product))
            oya[member] = store(ext(oya[i] - product))
            log("1:oya[member]:" + F(oya[member]))
            log("一列終了")
    for r in range(1, n + 1):
        oya[r] = store(divide(oya[r], k[r][r]))
        answers.append((r, F(oya[r])))


def read_store(count, cell):
    """N and the stored values, or None when nothing is to be calculated."""
    n = str_to_int(count)
    if n <= 0:
        return None
    oya = [None] * (n + 1)
    k = [[None] * (n + 1) for _ in range(n + 1)]
    for r in range(1, n + 1):
        oya[r] = store(str_to_float(cell(0, r) if r <= 99 else ""))
    for c in range(1, n + 1):
        for r in range(1, n + 1):
            k[c][r] = store(str_to_float(cell(c, r)))
    return n, oya, k


def fraction_text(value):
    return str(value.numerator) if value.denominator == 1 else "%d/%d" % (
        value.numerator, value.denominator)


def exact_steps(n, oya, k, emit):
    """The program's elimination without rounding, from the stored values."""
    oya, k = list(oya), [list(column) for column in k]
    T = fraction_text
    for i in range(1, n + 1):
        pivot = k[i][i]
        for member in range(1, n + 1):
            if member == i:
                continue
            if pivot != 0 and k[i][member] == 0:
                emit({"kind": "failure", "i": i, "member": member})
                return
            d = Fraction(0) if pivot == 0 else pivot / k[i][member]
            emit({"kind": "pair", "i": i, "member": member, "pivot": T(pivot), "del": T(d)})
            for col in range(1, n + 1):
                before = k[col][member]
                k[col][member] = k[col][i] - d * before
                emit({"kind": "update", "i": i, "member": member, "k": col, "before": T(before),
                      "product": T(d * before), "after": T(k[col][member])})
            before = oya[member]
            oya[member] = oya[i] - d * before
            emit({"kind": "constant", "i": i, "member": member, "before": T(before),
                  "product": T(d * before), "after": T(oya[member])})
    for r in range(1, n + 1):
        if k[r][r] == 0:
            emit({"kind": "failure", "row": r})
            return
        emit({"kind": "answer", "row": r, "value": T(oya[r] / k[r][r])})


def reduce_with_exchanges(rows, columns):
    """Gauss-Jordan elimination with exchanges on the first `columns` columns;
    returns the rank, leaving pivot rows scaled to 1."""
    rank = 0
    for c in range(columns):
        pivot = next((r for r in range(rank, len(rows)) if rows[r][c] != 0), None)
        if pivot is None:
            continue
        rows[rank], rows[pivot] = rows[pivot], rows[rank]
        lead = rows[rank][c]
        rows[rank] = [value / lead for value in rows[rank]]
        for r in range(len(rows)):
            if r != rank and rows[r][c] != 0:
                factor = rows[r][c]
                rows[r] = [a - factor * b for a, b in zip(rows[r], rows[rank])]
        rank += 1
    return rank


def exact_system(n, oya, k):
    """The stored system itself: its solution, rank and 1-norm condition number."""
    a = [[k[c][r] for c in range(1, n + 1)] for r in range(1, n + 1)]
    rows = [a[r] + [oya[r + 1]] + [Fraction(int(r == j)) for j in range(n)] for r in range(n)]
    rank = reduce_with_exchanges(rows, n)
    if rank < n:
        return {"kind": "exact", "solution": None, "rank": rank, "condition": None}
    norm = max(sum(abs(a[r][c]) for r in range(n)) for c in range(n))
    inverse_norm = max(sum(abs(rows[r][n + 1 + j]) for r in range(n)) for j in range(n))
    return {"kind": "exact", "solution": [fraction_text(rows[r][n]) for r in range(n)],
            "rank": rank, "condition": float(norm * inverse_norm)}


def main_exact(count, cell):
    out = sys.stdout
    emit = lambda value: out.write(json.dumps(value, ensure_ascii=False) + "\n")
    try:
        stored = read_store(count, cell)
    except Failure as failure:
        sys.stderr.write(str(failure) + ".\n")
        return 1
    if stored is not None:
        exact_steps(*stored, emit)
        emit(exact_system(*stored))
    return 0


def main():
    text = sys.stdin.buffer.read().decode("utf-8", "surrogateescape")
    if text.endswith("\n"):
        text = text[:-1]
    lines = text.split("\n") if text else []
    rows = [line.split("\t") for line in lines[1:]]
    if len(rows) > 99 or any(len(row) > 100 for row in rows):
        sys.stderr.write("input too large\n")
        return 2

    def cell(c, r):
        return rows[r - 1][c] if r <= len(rows) and c < len(rows[r - 1]) else ""

    if sys.argv[1:] == ["--exact"]:
        return main_exact(lines[0] if lines else "", cell)

    out = sys.stdout
    answers = []
    status = 0
    try:
        calculate(lines[0] if lines else "", cell, lambda line: out.write(line + "\n"), answers)
    except Failure as failure:
        status = 1
        error = str(failure) + "."
    out.write("\n")
    for r, t in answers:
        out.write("%d\t%s\n" % (r, t))
    out.flush()
    if status:
        sys.stderr.write(error + "\n")
    return status


if __name__ == "__main__":
    sys.stdout.reconfigure(encoding="utf-8", errors="surrogateescape", newline="\n")
    sys.stderr.reconfigure(encoding="utf-8", errors="surrogateescape", newline="\n")
    sys.exit(main())
