function r = coverage_set(cell, c, k)
% One data set of bench/coverage_study.m (cell c, data set k): for each type
% the two ends and the CPU seconds, as [lower upper cpu] per type, in one
% row. A file of its own, so that the worker processes find it.
warning('off', 'bootconf:extremeOrder');
warning('off', 'bootconf:noConvergence');
warning('off', 'bootconf:degenerate');
warning('off', 'bootconf:smallStderr');
randn('state', 100000 * c + k);
rand('state', 100000 * c + k);
if strcmp(cell.law, 'normal')
  x = randn(cell.n, 1);
else
  x = -log(rand(cell.n, 1));
end
stat = @median;
if strcmp(cell.stat, 'smoothed median')
  stat = @quorvane;
end
r = zeros(1, 12);
% 'per' and 'bca' on the same resamples (the same SEED), each call timed
% whole: 'per' draws and evaluates them too, but computes no jackknife.
t0 = cputime();
ci = bootconf(x, stat, 'alpha', 0.1, 'type', 'per', 'nboot', 1000, 'seed', k, 'vectorized', true);
r(1:3) = [ci', cputime() - t0];
t0 = cputime();
ci = bootconf(x, stat, 'alpha', 0.1, 'nboot', 1000, 'seed', k, 'vectorized', true);
r(4:6) = [ci', cputime() - t0];
t0 = cputime();
ci = bootconf(x, stat, 'alpha', 0.1, 'type', 'stud', 'nboot', 1000, 'nbootstd', 50, 'seed', k, ...
              'vectorized', true);
r(7:9) = [ci', cputime() - t0];
t0 = cputime();
ci = bootconf(x, stat, 'alpha', 0.1, 'type', 'cal', 'nboot', 400, 'nbootcal', 100, 'seed', k, ...
              'vectorized', true);
r(10:12) = [ci', cputime() - t0];
end
