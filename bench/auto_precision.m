% 'nboot', 'auto' against its promise: over many SEEDs on one data set,
% how often each end of the interval lies within PDB% (10) of its distance
% from the estimate of the end with (nearly) infinitely many resamples, taken
% as the end of one call of 199999 resamples. Asked: each end with
% probability 0.95.
%   cd build/octave && octave-cli --no-gui --no-init-file -q ../../bench/auto_precision.m
% AUTO_SEEDS (default 400) sets the size.
addpath(fileparts(mfilename('fullpath')));   % bench_setting
seeds = bench_setting('AUTO_SEEDS', 400);
rand('twister', 20261213); randn('state', 20261213); %#ok<RAND>
x = exp(randn(25, 1));   % the sample of bench/mcse_calibration.m
stats = {'mean', @(y) mean(y, 1); 'smoothed median', @quorvane};
printf('x: n = %d lognormal values; %d SEEDs per row; precision 10%%, probability 0.95\n', numel(x), seeds);
printf('%-16s %-5s %5s %16s %9s %9s %9s\n', 'statistic', 'type', 'B1', 'B: median (range)', 'lower ok', 'upper ok', 'both ok');
state = warning('off', 'all');
for s = 1:size(stats, 1)
  for type = {'per', 'bca'}
    common = {x, stats{s, 2}, 'type', type{1}, 'vectorized', true};
    cinf = bootconf(common{:}, 'nboot', 199999, 'seed', 1);
    est = stats{s, 2}(x);
    ok = false(seeds, 2);
    B = zeros(seeds, 1);
    for seed = 1:seeds
      [c, ~, info] = bootconf(common{:}, 'nboot', 'auto', 'seed', 1000 + seed);
      ok(seed, :) = (abs(c - cinf) <= 0.1 * abs(cinf - est))';
      B(seed) = info.nboot;
    end
    printf('%-16s %-5s %5d %6d (%d-%d) %9.3f %9.3f %9.3f\n', stats{s, 1}, type{1}, info.nbootsteps(1), ...
           median(B), min(B), max(B), mean(ok(:, 1)), mean(ok(:, 2)), mean(all(ok, 2)));
    fflush(stdout);
  end
end
warning(state);
