#!/usr/bin/env python3
"""check_matlab_syntax.py FILE...: fails on syntax that GNU Octave accepts
and MATLAB does not, so that a file shipped to MATLAB users runs there too:
# comments, double-quoted strings, the end* keywords (endfor, endif, ...),
unwind_protect, do-until, ! and !=, ++ and +=, printf and puts. The %!
lines (Octave's tests, comments to MATLAB) are left alone."""
import re
import sys

# Octave-only keywords and operators (code only: comments and single-quoted
# strings are removed first).
FORBIDDEN = [
    (r"\bend(for|if|while|function|switch|_try_catch|_unwind_protect)\b", "Octave end keyword"),
    (r"\bunwind_protect\b", "unwind_protect"),
    (r"\bdo\b.*\buntil\b|\buntil\b", "do ... until"),
    (r"!=|(?<![=<>~])!(?!=)", "! as not"),
    (r"\+\+|--(?!-)", "increment or decrement"),
    (r"[-+*/^|&]=", "compound assignment"),
    (r"\bprintf\s*\(", "printf (MATLAB: fprintf)"),
    (r"\bputs\s*\(|\bfputs\s*\(", "puts"),
    (r'"', "double-quoted string"),
    (r"#", "# comment"),
]


def strip(line):
    """The line without its comment and its single-quoted strings."""
    out, i, quote = [], 0, False
    while i < len(line):
        c = line[i]
        if quote:
            if c == "'" and i + 1 < len(line) and line[i + 1] == "'":
                i += 2
                continue
            if c == "'":
                quote = False
            i += 1
            continue
        if c == "%":
            break
        # A quote after a name, a closing bracket or a quote is transpose.
        if c == "'" and not (out and re.match(r"[\w)\]}.']", out[-1])):
            quote = True
            i += 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def main(paths):
    problems = 0
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if line.startswith("%!"):
                    continue  # Octave's test blocks: MATLAB reads comments
                code = strip(line.rstrip("\n"))
                for pattern, what in FORBIDDEN:
                    if re.search(pattern, code):
                        print("FAIL %s:%d: %s: %s" % (path, number, what, line.strip()))
                        problems += 1
    print("check_matlab_syntax: %d passed, %d failed" %
          (len(paths) if problems == 0 else 0, problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
