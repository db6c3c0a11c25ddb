"""What a source check reads of C++ with the compiler's own parser (libclang): each body of a
function or lambda, the class it belongs to, its parameters and locals by their types, and each
class's members and bases, as plain data keyed by file and by where the text of the file (without
its comments and literals, as cpp_text gives it) has the body's opening brace.

A file is read in the translation unit the build compiles it in (its compile commands), or where
the build gives none, with default flags: C++20 and the folder read on the include path. The
translation units that share one precompiled header of the build (CMake's `-include
…/cmake_pch.hxx`) share one the parser makes of it, so that Qt's headers are read once for them
and not once for each file.

What the parser read of a file is kept in a folder (the build's) under a key made of the file's
text, its flags and this reader's own text, with the files it included and the hash of each: a
later run reads again only a file whose text, flags or any included file changed.
"""
import concurrent.futures
import ctypes
import hashlib
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

CLANG_VERSION = 14  # the bindings' and the compiler's, which reads the precompiled headers
try:
    import clang.cindex as cindex
except ImportError:  # Debian's bindings (python3-clang-14), for an interpreter of its own
    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        import clang.cindex as cindex
    except ImportError:
        cindex = None

if cindex is not None:
    K = cindex.CursorKind
    T = cindex.TypeKind
    FUNCTIONS = {K.FUNCTION_DECL, K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR, K.CONVERSION_FUNCTION,
                 K.FUNCTION_TEMPLATE}
    CLASSES = {K.CLASS_DECL, K.STRUCT_DECL, K.CLASS_TEMPLATE}
    CHARACTERS = {T.CHAR_S, T.CHAR_U, T.SCHAR, T.UCHAR, T.WCHAR, T.CHAR16, T.CHAR32}
    # Types whose move is a copy: a co_return of a member of one takes nothing from it.
    SCALARS = CHARACTERS | {T.BOOL, T.SHORT, T.USHORT, T.INT, T.UINT, T.LONG, T.ULONG, T.LONGLONG,
                            T.ULONGLONG, T.FLOAT, T.DOUBLE, T.LONGDOUBLE, T.INT128, T.UINT128, T.ENUM}
# Whether a place is in the unit's own file, which the bindings do not name (set once the library
# is loaded).
FROM_MAIN_FILE = None
# The flags of a file the build gives none for (the folders read go on the include path too).
DEFAULT_FLAGS = ["-x", "c++", "-std=c++20"]
# Headers of Qt and QCoro where the system keeps them, for a folder the build gives no flags for.
SYSTEM_HEADERS = ["/usr/include/x86_64-linux-gnu/qt6", "/usr/include/x86_64-linux-gnu/qt6/QtCore",
                  "/usr/include/x86_64-linux-gnu/qt6/QtGui", "/usr/include/x86_64-linux-gnu/qt6/QtWidgets",
                  "/usr/include/qcoro6", "/usr/include/qcoro6/qcoro", "/usr/include/qcoro6/QCoro"]
# What a key of kept facts is made of besides the file: this reader's own text, so that a change of
# what it reads reads every file again.
READER = hashlib.sha256(pathlib.Path(__file__).read_bytes()).hexdigest()


def unavailable():
    """What is missing for the parser to run, as the end of a sentence, or None: the bindings or
    the library they load."""
    global FROM_MAIN_FILE
    if cindex is None:
        return "the parser's Python bindings (python3-clang-%d) are missing" % CLANG_VERSION
    if FROM_MAIN_FILE is None:
        try:
            function = cindex.conf.lib.clang_Location_isFromMainFile
        except cindex.LibclangError:
            return "the parser's library (libclang1-%d) is missing" % CLANG_VERSION
        function.argtypes = [cindex.SourceLocation]
        function.restype = ctypes.c_int
        FROM_MAIN_FILE = function
    return None


def compile_flags(entry):
    """The parser's flags of a compile command: the compiler, its output, its input and the
    build's precompiled header left out (the header that made it is returned apart)."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    flags, header, skip = [], None, None
    for word in words[1:]:
        if skip:
            if skip == "-include" and word.endswith("cmake_pch.hxx"):
                header = word
            elif skip == "-include":
                flags += ["-include", word]
            skip = None
        elif word in ("-o", "-c", "-include", "-MF", "-MT", "-MQ"):
            skip = word
        elif word == entry["file"] or word.startswith(("-W", "-fdiagnostics")) or word in ("-MD", "-MMD"):
            continue  # warnings, which the parser is told to give none of, and the build's dependencies
        else:
            flags.append(word)
    return flags, header


def plan(files, roots, database):
    """Each file to parse with its flags and the build's precompiled header it shares, if any."""
    by_file = {}
    if database:
        for entry in json.loads(pathlib.Path(database).read_text(encoding="utf-8")):
            path = str(pathlib.Path(entry.get("directory", "."), entry["file"]).resolve())
            by_file.setdefault(path, entry)
    work = []
    for path in files:
        resolved = str(pathlib.Path(path).resolve())
        entry = by_file.get(resolved)
        if entry is None and resolved.endswith(".h") and by_file:
            entry = includer(resolved, by_file)
        if entry is not None:
            flags, header = compile_flags(entry)
            if resolved.endswith(".h"):
                flags = ["-x", "c++-header"] + flags
            work.append((path, flags, header, str(pathlib.Path(entry.get("directory", ".")).resolve())))
        else:
            flags = DEFAULT_FLAGS + ["-I" + root for root in roots] + \
                ["-isystem" + d for d in SYSTEM_HEADERS if os.path.isdir(d)]
            work.append((path, flags, None, os.getcwd()))
    return work


def includer(header, by_file):
    """The compile command a header is read with: its own source file's, else that of a file the
    build compiles that includes it, else one beside it."""
    stem = os.path.splitext(header)[0]
    for suffix in (".cpp", ".cc", ".cxx"):
        if stem + suffix in by_file:
            return by_file[stem + suffix]
    name = os.path.basename(header)
    for path, entry in sorted(by_file.items()):
        try:
            text = pathlib.Path(path).read_text(encoding="utf-8")
        except OSError:
            continue
        if re.search(r'#\s*include\s*["<]([^">]*/)?%s[">]' % re.escape(name), text):
            return entry
    folder = os.path.dirname(header)
    return next((e for p, e in sorted(by_file.items()) if os.path.dirname(p) == folder), None)


def make_precompiled(header, flags, folder, out):
    """The build's precompiled header made again by the parser's own compiler (one libclang saves
    from a header's unit is refused by the units that read it, in this version), with the files it
    read (what a unit that starts from it reads too, which the parser does not list for the unit),
    or None."""
    compiler = shutil.which("clang++-%s" % CLANG_VERSION) or shutil.which("clang++")
    command = [compiler] + [f for f in flags if f not in ("-x", "c++", "c++-header")] + \
        ["-Wno-everything", "-x", "c++-header", header, "-o", out, "-MD", "-MF", out + ".d"]
    done = subprocess.run(command, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if done.returncode != 0:
        return None
    listed = pathlib.Path(out + ".d").read_text(encoding="utf-8").replace("\\\n", " ").partition(":")[2]
    return out, [os.path.realpath(os.path.join(folder, name)) for name in listed.split()]


class Kept:
    """The facts of files read before, in a folder: each under the hash of the file's path and
    text, its flags, the header it starts from and this reader, with every file it included and
    that file's hash, so that a change to any of them reads the file again. The hash of an
    included file is kept with its size and time, and taken again only when they change."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.sums_file = self.folder / "included.json"
        self.index_file = self.folder / "index.json"
        self.sums = self.load(self.sums_file)
        self.index = self.load(self.index_file)
        self.changed = False

    @staticmethod
    def load(path):
        try:
            return json.loads(path.read_text(encoding="utf-8"))
        except (OSError, ValueError):
            return {}

    def sum_of(self, path):
        """The hash of a file's text, or None where it is gone."""
        try:
            status = os.stat(path)
        except OSError:
            return None
        known = self.sums.get(path)
        if known and known[0] == status.st_mtime_ns and known[1] == status.st_size:
            return known[2]
        try:
            digest = hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()
        except OSError:
            return None
        self.sums[path] = [status.st_mtime_ns, status.st_size, digest]
        self.changed = True
        return digest

    def key(self, absolute, flags, header, folder):
        parts = [READER, absolute, self.sum_of(absolute) or "", folder, "\0".join(flags)]
        if header:
            parts += [header, self.sum_of(header) or ""]
        return hashlib.sha256("\n".join(parts).encode("utf-8")).hexdigest()

    def entry(self, key):
        return self.folder / key[:2] / (key + ".json")

    def get(self, key):
        """The facts kept under a key, while every file they were read from is as it was."""
        kept = self.load(self.entry(key))
        if not kept or any(self.sum_of(path) != digest for path, digest in kept.get("included", [])):
            return None
        return kept["facts"]

    def put(self, absolute, key, included, facts):
        sums = [[path, self.sum_of(path)] for path in sorted(set(included))]
        if any(digest is None for _, digest in sums):
            return  # a file the unit read is gone already: nothing to keep it by
        target = self.entry(key)
        target.parent.mkdir(exist_ok=True)
        write_whole(target, json.dumps({"included": sums, "facts": facts}))
        previous = self.index.get(absolute)
        if previous and previous != key:
            try:
                self.entry(previous).unlink()  # the file's facts of before: one entry a file
            except OSError:
                pass
        self.index[absolute] = key
        self.changed = True

    def save(self):
        if self.changed:
            write_whole(self.sums_file, json.dumps(self.sums))
            write_whole(self.index_file, json.dumps(self.index))


def write_whole(path, text):
    """Writes a file whole or not at all, so that a run stopped halfway or another run at the same
    time never reads half of it."""
    handle, temporary = tempfile.mkstemp(dir=str(path.parent), prefix=".writing-")
    with os.fdopen(handle, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(temporary, path)


def read_all(files, roots, database, workers=None, kept=None):
    """The facts of each file (see read_file), parsed in parallel processes; with `kept` (a
    folder), those of a file read before and unchanged are taken from there."""
    work = plan(files, roots, database)
    workers = workers or len(os.sched_getaffinity(0)) or 1
    store = Kept(kept) if kept else None
    facts = {}
    keys = {}
    if store:
        left = []
        for item in work:
            path, flags, header, folder = item
            absolute = str(pathlib.Path(path).resolve())
            keys[path] = store.key(absolute, flags, header, folder)
            found = store.get(keys[path])
            if found is None:
                left.append(item)
            else:
                facts[path] = found
        work = left
    if work:
        # One file is read in this process: starting others would take longer than reading it.
        workers = min(workers, len(work))
        with tempfile.TemporaryDirectory(prefix="velmora-parse-") as scratch, \
                (concurrent.futures.ProcessPoolExecutor(max_workers=workers) if workers > 1 else Inline()) as pool:
            for path, found, included in parse_all(work, roots, pool, scratch):
                facts[path] = found
                if store and not found["errors"]:
                    store.put(str(pathlib.Path(path).resolve()), keys[path], included, found)
    if store:
        store.save()
    return facts


class Inline:
    """Runs each job where it is submitted, as an executor of one process does in another."""

    def __enter__(self):
        return self

    def __exit__(self, *_):
        return False

    def submit(self, function, *args):
        done = concurrent.futures.Future()
        here = os.getcwd()
        try:
            done.set_result(function(*args))
        finally:
            os.chdir(here)  # read_file reads from the folder of its compile command
        return done


def parse_all(work, roots, pool, scratch):
    """Each file of the work parsed: its path, its facts and the files the parser read for it."""
    groups = {}
    for path, flags, header, folder in work:
        if header:
            groups.setdefault((header, tuple(flags)), []).append(path)
    made = {}
    pending = {}
    for n, ((header, flags), members) in enumerate(sorted(groups.items())):
        if len(members) > 1:
            out = os.path.join(scratch, "shared-%d.pch" % n)
            folder = next(w[3] for w in work if w[2] == header and tuple(w[1]) == flags)
            pending[(header, flags)] = pool.submit(make_precompiled, header, list(flags), folder, out)
    for key, future in pending.items():
        if future.result():
            made[key] = future.result()
    jobs = []
    absolute_roots = [str(pathlib.Path(root).resolve()) for root in roots]
    for path, flags, header, folder in work:
        args = list(flags)
        if header and (header, tuple(flags)) in made:
            args += ["-include-pch", made[(header, tuple(flags))][0]]
        elif header:
            # A copy of the header's text: the compiler looks beside a header it is told to
            # include for a precompiled one, and beside the build's lies the build's own
            # compiler's, which this parser cannot load.
            copy = os.path.join(scratch, "alone-%d-%s" % (len(jobs), os.path.basename(header)))
            shutil.copyfile(header, copy)
            args += ["-include", copy]
        precompiled = made.get((header, tuple(flags)), (None, []))[1]
        jobs.append((header, precompiled, pool.submit(read_file, path, str(pathlib.Path(path).resolve()), args,
                                                      folder, absolute_roots)))
    for header, precompiled, job in jobs:
        path, found, included = job.result()
        # What came through the scratch folder (the precompiled header, the header's copy) came
        # from the build's header, and what it read.
        included = [name for name in included if not name.startswith(scratch)] + precompiled
        if header:
            included.append(header)
        yield path, found, included


def read_file(path, absolute, args, folder, roots):
    """What the parser reads of one file: its errors, its bodies and its classes (those of the
    files under the roots that it includes too, for the classes), and the files it read."""
    unavailable()
    os.chdir(folder)
    index = cindex.Index.create()
    try:
        unit = index.parse(absolute, args=args + ["-Wno-everything"])
    except cindex.TranslationUnitLoadError:
        return path, {"errors": ["the parser could not read it"], "bodies": {}, "classes": {}}, []
    errors = ["%s: %s" % (place(d.location, absolute), d.spelling) for d in unit.diagnostics
              if d.severity >= cindex.Diagnostic.Error]
    reader = Reader(absolute, roots)
    reader.walk(unit.cursor, None, None)
    included = sorted({os.path.realpath(i.include.name) for i in unit.get_includes()} | {absolute})
    bodies = {"%d:%d" % where: body for where, body in reader.bodies.items()}
    return path, {"errors": errors, "bodies": bodies, "classes": reader.classes}, included


def place(location, absolute):
    """Where a diagnostic is: its line in the unit's own file, else the file it is in and its line
    there (a header the file includes)."""
    if location.file is None or os.path.realpath(location.file.name) == os.path.realpath(absolute):
        return "%d" % location.line
    return " %s:%d" % (location.file.name, location.line)


def record_name(kind):
    declaration = kind.get_canonical().get_declaration()
    return declaration.spelling if declaration.kind != K.NO_DECL_FOUND else ""


def derives_from(declaration, name, seen=None):
    seen = seen or set()
    if declaration is None or declaration.kind == K.NO_DECL_FOUND or declaration.hash in seen:
        return False
    seen.add(declaration.hash)
    if declaration.spelling == name:
        return True
    definition = declaration.get_definition() or declaration
    for child in definition.get_children():
        if child.kind == K.CXX_BASE_SPECIFIER:
            base = child.type.get_canonical().get_declaration()
            if derives_from(base, name, seen):
                return True
    return False


def kind_of(kind):
    """What a parameter's or a local's type holds: "pointer", "reference", "const reference" (with
    the class it refers to), "guard", or a value (with its class)."""
    canonical = kind.get_canonical()
    if canonical.kind == T.POINTER:
        pointee = canonical.get_pointee()
        return ("value", "") if pointee.kind in CHARACTERS else ("pointer", record_name(pointee))
    if canonical.kind == T.LVALUEREFERENCE:
        pointee = canonical.get_pointee()
        return ("const reference" if pointee.is_const_qualified() else "reference", record_name(pointee))
    if canonical.kind == T.RVALUEREFERENCE:
        return "value", ""
    spelled = kind.spelling
    name = record_name(kind)
    if name == "QPointer" or spelled.replace("const ", "").startswith(("QPointer", "LifetimeGuard::Watch")) or \
            (name == "Watch" and "LifetimeGuard" in canonical.spelling):
        return "guard", name
    return "value", name


class Reader:
    """Walks one unit: the classes of every file under the roots, and in the unit's own file the
    bodies and declarations that may hold a coroutine. A statement whose text names no co_await
    or co_return is not walked into (it holds no coroutine, and a local it declares is out of
    scope before any wait), which keeps the walk to a small part of the tree."""

    def __init__(self, path, roots):
        self.path = path
        self.roots = roots
        self.bodies = {}  # (line, column in bytes) of the body's brace -> what the body is
        self.classes = {}
        with open(path, "rb") as source:
            self.bytes = source.read()
        self.files = {}

    def under_roots(self, cursor):
        where = cursor.location.file
        if where is None:
            return False
        name = where.name
        if name not in self.files:
            self.files[name] = any(os.path.abspath(name).startswith(root) for root in self.roots)
        return self.files[name]

    def in_file(self, cursor):
        return bool(FROM_MAIN_FILE(cursor.location))

    def may_hold_coroutine(self, cursor):
        extent = cursor.extent
        text = self.bytes[extent.start.offset:extent.end.offset]
        return b"co_await" in text or b"co_return" in text

    def walk(self, cursor, body, owner):
        """`body` is the innermost body read around the cursor, `owner` the innermost class
        whose text holds it."""
        for child in cursor.get_children():
            kind = child.kind
            if not self.in_file(child):
                # An included file: only its classes, when it is one of the roots'.
                if kind in CLASSES and child.is_definition() and self.under_roots(child):
                    self.read_class(child)
                    self.walk_classes(child)
                elif kind == K.NAMESPACE and self.under_roots(child):
                    self.walk(child, None, None)
                continue
            if kind in CLASSES and child.is_definition():
                self.read_class(child)
                self.walk(child, body, child.spelling)
            elif kind == K.NAMESPACE:
                self.walk(child, body, owner)
            elif kind in FUNCTIONS or kind == K.LAMBDA_EXPR:
                if self.may_hold_coroutine(child):
                    found = self.read_body(child, body, owner)
                    self.walk(child, found or body, owner)
            elif kind == K.VAR_DECL:
                if body is not None:
                    self.read_local(child, body)
                if self.may_hold_coroutine(child):
                    self.walk(child, body, owner)
            elif kind == K.UNEXPOSED_DECL and child.spelling.startswith("["):
                if body is not None:
                    self.read_bindings(child, body)
                if self.may_hold_coroutine(child):
                    self.walk(child, body, owner)
            elif kind == K.DECL_STMT or self.may_hold_coroutine(child):
                self.walk(child, body, owner)

    def walk_classes(self, cursor):
        for child in cursor.get_children():
            if child.kind in CLASSES and child.is_definition():
                self.read_class(child)
                self.walk_classes(child)

    def brace(self, cursor):
        """A body's block: the function's, or in a coroutine the block its CoroutineBodyStmt (an
        unexposed statement to libclang) holds beside the promise and its suspensions."""
        for child in cursor.get_children():
            if child.kind == K.COMPOUND_STMT:
                return child
            if child.kind == K.UNEXPOSED_STMT:
                blocks = [c for c in child.get_children() if c.kind == K.COMPOUND_STMT]
                return min(blocks, key=lambda c: c.extent.start.offset) if blocks else None
        return None

    def read_body(self, cursor, around, owner):
        """A function's or a lambda's body: a function belongs to the class it is a member of, a
        lambda to the class of the body around it, or without one (a default member
        initializer) to the class whose text holds it."""
        block = self.brace(cursor)
        if block is None or not self.in_file(block):
            return None
        where = (block.extent.start.line, block.extent.start.column)
        if cursor.kind == K.LAMBDA_EXPR:
            owner = self.bodies[around]["class"] if around is not None else owner
        else:
            parent = cursor.semantic_parent
            owner = parent.spelling if parent is not None and parent.kind in CLASSES else None
        params = []
        for child in cursor.get_children():
            if child.kind == K.PARM_DECL and child.spelling:
                what, of = kind_of(child.type)
                qobject = derives_from(child.type.get_canonical().get_pointee().get_declaration(), "QObject") \
                    if what in ("pointer", "reference", "const reference") else False
                params.append((child.spelling, what, of, qobject))
        self.bodies[where] = {
            "kind": "lambda" if cursor.kind == K.LAMBDA_EXPR else "function",
            "name": cursor.spelling,
            "class": owner,
            "static": cursor.kind == K.CXX_METHOD and cursor.is_static_method(),
            "const": cursor.kind == K.CXX_METHOD and cursor.is_const_method(),
            "params": params,
            "locals": [],
        }
        return where

    def read_local(self, cursor, body):
        what, of = kind_of(cursor.type)
        if what == "value" or cursor.storage_class == cindex.StorageClass.STATIC:
            return
        self.bodies[body]["locals"].append(self.local(cursor.spelling, what, cursor, cursor))

    def read_bindings(self, cursor, body):
        """A structured binding: each name a reference into what it decomposes when the whole is
        one (`auto &[text, caption] = m_row;`), else a copy, which holds what its own type holds."""
        whole, _ = kind_of(cursor.type)
        for child in cursor.get_children():
            if child.kind != K.UNEXPOSED_DECL or not child.spelling:
                continue
            what = whole if whole in ("reference", "const reference") else kind_of(child.type)[0]
            if what != "value":
                self.bodies[body]["locals"].append(self.local(child.spelling, what, child, cursor))

    @staticmethod
    def local(name, what, declared, whole):
        """A local pointer, reference or guard: its name, what it holds, where its name is, where
        its declaration ends and where its initialiser starts, if it has one."""
        init = [c for c in whole.get_children() if c.kind.is_expression() or c.kind == K.UNEXPOSED_EXPR]
        start = init[-1].extent.start if init else None
        return {"name": name, "what": what, "at": [declared.location.line, declared.location.column],
                "end": [whole.extent.end.line, whole.extent.end.column],
                "init": [start.line, start.column] if start else None}

    def read_class(self, cursor):
        members, statics, pointers, scalars, bases = set(), set(), set(), set(), set()
        for child in cursor.get_children():
            if child.kind == K.FIELD_DECL:
                members.add(child.spelling)
                canonical = child.type.get_canonical()
                if canonical.kind == T.POINTER:
                    pointers.add(child.spelling)
                elif canonical.kind in SCALARS:
                    scalars.add(child.spelling)
            elif child.kind == K.VAR_DECL:
                statics.add(child.spelling)
            elif child.kind in (K.CXX_METHOD, K.FUNCTION_TEMPLATE):
                (statics if child.is_static_method() else members).add(child.spelling)
            elif child.kind == K.CXX_BASE_SPECIFIER:
                base = child.type.get_canonical().get_declaration()
                bases.add(base.spelling or child.spelling.split("<")[0].split("::")[-1])
        self.classes[cursor.spelling] = {"members": sorted(members), "statics": sorted(statics),
                                         "pointers": sorted(pointers), "scalars": sorted(scalars),
                                         "bases": sorted(bases)}
