#!/usr/bin/env python3
"""octave_cluster_test.py MODULE_DIR: the cluster recipe of docs/parallel.md.

Starts one server of Octave's parallel package (octave-pserver, without TLS,
listening on its default ports 12501 and 12502) on this machine, connects a
client Octave to it through 127.0.0.1 (the name 'localhost'), runs the
bootstrap blocks over the server with netcellfun and checks: the results
equal the serial run bit for bit, the blocks together are balanced, and
bootconf's interval from 'bootstat' equals the one from the serial blocks;
then bootconf 'cal' with 'workers', the server's connections, gives the
CI, BOOTSTAT and INFO of the run in the client.
The server refuses to run as root: as root it runs as the user nobody,
with the modules copied to a folder that user can read. The server is
started in a process group of its own and stopped by that group's id and
the process id in its pid file. Exit 77 (skipped) where Octave or its
parallel package is missing.
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SERVER = "/usr/libexec/octave-pserver"
PID_FILE = "/tmp/.octave-%s.pid" % socket.gethostname()

CLIENT = r"""
pkg load parallel
moddir = '@MODDIR@';
addpath (moddir);
sockets = pconnect ({'localhost'}, struct ('use_tls', false));
% The server runs the blocks' function handle: the modules on its path.
reval (sprintf ('addpath (''%s'');', moddir), sockets(2));
x = exp (sin (1:60)' * 2);               % a skewed sample of 60
nblocks = 4; per_block = 500;            % 2000 resamples in all
seeds = 1000 + (1:nblocks);              % one SEED per block
block = @(seed) quorvane (boot (x, per_block, false, seed));
remote = netcellfun (sockets, block, num2cell (seeds), 'UniformOutput', false);
serial = cellfun (block, num2cell (seeds), 'UniformOutput', false);
failed = 0;
if (isequal (remote, serial))
  printf ('PASS: %d blocks over the server equal the serial run bit for bit\n', nblocks);
else
  printf ('FAIL: the blocks over the server differ from the serial run\n');
  failed += 1;
end
numbers = netcellfun (sockets, @(seed) boot (numel (x), per_block, false, seed), ...
                      num2cell (seeds), 'UniformOutput', false);
counts = accumarray (cell2mat (cellfun (@(b) b(:), numbers, 'UniformOutput', false)'), 1);
if (numel (counts) == numel (x) && all (counts == nblocks * per_block))
  printf ('PASS: the blocks together are balanced: each observation %d times\n', ...
          nblocks * per_block);
else
  printf ('FAIL: the blocks together are not balanced\n');
  failed += 1;
end
[ci, t] = bootconf (x, [], 'bootstat', [remote{:}]);
if (isequal (ci, bootconf (x, [], 'bootstat', [serial{:}])) && numel (t) == 2000)
  printf ('PASS: the interval from the blocks is the serial one: [%.4f, %.4f]\n', ci);
else
  printf ('FAIL: the interval from the blocks differs from the serial one\n');
  failed += 1;
end
% bootconf with 'workers', SOCKETS: the calibrated interval's samples go to
% the server in chunks, with the results of this process.
args = {x, [], 'type', 'cal', 'nboot', 200, 'nbootcal', 20, 'seed', 3, 'null', 1};
[c1, t1, i1] = bootconf (args{:});
[c2, t2, i2] = bootconf (args{:}, 'workers', sockets);
if (isequal (c1, c2) && isequal (t1, t2) && isequaln (i1, i2))
  printf ('PASS: bootconf ''cal'' with ''workers'', the server: the same CI, BOOTSTAT and INFO\n');
else
  printf ('FAIL: bootconf with ''workers'', the server, differs from the run here\n');
  failed += 1;
end
warning ('off', 'bootconf:degenerate');
[~, t] = bootconf (x, @(y) getpid (), 'type', 'per', 'nboot', 50, 'seed', 1, 'workers', sockets);
if (! any (t == getpid ()))
  printf ('PASS: with ''workers'', the server, STAT ran in other processes (%s)\n', mat2str (unique (t)));
else
  printf ('FAIL: with ''workers'', the server, STAT ran in the client\n');
  failed += 1;
end
sclose (sockets);
printf ('client: %d passed, %d failed\n', 5 - failed, failed);
exit (failed != 0);
"""


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def read_pid():
    try:
        with open(PID_FILE) as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    octave = shutil.which("octave-cli")
    if octave is None or not os.path.exists(SERVER):
        print("SKIP: Octave or its parallel package (Debian: octave-parallel) is not installed")
        return 77
    stale = read_pid()
    if stale is not None and alive(stale):
        print("FAIL: a parallel server is running already (process %d, %s)" % (stale, PID_FILE))
        return 1
    if stale is not None:
        os.remove(PID_FILE)

    scratch = tempfile.mkdtemp(prefix="octave_cluster_")
    moddir = os.path.join(scratch, "modules")
    home = os.path.join(scratch, "home")
    os.mkdir(home)
    shutil.copytree(os.path.abspath(argv[1]), moddir,
                    ignore=shutil.ignore_patterns("*.png", "*.o"))
    server = [SERVER, "--octave-binary=" + os.path.realpath(octave), "--no-auth"]
    if os.geteuid() == 0:
        # The server will not run as root: as nobody, who must read the
        # modules and write its home.
        for root, dirs, files in os.walk(scratch):
            os.chmod(root, 0o755)
            for name in files:
                os.chmod(os.path.join(root, name), 0o644)
        shutil.chown(home, "nobody", "nogroup")
        server = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + server
    env = dict(os.environ, HOME=home)
    starter = subprocess.Popen(server, cwd=moddir, env=env, start_new_session=True)
    group = starter.pid
    failed = 0
    try:
        starter.wait(timeout=30)  # it leaves a daemon behind, in our group
        end = time.monotonic() + 30
        while read_pid() is None and time.monotonic() < end:
            time.sleep(0.1)
        pid = read_pid()
        if pid is None or not alive(pid):
            print("FAIL: the server did not start (no process in %s)" % PID_FILE)
            return 1
        print("server: process %d (group %d), as %s" %
              (pid, group, "nobody" if os.geteuid() == 0 else "this user"))
        script = os.path.join(scratch, "client.m")
        with open(script, "w") as f:
            f.write(CLIENT.replace("@MODDIR@", moddir))
        client = subprocess.run([octave, "--no-gui", "--no-init-file", "--no-history",
                                 "--quiet", script], cwd=moddir, timeout=240,
                                capture_output=True, text=True)
        print(client.stdout, end="")
        if client.returncode != 0:
            print(client.stderr, end="")
            failed = 1
    except subprocess.TimeoutExpired:
        print("FAIL: the recipe did not finish within its time")
        failed = 1
    finally:
        pid = read_pid()
        if pid is not None and alive(pid) and os.getpgid(pid) == group:
            os.kill(pid, signal.SIGTERM)
        try:
            os.killpg(group, signal.SIGTERM)
            time.sleep(1)
            os.killpg(group, signal.SIGKILL)
        except ProcessLookupError:
            pass
        if read_pid() is not None:
            os.remove(PID_FILE)
        shutil.rmtree(scratch, ignore_errors=True)
    if failed:
        print("cluster_recipe: the recipe failed")
    return failed


if __name__ == "__main__":
    sys.exit(main(sys.argv))
