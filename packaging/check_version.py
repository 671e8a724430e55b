#!/usr/bin/env python3
"""check_version.py SOURCE_DIR VERSION DATE: every file that states the
version says VERSION (the one defined in CMakeLists.txt), dated DATE.

- NEWS starts with the section of VERSION, dated DATE; no section of a
  release not yet made.
- CITATION names "version VERSION" and "Version VERSION", and DATE's year.
- Every "quorvane-X.Y.Z" (a release file or folder name) and every
  "version X.Y.Z" in the README, CITATION, the docs, the packaging
  templates and the M files is VERSION.
"""
import glob
import os
import re
import sys

from check_release import check, failures, passes


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    source, version, date = argv[1:]
    read = lambda path: open(os.path.join(source, path), encoding="utf-8").read()

    news = read("NEWS")
    heading = "Summary of important user-visible changes for quorvane %s (%s):" % (version, date)
    check(news.startswith(heading + "\n"), "NEWS starts with: " + heading)
    check("not yet released" not in news, "NEWS has no section of an unreleased version")

    citation = read("CITATION")
    check("version %s" % version in citation and "Version %s" % version in citation,
          "CITATION names version " + version)
    check("(%s)" % date[:4] in citation and "{%s}" % date[:4] in citation,
          "CITATION gives the year " + date[:4])

    files = ["README.md", "CITATION"]
    for pattern in ("docs/*.md", "packaging/**/*.in", "packaging/**/*.txt", "octave/*.m",
                    "build_quorvane.m"):
        files += [os.path.relpath(p, source)
                  for p in glob.glob(os.path.join(source, pattern), recursive=True)]
    stated = re.compile(r"quorvane-(\d+\.\d+\.\d+)|[Vv]ersion (\d+\.\d+\.\d+)")
    for path in sorted(set(files)):
        others = sorted({a or b for a, b in stated.findall(read(path))} - {version})
        check(not others, "%s states no version but %s%s" %
              (path, version, (" (it states " + ", ".join(others) + ")") if others else ""))
    print("check_version: %d passed, %d failed" % (len(passes), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
