#!/usr/bin/env python3
"""octave_interrupt_test.py MODULE_DIR: Ctrl-C in an interactive Octave.

Starts octave-cli in a terminal of its own (a private tmux server), sets a
variable, then starts a long quorvane call (one slice of 2e5 values) and a
long boot call (boot(2e4, 1e4): 2e8 draws, about ten seconds) and presses
Ctrl-C a second into each. (Not boot(2e4, 5e4): Octave itself takes 7 to
30 s here to create that call's 8 GB result, before the first draw and out
of any module's reach; Ctrl-C 12 s into it came back in 0.6 s.) Each
time the prompt must be back within 2 s, the variable must still be there,
the interrupted call must have left no output variable, and the next
quorvane and boot calls must give correct results. Everything it started
is stopped by process id. Exit 77 (skipped) where Octave is missing.

Then bootconf's progress line: a long 'cal' call shows it, Ctrl-C stops
the call and the line is erased, the prompt on a clean line; a STAT error
after the line was shown prints its message on a clean line too.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROMPT = "READY> "
failures = 0
passes = 0


def report(ok, what):
    global failures, passes
    print(("PASS " if ok else "FAIL ") + what, flush=True)
    if ok:
        passes += 1
    else:
        failures += 1


class Terminal:
    """octave-cli in a tmux pane of a tmux server of our own."""

    def __init__(self, module_dir):
        self.dir = tempfile.mkdtemp(prefix="octave_interrupt_")
        self.socket = os.path.join(self.dir, "tmux")
        home = os.path.join(self.dir, "home")
        os.mkdir(home)
        command = ("HOME=%s octave-cli --no-gui --no-init-file --no-history --quiet"
                   % home)
        self.tmux("new-session", "-d", "-x", "200", "-y", "50", "-c", module_dir,
                  command)
        self.answers = 0
        self.server_pid = int(self.tmux("display-message", "-p", "#{pid}"))
        self.pane_pid = int(self.tmux("display-message", "-p", "#{pane_pid}"))

    def start(self):
        # The first prompt is Octave's own (octave:1>); ours from then on.
        self.wait_for(lambda text: text.rstrip().endswith(">"), 60, "Octave's prompt")
        self.run("PS1 ('%s')" % PROMPT, 10)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket] + list(args), check=True,
                              capture_output=True, text=True, timeout=20).stdout.strip()

    def screen(self):
        return self.tmux("capture-pane", "-p", "-J", "-S", "-2000")

    def prompts(self):
        # capture-pane drops the blank at the end of an empty prompt line.
        return sum(1 for line in self.screen().split("\n")
                   if line.startswith(PROMPT.rstrip()))

    def wait_for(self, done, seconds, what):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            text = self.screen()
            if done(text):
                return text
            time.sleep(0.05)
        raise TimeoutError("no %s within %d s; the screen:\n%s" % (what, seconds, self.screen()))

    def type(self, line):
        # tmux takes a semicolon ending an argument for its own command
        # separator: a blank after it keeps it Octave's.
        self.tmux("send-keys", "-l", line + " ")
        self.tmux("send-keys", "Enter")

    def run(self, line, seconds):
        """Types a line and waits for the next prompt; returns the screen."""
        before = self.prompts()
        self.type(line)
        return self.wait_for(lambda text: self.prompts() > before, seconds, "prompt after " + line)

    def interrupt_after(self, line, delay):
        """Types a line, presses Ctrl-C after delay seconds; returns the
        seconds until the prompt is back, or None when the call ended by
        itself before the key was pressed."""
        before = self.prompts()
        self.type(line)
        time.sleep(delay)
        if self.prompts() > before:
            return None
        self.tmux("send-keys", "C-c")
        pressed = time.monotonic()
        self.wait_for(lambda text: self.prompts() > before, 30, "prompt after Ctrl-C")
        seconds = time.monotonic() - pressed
        # Readline drops what is typed while it sets the new prompt up.
        time.sleep(0.3)
        return seconds

    def answer(self, expression):
        """What printf of expression writes: a numbered marker line, waited
        for itself (an echoed command line must not be taken for it)."""
        self.answers += 1
        marker = "ANSWER%d " % self.answers
        self.type("printf ('%s%%s\\n', %s)" % (marker, expression))
        screen = self.wait_for(lambda text: ("\n" + marker) in text, 30, marker.strip())
        lines = [l for l in screen.split("\n") if l.startswith(marker)]
        self.wait_for(lambda text: text.rstrip().endswith(PROMPT.rstrip()), 10, "prompt")
        time.sleep(0.1)
        return lines[-1][len(marker):]

    def stop(self):
        try:
            self.type("exit")
            time.sleep(1)
        except Exception:
            pass
        for pid in (self.pane_pid, self.server_pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.dir, ignore_errors=True)


def check_interrupt(term, name, setup, call, output):
    term.run(setup, 60)
    seconds = term.interrupt_after(call, 1.0)
    if seconds is None:
        report(False, "%s was still running a second after it started" % name)
        return
    report(seconds <= 2.0, "%s: the prompt was back %.2f s after Ctrl-C" % (name, seconds))
    got = term.answer("num2str (keep)")
    report(got == "42", "%s: a variable set before the call is still there (%s)" % (name, got))
    got = term.answer("num2str (exist ('%s'))" % output)
    report(got == "0", "%s: the interrupted call left no output behind (exist: %s)" % (name, got))


def check_progress(term):
    line = "samples of STAT"
    term.run("x = exp (sin ((1:200)')); clear ci", 30)
    before = term.prompts()
    term.type("ci = bootconf (x, [], 'type', 'cal', 'nboot', 2000, 'nbootcal', 200, 'seed', 1, "
              "'progress', true);")
    term.wait_for(lambda text: line in text, 30, "bootconf's progress line")
    report(True, "bootconf: the progress line is shown during a long call")
    time.sleep(0.5)
    term.tmux("send-keys", "C-c")
    screen = term.wait_for(lambda text: term.prompts() > before, 30, "prompt after Ctrl-C")
    time.sleep(0.3)
    screen = term.screen()
    report(line not in screen and "\nbo" not in screen, "bootconf: Ctrl-C erased the progress line")
    last = [l for l in screen.split("\n") if l.strip()][-1]
    report(last.startswith(PROMPT.rstrip()), "bootconf: the prompt is on a clean line (%r)" % last)
    got = term.answer("num2str (exist ('ci'))")
    report(got == "0", "bootconf: the interrupted call left no output behind (exist: %s)" % got)
    term.run("y = exp (sin ((1:30)'));", 30)
    term.run("bootconf (y, @(v) v(1 + 100 * (sum (v == y(4)) > 3)) + 0 * numel (evalc ('pause (0.01)')), "
             "'nboot', 400, 'seed', 9, 'type', 'per', 'progress', true)", 60)
    screen = term.screen()
    errors = [l for l in screen.split("\n") if "STAT failed on resample" in l]
    report(len(errors) == 1 and errors[0].startswith("error: bootconf: STAT failed") and line not in screen,
           "bootconf: a STAT error after the progress line is on a clean line (%r)" % errors)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    if shutil.which("octave-cli") is None:
        print("SKIP: Octave is not installed")
        return 77
    if shutil.which("tmux") is None:
        print("FAIL: tmux is not installed (the test command installs it)")
        return 1
    term = Terminal(os.path.abspath(argv[1]))
    try:
        term.start()
        term.run("keep = 42; addpath (pwd ());", 30)
        check_interrupt(term, "quorvane (one slice of 2e5 values)",
                        "randn ('state', 1); x = exp (randn (2e5, 1));",
                        "m = quorvane (x);", "m")
        check_interrupt(term, "boot (2e4, 1e4)", "clear B;", "B = boot (2e4, 1e4);", "B")
        report(term.answer("sprintf ('%.4f', quorvane ([0; 1; 10]))") == "2.6057",
               "the next quorvane call gives its result")
        report(term.answer("num2str (isequal (accumarray (reshape (boot (50, 40, false, 3), [], 1), 1), "
                           "40 * ones (50, 1)))") == "1",
               "the next boot call gives balanced resamples")
        report(term.answer("num2str (isequal (boot (9, 5, false, 1), boot (9, 5, false, 1)))") == "1",
               "boot with a SEED still repeats itself")
        check_progress(term)
    except (TimeoutError, subprocess.SubprocessError) as error:
        report(False, str(error))
    finally:
        term.stop()
    print("octave_interrupt: %d passed, %d failed" % (passes, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
