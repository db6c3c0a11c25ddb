#!/usr/bin/env python3
"""Runs one source check over its cases, so that a check that stops seeing fails the suite.

Each folder here is named after a check (scripts/check-<name>) and holds its cases, one folder
each: a case named refuses-… is a small input the check must refuse, one named passes-… an input
it must let through. A case holds the files the check reads, laid out as in the repository, and
`expected`: every line the check prints for it (on either stream), exactly. A line of `expected` that starts with
"~ " is matched as a shell pattern (for what differs between machines, such as a count of the
system's libraries). Where a check's folder has a `base`, every case starts from a copy of it and
its own files replace or add to those of the base, but for a file named X.append, whose lines are
added at the end of the base's X; the base alone must pass.

In what a check prints, "{case}" stands for the folder the case was copied to, and "{NAME}" for
an executable the build made for a case (--executable NAME=PATH).

A check that reads C++ with the compiler's parser reads its cases as it reads the tree: with
compile commands, the case's own (where "{include}" stands for the folder below) or else the
runner's, which compile each .cpp of the case with C++20, the case's folder on the include path
and the check's `include` folder, whose headers stand for the system's (Qt's, QCoro's), outside
the folder the check reads. Every C++ file of such a case the check reads must parse, unless the
case's name says that is what it is about (…-parser-…): a case the parser cannot read tests a
reader the tree never meets.

A check that runs past its bound on a case (a loop that no longer ends) is stopped with whatever
it started, and the case fails, named, so the rest of the cases and of the suite still run.

Usage: run_check_cases.py CHECK [--bound SECONDS] [--executable NAME=PATH]... [-- ARGUMENT...]
  --bound    how long the check may take on one case (default %d s).
  ARGUMENTs go to the check after the input (the access contract's connection, for one).
Exits 1 and says, for each case the check answers otherwise, what it printed.
"""
import concurrent.futures
import fnmatch
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile

# How long a check may take on one case: each takes well under a second, the access contract's a
# few with its database, so a check still running after this has stopped ending.
BOUND = 60
HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
SCRIPTS = ROOT / "scripts"

# How each check is run on a case's folder (the current folder when it runs).
COMMANDS = {
    "coroutine-guards": ["."],
    "coawait-temporaries": ["--except", "left_out", "."],
    "layers": ["src"],
    "style-sheets": ["src"],
    "colour-literals": ["src"],
    "registrations": ["."],
    "format": ["."],
    "access-contract": [".", "--prelude", "probe.sql"],
    "lock-steps": ["."],
    "executable-libraries": ["{executable}"],
    "patience": ["tests"],
}
# The checks that read C++ with the compiler's parser, each with what it says of a file the parser
# cannot read. Their cases, which take the processor more than the others', run side by side.
PARSED = {"coroutine-guards": "(the parser stops there"}
# What a case of a check gets from the repository besides its own files.
FROM_REPOSITORY = {
    "format": [".clang-format"],
    # The real records and SQL files, which the stand-in's catalogue holds, beside the case's own.
    "access-contract": ["src/backend/schema/structs", "local_backend/sql", "tests/local_backend/sql"],
}


def expand(text, names):
    for name, value in names.items():
        text = text.replace("{%s}" % name, value)
    return text


def matches(expected, printed):
    if len(expected) != len(printed):
        return False
    for want, got in zip(expected, printed):
        if want.startswith("~ "):
            if not fnmatch.fnmatchcase(got, want[2:]):
                return False
        elif want != got:
            return False
    return True


def run_bounded(command, folder, bound):
    """What the check printed and its exit status, or None for the status when it ran past the
    bound: then it is stopped with every process it started (its own process group)."""
    process = subprocess.Popen(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               start_new_session=True)
    try:
        printed, _ = process.communicate(timeout=bound)
        return printed, process.returncode
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        printed, _ = process.communicate()
        return printed, None


def compile_as_the_tree(folder, names):
    """Gives a case of a check that parses C++ its compile commands: its own, with the names
    expanded, else the runner's."""
    commands = folder / "compile_commands.json"
    if commands.exists():
        commands.write_text(expand(commands.read_text(encoding="utf-8"), names), encoding="utf-8")
        return
    commands.write_text(json.dumps([
        {"directory": str(folder), "file": str(path.relative_to(folder)),
         "arguments": ["c++", "-std=c++20", "-I" + str(folder), "-isystem", names["include"], "-c",
                       str(path.relative_to(folder)), "-o", str(path.relative_to(folder)) + ".o"]}
        for path in sorted(folder.rglob("*.cpp"))], indent=1), encoding="utf-8")


def run_case(check, case, base, executables, extra, bound):
    with tempfile.TemporaryDirectory(prefix="velmora-check-case-") as scratch:
        folder = pathlib.Path(scratch) / "case"
        folder.mkdir()
        if base:
            shutil.copytree(base, folder, dirs_exist_ok=True)
        for name in FROM_REPOSITORY.get(check, []):
            if (ROOT / name).is_dir():
                shutil.copytree(ROOT / name, folder / name)
            else:
                shutil.copy(ROOT / name, folder / name)
        shutil.copytree(case, folder, dirs_exist_ok=True)
        for added in sorted(folder.rglob("*.append")):
            target = added.with_suffix("")
            with target.open("a", encoding="utf-8") as out:
                out.write(added.read_text(encoding="utf-8"))
            added.unlink()
        names = dict(executables)
        names["case"] = str(folder)
        names["executable"] = executables.get(case.name, "")
        names["include"] = str(HERE / check / "include")
        if check in PARSED:
            compile_as_the_tree(folder, names)
        expected_file = folder / "expected"
        expected_text = expected_file.read_text(encoding="utf-8") if expected_file.exists() else ""
        if expected_file.exists():
            expected_file.unlink()
        command = [str(SCRIPTS / ("check-" + check))]
        command += [expand(argument, names) for argument in COMMANDS[check]] + extra
        output, status = run_bounded(command, folder, bound)
        if status is None:
            return ["the check ran past %g s and was stopped: it no longer ends on this case" % bound]
        printed = [line.rstrip() for line in output.splitlines()]
        marker = PARSED.get(check)
        unread = [line.split(marker)[0].rstrip(" (") for line in printed if marker and marker in line]
        if unread and "-parser-" not in case.name:
            return ["%s does not parse: a case is read as the tree is, so it declares what it names (the "
                    "stand-ins of the system's headers are in the check's include/, those of the sources' own "
                    "in its base/)" % line for line in unread]
        expected = [expand(line.rstrip(), names) for line in expected_text.splitlines()]
        refuses = case.name.startswith("refuses-")
        problems = []
        if status != (1 if refuses else 0):
            problems.append("the check exited with %d, where it must %s" %
                            (status, "refuse (1)" if refuses else "pass (0)"))
        if not matches(expected, printed):
            problems.append("the check printed:\n%s\nwhere the case expects:\n%s" %
                            ("\n".join("    " + line for line in printed) or "    (nothing)",
                             "\n".join("    " + line for line in expected) or "    (nothing)"))
        return problems


def main(argv):
    if not argv or argv[0] not in COMMANDS:
        print(__doc__ % BOUND)
        return 2
    check = argv[0]
    executables = {}
    extra = []
    bound = BOUND
    rest = argv[1:]
    while rest:
        if rest[0] == "--bound" and len(rest) > 1:
            bound = float(rest[1])
            rest = rest[2:]
        elif rest[0] == "--executable" and len(rest) > 1:
            name, _, path = rest[1].partition("=")
            executables[name] = path
            rest = rest[2:]
        elif rest[0] == "--":
            extra = rest[1:]
            break
        else:
            print(__doc__ % BOUND)
            return 2
    folder = HERE / check
    base = folder / "base" if (folder / "base").is_dir() else None
    cases = sorted(p for p in folder.iterdir() if p.is_dir() and p.name not in ("base", "include"))
    if base:
        cases.insert(0, base)
    failed = 0
    misnamed = [c for c in cases if c is not base and not c.name.startswith(("refuses-", "passes-"))]
    workers = len(os.sched_getaffinity(0)) if check in PARSED else 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        answers = {case: pool.submit(run_case, check, case, None if case is base else base, executables, extra,
                                     bound) for case in cases if case not in misnamed}
        for case in cases:
            if case in misnamed:
                print("%s: a case is named refuses-… or passes-…" % case.relative_to(ROOT))
                failed += 1
                continue
            problems = answers[case].result()
            if problems:
                failed += 1
                print("FAIL %s: %s" % (case.relative_to(ROOT), "\n".join(problems)), flush=True)
            else:
                print("ok   %s" % case.relative_to(ROOT), flush=True)
    kinds = sum(1 for c in cases if c.name.startswith("refuses-"))
    print("%d of %d cases of check-%s answered as expected (%d it must refuse)" %
          (len(cases) - failed, len(cases), check, kinds))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
