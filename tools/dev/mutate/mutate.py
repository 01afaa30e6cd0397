#!/usr/bin/env python3
"""One-line mutations of the game core and the renderer, against their tests.

    tools/dev/mutate/mutate.py [--workers N] [--jobs N] [--only REGEX] [--survivors]
                           [--list] [--soak]

Makes every mutant of src/game and src/gfx that the operators below give,
builds each in a scratch copy of the tree, runs the tests labelled core and
gfx there (the long soak only with --soak), and lists the mutants that no
test kills. Run by hand; it is not part of the test command.

The tree itself is never written: each worker copies the sources to
build/mutate/src-K and builds in build/mutate/build-K (configured for the
core alone), mutates one line of its copy, builds and tests, then puts the
line back, also when the run is interrupted. A report goes to
build/mutate/report.txt.

Left alone, since no core test is the place to catch them: the catalogue's
rows (a size that differs from the shipped pictures is refused when the
sheet loads, and the art tests report it), the random generator's 64-bit
constants (any odd multiplier serves), pure virtual "= 0", static_assert
lines, and swaps of two neighbouring assignments that share no variable and
call nothing (the same code either way).

Operators, one change per mutant:
  rel     a comparison loosened, tightened or turned round (< to <= and >=, ...)
  logic   && and || exchanged
  arith   a binary + and - exchanged
  const   a decimal integer one more and one less (the 64-bit constants of the
          random generator, written with ULL, are left alone)
  args    the two different numbers of a line exchanged
  xy      an x exchanged for its y, or a width for its height (NUPO_X, e.x, e.w)
  loop    a counted loop from 0 run from its end down to 0
  drop    a statement line left out (src/game and src/gfx .cpp files)
  swap    two statement lines exchanged: neighbours, or two calls of the same
          function a few lines apart in one block
  move    one phase of the frame tick (src/game/tick.cpp) moved to any other
          place in the list of phases
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
WORK = ROOT / "build" / "mutate"
TARGETS = ["src/game", "src/gfx"]
# What a core-only build needs from the tree.
COPIED = ["CMakeLists.txt", "CMakePresets.json", "cmake", "src/game", "src/gfx", "tests/core",
          "tests/gfx", "tests/support"]
TEST_TIMEOUT = 120  # seconds for one ctest run; a mutant that hangs counts as killed
BUILD_TIMEOUT = 600


@dataclass
class Mutant:
    path: str   # relative to the tree
    line: int   # 1-based
    op: str
    before: str
    after: str
    note: str = ""  # a short description instead of the lines

    def where(self):
        return f"{self.path}:{self.line}"


# ------------------------------------------------------------ the operators

STRING = re.compile(r'"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)\'')


# Lines that are left alone, as the docstring says.
SKIPPED = [
    ("src/gfx/sprite_sheet.h", re.compile(r'\{Pic::\w+, "')),
    (None, re.compile(r"\) = 0;")),
    (None, re.compile(r"^\s*static_assert")),
]


def skipped(path, line):
    return any((p is None or p == path) and rx.search(line) for p, rx in SKIPPED)


def code_part(line):
    """The line with its strings blanked and its trailing comment cut, same length."""
    blanked = STRING.sub(lambda m: '"' + " " * (len(m.group()) - 2) + '"', line)
    cut = blanked.find("//")
    if cut >= 0:
        blanked = blanked[:cut] + " " * (len(blanked) - cut)
    return blanked


def is_code(line):
    s = line.strip()
    return bool(s) and not s.startswith(("//", "#", "*", "/*"))


REL = {" < ": [" <= ", " >= "], " <= ": [" < ", " > "], " > ": [" >= ", " <= "],
       " >= ": [" > ", " < "], " == ": [" != "], " != ": [" == "]}
LOGIC = {" && ": [" || "], " || ": [" && "]}
ARITH = {" + ": [" - "], " - ": [" + "]}
NUMBER = re.compile(r"(?<![\w.])(\d+)(?![\w.])")
XY = re.compile(r"\b([A-Z0-9]+_)([XY])\b|(?<=\.)([xywh])\b")
LOOP = re.compile(r"for \(int (\w+) = 0; \1 < ([^;]+); \+\+\1\)")
DECLARATION = re.compile(r"^(const|constexpr|static|auto|int|bool|double|unsigned|long|using|return|"
                         r"struct|class|namespace|template|std::|gfx::[A-Za-z]+[&* ]|GameState&|"
                         r"Pixel |case |default:|\}|\{)")
CALLEE = re.compile(r"([A-Za-z_]\w*)\(")


def replace_at(line, start, old, new):
    return line[:start] + new + line[start + len(old):]


def token_mutants(path, no, line, table, op):
    code = code_part(line)
    out = []
    for old, news in table.items():
        for m in re.finditer(re.escape(old), code):
            for new in news:
                out.append(Mutant(path, no, op, line, replace_at(line, m.start(), old, new)))
    return out


def const_mutants(path, no, line):
    code = code_part(line)
    if "ULL" in code:
        return []
    out = []
    for m in NUMBER.finditer(code):
        n = int(m.group(1))
        for k in (n + 1, n - 1):
            if k >= 0:
                out.append(Mutant(path, no, "const", line, replace_at(line, m.start(), m.group(1), str(k))))
    return out


def args_mutants(path, no, line):
    code = code_part(line)
    if "ULL" in code:
        return []
    nums = list(NUMBER.finditer(code))
    if len(nums) != 2 or nums[0].group(1) == nums[1].group(1):
        return []
    a, b = nums
    swapped = line[:a.start()] + b.group(1) + line[a.end():b.start()] + a.group(1) + line[b.end():]
    return [Mutant(path, no, "args", line, swapped)]


def xy_mutants(path, no, line):
    code = code_part(line)
    if code.lstrip().startswith("std::"):
        return []  # a declaration: the exchange would only clash with its twin
    other = {"X": "Y", "Y": "X", "x": "y", "y": "x", "w": "h", "h": "w"}
    out = []
    for m in XY.finditer(code):
        if m.group(2):
            start, old = m.start(2), m.group(2)
        else:
            start, old = m.start(3), m.group(3)
        out.append(Mutant(path, no, "xy", line, replace_at(line, start, old, other[old])))
    return out


def loop_mutants(path, no, line):
    m = LOOP.search(code_part(line))
    if not m:
        return []
    var, end = m.group(1), m.group(2)
    down = f"for (int {var} = ({end}) - 1; {var} >= 0; --{var})"
    return [Mutant(path, no, "loop", line, line[:m.start()] + down + line[m.end():])]


def statement(lines, i):
    """True for line i when it is one whole statement that can be left out."""
    s = code_part(lines[i]).strip()
    if not s.endswith(";") or DECLARATION.match(s) or s.count("(") != s.count(")"):
        return False
    # Not the continuation of a statement begun on an earlier line.
    for j in range(i - 1, -1, -1):
        prev = code_part(lines[j]).strip()
        if prev:
            return prev.endswith((";", "{", "}", ":"))
    return True


PURE = {"int16_t", "int32_t", "int", "addSat16", "addSat32", "max", "min"}
ASSIGN = re.compile(r"^([\w.\[\]>-]+?)\s*=[^=]")


def independent(a, b):
    """Two assignments that share no variable and call nothing but arithmetic."""
    def parts(line):
        code = code_part(line).strip()
        m = ASSIGN.match(code)
        if not m or set(CALLEE.findall(code)) - PURE:
            return None
        written = re.findall(r"\w+", m.group(1).split("[")[0])[-1]
        return written, set(re.findall(r"[A-Za-z_]\w*", code))
    pa, pb = parts(a), parts(b)
    return pa is not None and pb is not None and pa[0] not in pb[1] and pb[0] not in pa[1]


def block_mutants(path, lines):
    out = []
    whole = [statement(lines, i) and not skipped(path, lines[i]) for i in range(len(lines))]
    for i, line in enumerate(lines):
        if whole[i]:
            out.append(Mutant(path, i + 1, "drop", line, ""))
    for i in range(len(lines) - 1):
        a, b = lines[i], lines[i + 1]
        if (whole[i] and whole[i + 1] and indent(a) == indent(b) and a.strip() != b.strip()
                and not independent(a, b)):
            out.append(Mutant(path, i + 1, "swap", a + "\n" + b, b + "\n" + a))
    # The same function called twice a few lines apart in one block.
    for i, a in enumerate(lines):
        if not whole[i]:
            continue
        for j in range(i + 2, min(i + 7, len(lines))):
            b = lines[j]
            if not is_code(b) or indent(b) < indent(a):
                break
            if not whole[j] or indent(b) != indent(a):
                continue
            ca, cb = set(CALLEE.findall(code_part(a))), set(CALLEE.findall(code_part(b)))
            if ca & cb and a.strip() != b.strip():
                out.append(Mutant(path, i + 1, "swap", "\n".join(lines[i:j + 1]),
                                  "\n".join([b] + lines[i + 1:j] + [a])))
    return out


PHASE = re.compile(r"^\s+\w+\(g\);")


def phase_mutants(path, lines):
    """Each phase of TimerALL_Timer moved to every other place in the list."""
    try:
        start = next(i for i, l in enumerate(lines) if l.startswith("void TimerALL_Timer("))
    except StopIteration:
        return []
    phases = [i for i in range(start, len(lines)) if PHASE.match(lines[i])]
    first, last = phases[0], phases[-1]
    if phases != list(range(first, last + 1)):
        return []  # the list is not one run of lines; leave it to drop and swap
    out = []
    for i in phases:
        for j in phases:
            if abs(i - j) <= 1:
                continue  # itself, or a swap of neighbours
            lo, hi = min(i, j), max(i, j)
            block = lines[lo:hi + 1]
            moved = lines[i]
            rest = [l for k, l in zip(range(lo, hi + 1), block) if k != i]
            after = rest + [moved] if j > i else [moved] + rest
            place = f"after {lines[j].strip()}" if j > i else f"before {lines[j].strip()}"
            note = f"{moved.strip()} moved {place}"
            out.append(Mutant(path, lo + 1, "move", "\n".join(block), "\n".join(after), note))
    return out


def indent(line):
    return len(line) - len(line.lstrip())


def mutants_of(path, text):
    lines = text.split("\n")
    out = []
    for no, line in enumerate(lines, 1):
        if not is_code(line) or skipped(path, line):
            continue
        out += token_mutants(path, no, line, REL, "rel")
        out += token_mutants(path, no, line, LOGIC, "logic")
        out += token_mutants(path, no, line, ARITH, "arith")
        out += const_mutants(path, no, line)
        out += args_mutants(path, no, line)
        out += xy_mutants(path, no, line)
        out += loop_mutants(path, no, line)
    if path.endswith(".cpp"):
        out += block_mutants(path, lines)
    if path.endswith("tick.cpp"):
        out += phase_mutants(path, lines)
    return out


def all_mutants():
    out = []
    for target in TARGETS:
        for f in sorted((ROOT / target).iterdir()):
            if f.suffix in (".cpp", ".h"):
                rel = str(f.relative_to(ROOT))
                out += mutants_of(rel, f.read_text())
    return out


def apply(text, m):
    """The file's text with the mutant applied, or None if it no longer fits."""
    lines = text.split("\n")
    n = m.before.count("\n") + 1
    start = m.line - 1
    if "\n".join(lines[start:start + n]) != m.before:
        return None
    new = m.after.split("\n") if m.after != "" else []
    return "\n".join(lines[:start] + new + lines[start + n:])


# ------------------------------------------------------------ building and testing

class Worker:
    def __init__(self, k, jobs, soak):
        self.src = WORK / f"src-{k}"
        self.build = WORK / f"build-{k}"
        self.jobs = jobs
        self.soak = soak
        self.pending = None  # (path, original text) while a mutant is applied

    def prepare(self):
        # A fresh copy and a fresh build: objects left from an earlier run may
        # have been built from a mutant, and copied sources keep no older
        # times that could make them look current.
        for d in (self.src, self.build):
            if d.exists():
                shutil.rmtree(d)
        for part in COPIED:
            s = ROOT / part
            d = self.src / part
            d.parent.mkdir(parents=True, exist_ok=True)
            if s.is_dir():
                shutil.copytree(s, d, copy_function=shutil.copyfile)
            elif s.exists():
                shutil.copyfile(s, d)
        run(["cmake", "-S", str(self.src), "-B", str(self.build), "-G", "Ninja",
             # -O1: builds half as long as a release build, tests as fast.
             "-DCMAKE_BUILD_TYPE=", "-DCMAKE_CXX_FLAGS=-O1", "-DNUPORO_PARTS=CORE"], BUILD_TIMEOUT)

    def build_and_test(self):
        built = run(["cmake", "--build", str(self.build), "-j", str(self.jobs)], BUILD_TIMEOUT)
        if built != 0:
            return "no build"
        cmd = ["ctest", "--test-dir", str(self.build), "-L", "core|gfx", "-j", str(self.jobs),
               "--stop-on-failure", "--timeout", str(TEST_TIMEOUT)]
        if not self.soak:
            cmd += ["-E", "soak"]
        return "survived" if run(cmd, TEST_TIMEOUT * 4) == 0 else "killed"

    def restore(self):
        if self.pending:
            path, text = self.pending
            path.write_text(text)
            self.pending = None

    def try_mutant(self, m):
        path = self.src / m.path
        original = path.read_text()
        mutated = apply(original, m)
        if mutated is None:
            return "stale"
        self.pending = (path, original)
        try:
            path.write_text(mutated)
            return self.build_and_test()
        finally:
            self.restore()


def run(cmd, timeout):
    try:
        return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return 124


def show(m):
    if m.note:
        return f"{m.where()}  {m.op}: {m.note}"
    before = " / ".join(s.strip() for s in m.before.split("\n"))
    after = " / ".join(s.strip() for s in m.after.split("\n")) if m.after else "(left out)"
    return f"{m.where()}  {m.op}: {before}  ->  {after}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--workers", type=int, default=2, help="mutants built side by side (default 2)")
    ap.add_argument("--jobs", type=int, default=2, help="build and test jobs per worker (default 2)")
    ap.add_argument("--only", help="only mutants whose place or operator matches this regex")
    ap.add_argument("--survivors", action="store_true",
                    help="only the survivors of the last report (after new tests)")
    ap.add_argument("--list", action="store_true", help="list the mutants and stop")
    ap.add_argument("--soak", action="store_true", help="run the soak test as well")
    args = ap.parse_args()

    mutants = all_mutants()
    if args.only:
        rx = re.compile(args.only)
        mutants = [m for m in mutants if rx.search(m.where()) or rx.search(m.op)]
    if args.survivors:
        report = WORK / "report.txt"
        if not report.exists():
            print(f"mutate: {report}: no report of an earlier run", file=sys.stderr)
            return 1
        text = report.read_text().split("\nSurvivors:\n", 1)[-1].split("\n\n", 1)[0]
        wanted = set(text.split("\n"))
        mutants = [m for m in mutants if show(m) in wanted]
    if args.list:
        try:
            for m in mutants:
                print(show(m))
            print(f"{len(mutants)} mutants")
        except BrokenPipeError:
            pass
        return 0

    WORK.mkdir(parents=True, exist_ok=True)
    workers = [Worker(k, args.jobs, args.soak) for k in range(max(1, args.workers))]

    def stop(signum, _frame):
        for w in workers:
            w.restore()
        print(f"\nmutate: stopped by signal {signum}; the scratch copies are restored", file=sys.stderr)
        os._exit(130)

    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGTERM, stop)

    print(f"mutate: {len(mutants)} mutants, {len(workers)} workers; preparing the scratch builds")
    for w in workers:
        w.prepare()
        if w.build_and_test() != "survived":
            print(f"mutate: the unmutated core does not build or pass its tests in {w.build}",
                  file=sys.stderr)
            return 1

    free = list(workers)
    lock = threading.Lock()
    results = {}
    started = time.monotonic()

    def job(i, m):
        with lock:
            w = free.pop()
        try:
            outcome = w.try_mutant(m)
        finally:
            with lock:
                free.append(w)
        with lock:
            results[i] = outcome
            done = len(results)
            if outcome == "survived":
                print(f"  survived  {show(m)}", flush=True)
            if done % 25 == 0:
                print(f"mutate: {done}/{len(mutants)} after {time.monotonic() - started:.0f} s", flush=True)

    with ThreadPoolExecutor(max_workers=len(workers)) as pool:
        for f in [pool.submit(job, i, m) for i, m in enumerate(mutants)]:
            f.result()

    counts = {}
    for outcome in results.values():
        counts[outcome] = counts.get(outcome, 0) + 1
    survivors = [mutants[i] for i in sorted(results) if results[i] == "survived"]
    lines = [f"{len(mutants)} mutants: {counts.get('killed', 0)} killed, {len(survivors)} survived, "
             f"{counts.get('no build', 0)} did not build, {counts.get('stale', 0)} stale",
             f"in {time.monotonic() - started:.0f} s", "", "Survivors:"]
    lines += [show(m) for m in survivors] or ["none"]
    by_op = {}
    for i, m in enumerate(mutants):
        by_op.setdefault(m.op, [0, 0])
        by_op[m.op][0] += 1
        by_op[m.op][1] += results.get(i) == "survived"
    lines += ["", "By operator (mutants, survivors):"]
    lines += [f"  {op:6} {n:4} {s:4}" for op, (n, s) in sorted(by_op.items())]
    report = "\n".join(lines) + "\n"
    (WORK / "report.txt").write_text(report)
    print()
    print(report, end="")
    print(f"mutate: report in {WORK / 'report.txt'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
