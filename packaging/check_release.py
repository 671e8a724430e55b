#!/usr/bin/env python3
"""check_release.py DIST VERSION DATE SOURCE_DIR STAGE_DIR BUILD_DIR

Reads the release back as a user's tools do (zipfile, tarfile): the member
list of every archive (the documented files, nothing stray, no build paths),
the help files (functions that say so where the module is missing),
Contents.m's version line, the license,
and that packing the same files again gives the same bytes. Also that the
shipped build files (the Octave package's Makefile, build_quorvane.m) take
each module's sources and the compile flags from the list the build itself
compiled with, on every target (compile_commands.json).
"""
import io
import json
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile

failures = []
passes = []


def check(ok, what):
    print(("PASS " if ok else "FAIL ") + what)
    (passes if ok else failures).append(what)


def comment_only(text):
    """True when a MATLAB parser finds nothing to run: every line blank or a
    % comment, and no block comment left open."""
    depth = 0
    for line in text.split("\n"):
        stripped = line.strip()
        if stripped == "%{":
            depth += 1
        elif stripped == "%}":
            depth -= 1
        elif stripped and not stripped.startswith("%") and depth == 0:
            return False
    return depth == 0


EXTENSIONS = {
    "maca64": ["mexmaca64"],
    "maci64": ["mexmaci64"],
    "win32": ["mexw32"],
    "win64": ["mexw64"],
    "glnxa64": ["mexa64"],
    "all": ["mexw32", "mexw64", "mexa64", "mexmaci64", "mexmaca64"],
}
FUNCTIONS = ["quorvane", "boot"]
MATLAB_ARCHIVES = {platform: ["%s.%s" % (f, ext) for f in FUNCTIONS for ext in exts]
                   for platform, exts in EXTENSIONS.items()}
# Every MATLAB archive carries the interval function (M code), its private
# folder and the demo.
M_FUNCTIONS = ["bootconf"]
PRIVATE = sorted("private/" + f for f in os.listdir(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "octave", "private"))
    if f.endswith(".m"))
EXTRA_MEMBERS = {platform: ["bootconf.m", "demo_bootstrap.m", "private/"] + PRIVATE
                 for platform in EXTENSIONS}


def check_matlab(dist, version, date, license_text):
    top = "quorvane-%s/" % version
    for platform, modules in MATLAB_ARCHIVES.items():
        name = "quorvane-%s-%s.zip" % (version, platform)
        path = os.path.join(dist, name)
        if not os.path.exists(path):
            check(False, name + " exists")
            continue
        with zipfile.ZipFile(path) as archive:
            check(archive.testzip() is None, name + ": every CRC matches")
            names = archive.namelist()
            expected = sorted([top] + [top + f for f in
                               modules + [f + ".m" for f in FUNCTIONS] +
                               EXTRA_MEMBERS.get(platform, []) +
                               ["Contents.m", "LICENSE", "README.txt"]])
            check(names == expected,
                  "%s: members %s" % (name, " ".join(n[len(top):] for n in names)))
            for info in archive.infolist():
                check(info.date_time[:3] == date, "%s: %s dated %s" %
                      (name, info.filename, "-".join(map(str, date))))
            for f in FUNCTIONS:
                text = archive.read(top + f + ".m").decode("utf-8")
                first, rest = text.split("\n", 1)
                check(first.startswith("function varargout = %s(varargin)" % f),
                      "%s: %s.m is a function (for where the module is missing)" % (name, f))
                check(rest.startswith("% " + f.upper() + " "),
                      "%s: %s.m has its H1 line under the function line" % (name, f))
                check("error('%s:noModule'" % f in text,
                      "%s: %s.m says that the module is missing" % (name, f))
                check("%   See also " in text and "%   Example" in text,
                      "%s: %s.m has its examples and See also line" % (name, f))
            contents = archive.read(top + "Contents.m").decode("utf-8")
            lines = contents.split("\n")
            check(comment_only(contents), name + ": Contents.m is comment only")
            check(lines[1].startswith("%% Version %s " % version),
                  name + ": Contents.m version line " + lines[1])
            listed = [l.split()[1] for l in lines if l.startswith("%   ")]
            check(listed == FUNCTIONS + M_FUNCTIONS,
                  name + ": Contents.m lists " + " ".join(listed))
            text = archive.read(top + "bootconf.m").decode("utf-8")
            check(text.startswith("function [ci, bootstat, info] = bootconf(") and
                  "\n% BOOTCONF " in text and "%!" not in text and
                  "%   See also " in text,
                  name + ": bootconf.m is the function with its help, without Octave's tests")
            check(archive.read(top + "LICENSE").decode("utf-8") == license_text,
                  name + ": LICENSE is the project's")


def check_all_platforms(dist, version):
    """The archive for every platform holds the very files of the others."""
    top = "quorvane-%s/" % version
    path = lambda platform: os.path.join(dist, "quorvane-%s-%s.zip" % (version, platform))
    if not os.path.exists(path("all")):
        return
    with zipfile.ZipFile(path("all")) as everything:
        for platform, modules in MATLAB_ARCHIVES.items():
            if platform == "all" or not os.path.exists(path(platform)):
                continue
            with zipfile.ZipFile(path(platform)) as one:
                for f in modules + ["quorvane.m", "boot.m", "bootconf.m", "LICENSE",
                                    "demo_bootstrap.m"] + PRIVATE:
                    check(everything.read(top + f) == one.read(top + f),
                          "all: %s is the %s archive's" % (f, platform))


def check_octave(dist, version, source_dir, license_text):
    top = "quorvane-%s/" % version
    name = "quorvane-%s.tar.gz" % version
    path = os.path.join(dist, name)
    if not os.path.exists(path):
        check(False, name + " exists")
        return
    with tarfile.open(path) as archive:
        members = archive.getmembers()
        names = [m.name + ("/" if m.isdir() else "") for m in members]
        check(all(n.startswith(top) for n in names), name + ": one top folder")
        check(all(m.uid == 0 and m.gid == 0 and m.uname == "" for m in members),
              name + ": no owners recorded")
        files = set(n[len(top):] for n in names if not n.endswith("/"))
        required = {"DESCRIPTION", "COPYING", "INDEX", "NEWS", "CITATION",
                    "build_quorvane.m", "inst/quorvane.m", "inst/boot.m",
                    "inst/bootconf.m", "inst/demo_bootstrap.m", "src/Makefile", "src/modules.mk",
                    "src/host/mex_api.h", "src/host/convert.h",
                    "src/quorvane/quorvane.cpp", "src/boot/boot.cpp"}
        required |= set("inst/" + f for f in PRIVATE)
        check(required <= files, name + ": holds " + " ".join(sorted(required)))
        stray = [f for f in files if f not in required and not (
            f.startswith("src/") and f.endswith((".cpp", ".h")))]
        check(not stray, name + ": nothing stray " + " ".join(stray))
        # Every source of the tree's function folders, and no build output.
        for folder in ("host", "quorvane", "boot"):
            for f in os.listdir(os.path.join(source_dir, folder)):
                if f.endswith((".cpp", ".h")):
                    check("src/%s/%s" % (folder, f) in files,
                          "%s: src/%s/%s" % (name, folder, f))
        read = lambda f: archive.extractfile(top + f).read().decode("utf-8")
        description = dict(line.split(": ", 1) for line in read("DESCRIPTION").split("\n")
                           if line and not line.startswith(" "))
        for key in ("Name", "Version", "Date", "Author", "Maintainer", "Title",
                    "Description", "License", "Categories", "SystemRequirements",
                    "BuildRequires"):
            check(key in description, name + ": DESCRIPTION has " + key)
        check(description.get("Name") == "quorvane" and
              description.get("Version") == version,
              name + ": DESCRIPTION names quorvane " + version)
        check(read("COPYING") == license_text, name + ": COPYING is the license")
        check(("quorvane " + version) in read("NEWS"), name + ": NEWS names " + version)
        check(("version " + version) in read("CITATION"),
              name + ": CITATION names " + version)
        for f in ("quorvane", "boot", "bootconf"):
            text = read("inst/%s.m" % f)
            check("\n%!test" in text or "\n%!assert" in text,
                  "%s: inst/%s.m carries its tests" % (name, f))


def read_module_list(text):
    """MEX_CXXFLAGS and {module: [sources]} from a modules.mk text."""
    flags, modules = [], {}
    for line in text.split("\n"):
        m = re.match(r"^([A-Z_]+) = (.*)$", line)
        if not m:
            continue
        if m.group(1) == "MEX_CXXFLAGS":
            flags = m.group(2).split()
        elif m.group(1).endswith("_SOURCES"):
            modules[m.group(1)[:-len("_SOURCES")].lower()] = m.group(2).split()
    return flags, modules


def check_build_lists(dist, version, source_dir, build_dir):
    with open(os.path.join(source_dir, "cmake", "modules.mk"), encoding="utf-8") as f:
        listed = f.read()
    flags, modules = read_module_list(listed)
    check(flags and "quorvane" in modules and "boot" in modules,
          "modules.mk lists the flags and both modules' sources")
    top = "quorvane-%s/" % version
    with tarfile.open(os.path.join(dist, "quorvane-%s.tar.gz" % version)) as archive:
        read = lambda f: archive.extractfile(top + f).read().decode("utf-8")
        check(read("src/modules.mk") == listed,
              "the Octave package's src/modules.mk is the build's list")
        makefile = read("src/Makefile")
        check(re.search(r"^include modules\.mk$", makefile, re.M) is not None and
              ".cpp" not in makefile and "-std=" not in makefile,
              "the package's Makefile includes the list and names no source or flag")
        for name in modules:
            upper = name.upper()
            check(re.search(r"\$\(%s_SOURCES\)" % upper, makefile) is not None and
                  "$(MEX_CXXFLAGS)" in makefile,
                  "the package's Makefile builds %s from $(%s_SOURCES)" % (name, upper))
    with open(os.path.join(source_dir, "build_quorvane.m"), encoding="utf-8") as f:
        script = f.read()
    named = [f for sources in modules.values() for f in sources
             if os.path.basename(f) in script]
    check("modules.mk" in script and not named and "-std=" not in script,
          "build_quorvane.m reads the list and names no listed source or flag " +
          " ".join(named))
    # What each build compiled into each module: the listed sources, each
    # with every listed flag.
    databases = [os.path.join(build_dir, "compile_commands.json")]
    targets = os.path.join(build_dir, "targets")
    for name in sorted(os.listdir(targets)):
        path = os.path.join(targets, name, "compile_commands.json")
        if os.path.exists(path):
            databases.append(path)
    glue = {"host/dll_entry.cpp", "host/api_version.cpp"}
    for database in databases:
        with open(database, encoding="utf-8") as f:
            entries = json.load(f)
        label = os.path.relpath(database, build_dir)
        for name, sources in modules.items():
            objects_dir = "/%s/CMakeFiles/%s.dir/" % (name, name)
            compiled = [e for e in entries if objects_dir in e.get("output", e["command"])]
            if not compiled:
                continue
            files = sorted(os.path.relpath(e["file"], source_dir) for e in compiled)
            check(sorted(set(files) - glue) == sorted(sources),
                  "%s: %s compiled from its listed sources" % (label, name))
            missing = sorted({f for e in compiled for f in flags
                              if f not in e["command"].split()})
            check(not missing, "%s: %s compiled with every listed flag %s" %
                  (label, name, " ".join(missing)))


def check_reproducible(dist, stage_dir, release_py, date_text):
    """Packs the staged folders again after touching every file: the bytes
    must not change."""
    with tempfile.TemporaryDirectory() as scratch:
        for stage in sorted(os.listdir(stage_dir)):
            if not stage.endswith(".stage"):
                continue
            archive = stage[:-len(".stage")]
            fmt = "tar.gz" if archive.endswith(".tar.gz") else "zip"
            root = os.path.join(stage_dir, stage)
            later = time.time() + 3600
            for folder, _, files in os.walk(root):
                for f in files:
                    os.utime(os.path.join(folder, f), (later, later))
            again = os.path.join(scratch, archive)
            subprocess.run([sys.executable, release_py, "pack", fmt, root, again,
                            date_text], check=True)
            with open(again, "rb") as a, open(os.path.join(dist, archive), "rb") as b:
                check(a.read() == b.read(), archive + ": packed again, same bytes")


def check_sums(dist, version):
    """SHA256SUMS lists every release file, with its checksum, and nothing
    else, in the form sha256sum -c reads."""
    import hashlib
    path = os.path.join(dist, "SHA256SUMS")
    if not os.path.exists(path):
        check(False, "SHA256SUMS exists")
        return
    expected = sorted(["quorvane-%s.tar.gz" % version] +
                      ["quorvane-%s-%s.zip" % (version, p) for p in EXTENSIONS])
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    check(lines[-1] == "", "SHA256SUMS ends with a newline")
    entries = [line.split("  ", 1) for line in lines[:-1]]
    check([e[1] for e in entries if len(e) == 2] == expected,
          "SHA256SUMS lists " + " ".join(expected))
    for entry in entries:
        if len(entry) != 2 or not os.path.exists(os.path.join(dist, entry[1])):
            check(False, "SHA256SUMS line %r names a release file" % "  ".join(entry))
            continue
        with open(os.path.join(dist, entry[1]), "rb") as f:
            check(hashlib.sha256(f.read()).hexdigest() == entry[0],
                  "SHA256SUMS: %s has the listed checksum" % entry[1])


def main(argv):
    if len(argv) != 7:
        sys.exit(__doc__)
    dist, version, date_text, source_dir, stage_dir, build_dir = argv[1:]
    date = tuple(int(p) for p in date_text.split("-"))
    with open(os.path.join(source_dir, "LICENSE"), encoding="utf-8") as f:
        license_text = f.read()
    check_matlab(dist, version, date, license_text)
    check_all_platforms(dist, version)
    check_octave(dist, version, source_dir, license_text)
    check_build_lists(dist, version, source_dir, build_dir)
    check_sums(dist, version)
    check_reproducible(dist, stage_dir,
                       os.path.join(source_dir, "packaging", "release.py"), date_text)
    print("%d checks passed, %d failed" % (len(passes), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
