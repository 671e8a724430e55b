function bootconf_peers_memory(file, n)
% bootconf's peak memory in a fresh Octave, for bench/bootconf_peers.sh:
% first with 2 resamples (what bootconf holds beyond the resamples: the
% leave-one-out blocks), then with 2000 (the resamples too, which Octave
% holds twice while boot returns).
x = load(file);
warning('off', 'bootconf:extremeOrder');   % 2 resamples
bootconf((1:40)', @mean, 'vectorized', true, 'seed', 1);   % load everything first
for nboot = [2 2000]
  resetPeak();
  before = statusValue('VmRSS');
  bootconf(x, @mean, 'vectorized', true, 'seed', 1, 'nboot', nboot);
  fprintf('memory: n = %d, mean, %d resamples (%.0f MB): peak %.0f MB above the memory before the call\n', ...
          n, nboot, 8 * n * nboot / 2^20, (statusValue('VmHWM') - before) / 2^20);
end
end

function resetPeak()
% Linux: writing 5 to clear_refs sets the peak resident size to the current one.
fid = fopen('/proc/self/clear_refs', 'w');
if fid >= 0
  fprintf(fid, '5');
  fclose(fid);
end
end

function v = statusValue(name)
% A field of /proc/self/status, in bytes.
s = fileread('/proc/self/status');
v = 1024 * str2double(regexp(s, [name ':\s+(\d+)'], 'tokens', 'once'));
end
