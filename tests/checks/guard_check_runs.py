#!/usr/bin/env python3
"""The guard check's first run and its later ones.

Where the compiler's parser or the build's compile commands are missing, the check says so in one
sentence that names scripts/setup, and exits 2 without a traceback: the bindings hidden from the
interpreter, the library the bindings load pointed elsewhere, and a folder without compile
commands.

What the parser read of a file is kept beside the compile commands: a second run reads no file
again (the kept facts of each stay as the first run wrote them), a change to a header the file
includes reads it again and answers by the header as it is now, and so does a change to the
file's flags.
"""
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE.parent.parent / "scripts" / "check-coroutine-guards"
INCLUDE = HERE / "coroutine-guards" / "include"

# What each missing piece is made to look like, as Python run before the check (the bindings
# hidden from the import system, the library looked for where none is), and the sentence's start.
MISSING = [
    ("the bindings", "import sys; sys.modules['clang'] = None; sys.modules['clang.cindex'] = None",
     "check-coroutine-guards reads C++ with the compiler's parser, and the parser's Python bindings "),
    ("the library", "import sys; sys.path.append('/usr/lib/python3/dist-packages'); import clang.cindex; "
                    "clang.cindex.Config.set_library_file('/nowhere/libclang-14.so')",
     "check-coroutine-guards reads C++ with the compiler's parser, and the parser's library "),
    ("the compile commands", "",
     "check-coroutine-guards reads each file as the build compiles it, and the build's compile commands "),
]

VIEW_H = """#pragma once
#include <QCoroTask>
#include <QLabel>

QCoro::Task<QString> fetchTitle();
void record(QLabel *);
void record(const QString &);
using Handle = %s;
"""

VIEW_CPP = """#include "view.h"

QCoro::Task<> show(Handle label)
{
    co_await fetchTitle();
    record(label);
}
"""


def run_check(folder, prelude=""):
    command = [sys.executable, "-c", prelude + "\nimport runpy, sys; sys.argv = sys.argv[1:]; "
               "sys.path.insert(0, %r); runpy.run_path(sys.argv[0], run_name='__main__')" % str(CHECK.parent),
               str(CHECK), str(folder)]
    return subprocess.run(command, capture_output=True, text=True, timeout=600)


def write_commands(folder, extra=()):
    (folder / "compile_commands.json").write_text(json.dumps([
        {"directory": str(folder), "file": "view.cpp",
         "arguments": ["c++", "-std=c++20", "-I" + str(folder), "-isystem", str(INCLUDE)] + list(extra) +
                      ["-c", "view.cpp", "-o", "view.o"]}]))


def kept_entries(folder):
    """Each kept file of facts, by its name, with its inode: a file written again is a new one."""
    kept = folder / "coroutine-guards-facts"
    return {p.name: p.stat().st_ino for p in kept.glob("*/*.json")}


def main():
    problems = []
    with tempfile.TemporaryDirectory(prefix="velmora-guard-runs-") as scratch:
        folder = pathlib.Path(scratch)
        (folder / "view.h").write_text(VIEW_H % "QLabel *")
        (folder / "view.cpp").write_text(VIEW_CPP)
        for what, prelude, sentence in MISSING:
            if what != "the compile commands":
                write_commands(folder)
            done = run_check(folder, prelude)
            printed = (done.stdout + done.stderr).strip()
            if done.returncode != 2 or "\n" in printed or not printed.startswith(sentence) or \
                    "scripts/setup" not in printed or "Traceback" in printed:
                problems.append("without %s the check exited with %d and printed:\n%s\nwhere it says in one "
                                "sentence naming scripts/setup, starting %r, and exits 2" %
                                (what, done.returncode, printed, sentence))
            (folder / "compile_commands.json").unlink(missing_ok=True)
            shutil.rmtree(folder / "coroutine-guards-facts", ignore_errors=True)

        # A pointer to a label, used after the wait with no guard of it.
        write_commands(folder)
        first = run_check(folder)
        entries = kept_entries(folder)
        second = run_check(folder)
        if first.returncode != 1 or "view.cpp:6: parameter `label` is used" not in first.stdout:
            problems.append("the first run answered %d:\n%s" % (first.returncode, first.stdout))
        if second.stdout != first.stdout or second.returncode != first.returncode:
            problems.append("the second run answered otherwise than the first:\n%s" % second.stdout)
        if not entries or kept_entries(folder) != entries:
            problems.append("the second run read the file again: the kept facts were %s, then %s" %
                            (entries, kept_entries(folder)))
        # The header makes the parameter a text, which the frame owns.
        (folder / "view.h").write_text(VIEW_H % "QString")
        third = run_check(folder)
        if third.returncode != 0 or third.stdout or kept_entries(folder) == entries:
            problems.append("after its header changed, the file was not read again: the run answered %d:\n%s" %
                            (third.returncode, third.stdout))
        entries = kept_entries(folder)
        write_commands(folder, ["-DSHOWN=1"])
        fourth = run_check(folder)
        if fourth.stdout != third.stdout or kept_entries(folder) == entries:
            problems.append("after its flags changed, the file was not read again (or answered otherwise):\n%s" %
                            fourth.stdout)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("each missing piece said in one sentence; a second run read nothing again, a changed header "
          "and changed flags read the file again")
    return 0


if __name__ == "__main__":
    sys.exit(main())
