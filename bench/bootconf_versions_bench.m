% The default call (BCa interval of the smoothed median, 2000 resamples, a
% SEED, n = 40) of this version against another's, side by side in one run:
% best of 41 alternating runs each. Both directories hold bootconf.m, its
% private/ and the modules; OTHER names the other one.
%   OTHER=/path/to/older/octave-dir octave-cli --no-gui --no-init-file -q bench/bootconf_versions_bench.m
% from the source tree, after cmake --build build/release (build/octave).
here = fullfile(pwd, 'build', 'octave');
other = getenv('OTHER');
if isempty(other)
  error('set OTHER to the directory of the version to compare with');
end
addpath(fileparts(mfilename('fullpath')));   % demo_sample, bench_setting
n = 40;
x = demo_sample(n);
dirs = {here, other};
best = [Inf, Inf];
reps = bench_setting('REPS', 41);
for rep = 1:reps
  for d = 1:2
    addpath(dirs{d});
    ci = bootconf(x, [], 'seed', 1);   % loaded before timing
    tic;
    ci = bootconf(x, [], 'seed', 1);
    best(d) = min(best(d), toc);
    cis{d} = ci; %#ok<SAGROW>
    rmpath(dirs{d});
  end
end
if ~isequal(cis{1}, cis{2})
  warning('the two versions give different intervals');
end
printf('default call, n = %d: this version %.2f ms, other %.2f ms: ratio %.3f\n', n, 1000 * best(1), ...
       1000 * best(2), best(1) / best(2));
