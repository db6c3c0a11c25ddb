#!/usr/bin/env python3
"""The case runner reads a case of the guard check as the check reads the tree, and fails one
whose files the parser cannot read, unless its name says that is what it is about.

A scratch tree holds the runner, the check and three cases of it: one that parses, and two alike
that do not (a name they never declare), each expecting the check's own refusal of such a file.
Only the one whose name speaks of the parser may pass; the other fails, named, with the file and
the parser's error.
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
SCRIPTS = HERE.parent.parent / "scripts"

PARSES = """#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchTitle();

QCoro::Task<> fill(QLabel *label)
{
    co_await fetchTitle();
    label->clear();
}
"""
PARSES_EXPECTED = ("view.cpp:9: parameter `label` is used after the co_await of line 8 with no guard of it checked "
                   "in between: it may be gone when the coroutine resumes\n")
UNDECLARED = """#include <QCoroTask>

QCoro::Task<> reload()
{
    co_await fetchRows();
}
"""
UNDECLARED_EXPECTED = ("view.cpp:5: use of undeclared identifier 'fetchRows' (the parser stops there, so the check "
                       "cannot read the file: mend it or its compile commands)\n")


def main():
    with tempfile.TemporaryDirectory(prefix="velmora-runner-parsed-") as scratch:
        root = pathlib.Path(scratch)
        (root / "tests" / "checks").mkdir(parents=True)
        shutil.copytree(SCRIPTS, root / "scripts", ignore=shutil.ignore_patterns("__pycache__"))
        shutil.copy(HERE / "run_check_cases.py", root / "tests" / "checks" / "run_check_cases.py")
        cases = root / "tests" / "checks" / "coroutine-guards"
        shutil.copytree(HERE / "coroutine-guards" / "include", cases / "include")
        for name, text, expected in (("refuses-a-widget-it-was-handed", PARSES, PARSES_EXPECTED),
                                     ("refuses-a-name-never-declared", UNDECLARED, UNDECLARED_EXPECTED),
                                     ("refuses-what-the-parser-cannot-read", UNDECLARED, UNDECLARED_EXPECTED)):
            (cases / name).mkdir()
            (cases / name / "view.cpp").write_text(text)
            (cases / name / "expected").write_text(expected)
        done = subprocess.run([sys.executable, str(root / "tests" / "checks" / "run_check_cases.py"),
                               "coroutine-guards"], capture_output=True, text=True, timeout=900)
        problems = []
        if done.returncode != 1:
            problems.append("the runner exited with %d, where a case that does not parse fails it (1)" %
                            done.returncode)
        if ("FAIL tests/checks/coroutine-guards/refuses-a-name-never-declared: view.cpp:5: use of undeclared "
                "identifier 'fetchRows' does not parse" not in done.stdout):
            problems.append("the runner did not fail the case that does not parse, with its file and error")
        for name in ("refuses-a-widget-it-was-handed", "refuses-what-the-parser-cannot-read"):
            if "ok   tests/checks/coroutine-guards/%s\n" % name not in done.stdout:
                problems.append("the runner did not answer %s as expected" % name)
        for problem in problems:
            print(problem)
        if problems:
            print("The runner printed:\n" + done.stdout + done.stderr)
            return 1
        print("the runner failed the case that does not parse and let through the one about the parser")
        return 0


if __name__ == "__main__":
    sys.exit(main())
