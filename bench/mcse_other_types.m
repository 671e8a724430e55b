% INFO.mcse of the other types against the spread of their ends over
% SEEDs (as bench/mcse_calibration.m for 'per' and 'bca'): the mean of a
% lognormal sample (n = 25), 999 resamples, 95% intervals, 'basic', 'norm',
% 'bc', 'stud' (50 inner resamples) and 'cal' (100 inner resamples).
%   cd build/octave && octave-cli --no-gui --no-init-file -q ../../bench/mcse_other_types.m
% MCSE_SEEDS (default 300) sets the size.
addpath(fileparts(mfilename('fullpath')));   % bench_setting
seeds = bench_setting('MCSE_SEEDS', 300);
rand('twister', 20261213); randn('state', 20261213); %#ok<RAND>
x = exp(randn(25, 1));
types = {'basic', {}; 'norm', {}; 'bc', {}; 'stud', {'nbootstd', 50}; 'cal', {'nbootcal', 100}};
state = warning('off', 'all');
printf('%-6s %-6s %10s %10s %7s %s\n', 'type', 'end', 'sd(end)', 'mean mcse', 'ratio', ...
       'SEEDs with mcse NaN (an end at level 0 or 1)');
for k = 1:size(types, 1)
  E = zeros(seeds, 2);
  M = E;
  for seed = 1:seeds
    [ci, ~, info] = bootconf(x, @(y) mean(y, 1), 'type', types{k, 1}, types{k, 2}{:}, 'nboot', 999, ...
                             'seed', seed, 'vectorized', true);
    E(seed, :) = ci';
    M(seed, :) = info.mcse';
  end
  names = {'lower', 'upper'};
  for e = 1:2
    read = ~isnan(M(:, e));
    printf('%-6s %-6s %10.5f %10.5f %7.3f %d\n', types{k, 1}, names{e}, std(E(:, e)), mean(M(read, e)), ...
           mean(M(read, e)) / std(E(:, e)), sum(~read));
  end
  fflush(stdout);
end
warning(state);
