#!/usr/bin/env python3
"""The case runner stops a check that no longer ends on a case, names the case and goes on.

A scratch tree holds the runner and a check of the runner's list that loops for ever on one of
its two cases, after starting a process of its own: the runner must stop it at its bound, with
the process it started, fail that case by name and still answer the other.

The bound is the tests' patience (a minute), not a few seconds: the case that ends must end within
it too, and on a busy machine even starting Python may take seconds. How long the runner took is
printed, never judged: a stop that came too late shows as the runner not ending, or its process
still running.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
# The tests' patience (tests/support/patience.h), in seconds.
PATIENCE = 60

CHECK = """#!/usr/bin/env python3
import pathlib, subprocess, sys, time
if pathlib.Path("src/loops").exists():
    child = subprocess.Popen(["sleep", "600"])
    pathlib.Path(sys.argv[2]).write_text(str(child.pid))
    while True:
        time.sleep(0.1)
print("No colour literal in a screen.")
"""


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A child that ended but was not reaped yet is gone too.
    stat = pathlib.Path("/proc/%d/stat" % pid)
    return not stat.exists() or stat.read_text().split()[2] != "Z"


def main():
    with tempfile.TemporaryDirectory(prefix="velmora-runner-bound-") as scratch:
        root = pathlib.Path(scratch)
        (root / "scripts").mkdir()
        (root / "tests" / "checks").mkdir(parents=True)
        cases = root / "tests" / "checks" / "colour-literals"
        shutil.copy(HERE / "run_check_cases.py", root / "tests" / "checks" / "run_check_cases.py")
        check = root / "scripts" / "check-colour-literals"
        check.write_text(CHECK)
        check.chmod(0o755)
        for name, loops in (("passes-a-case-that-ends", False), ("passes-a-case-it-never-ends", True)):
            (cases / name / "src").mkdir(parents=True)
            (cases / name / "expected").write_text("No colour literal in a screen.\n")
            if loops:
                (cases / name / "src" / "loops").write_text("")
        pid_file = root / "child.pid"
        started = time.monotonic()
        done = subprocess.run([sys.executable, str(root / "tests" / "checks" / "run_check_cases.py"),
                               "colour-literals", "--bound", str(PATIENCE), "--", str(pid_file)],
                              capture_output=True, text=True, timeout=10 * PATIENCE)
        took = time.monotonic() - started
        problems = []
        if done.returncode != 1:
            problems.append("the runner exited with %d, where a case past its bound fails it (1)" % done.returncode)
        if ("FAIL tests/checks/colour-literals/passes-a-case-it-never-ends: the check ran past %d s and was "
                "stopped" % PATIENCE not in done.stdout):
            problems.append("the runner did not name the case that ran past its bound")
        if "ok   tests/checks/colour-literals/passes-a-case-that-ends" not in done.stdout:
            problems.append("the runner did not go on to the case that ends")
        if not pid_file.exists():
            problems.append("the looping case never ran")
        elif alive(int(pid_file.read_text())):
            os.kill(int(pid_file.read_text()), 9)
            problems.append("the process the stopped check started still runs")
        for problem in problems:
            print(problem)
        if problems:
            print("The runner printed:\n" + done.stdout + done.stderr)
            return 1
        print("the runner stopped the case past its bound in %.1f s, named it and answered the other" % took)
        return 0


if __name__ == "__main__":
    sys.exit(main())
