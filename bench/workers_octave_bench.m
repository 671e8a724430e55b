% 'workers': the calibrated interval of the smoothed median at n = 200
% (1000 resamples, 100 inner ones each: 100 000 STAT samples and more) in
% this process, with 'workers' 1 and with 'workers' 2 (processes of the
% parallel package), side by side in one run. Best of REPS runs each
% (default 3), alternating.
%   cd build/octave && octave-cli --no-gui --no-init-file -q ../../bench/workers_octave_bench.m
pkg load parallel
addpath(fileparts(mfilename('fullpath')));   % demo_sample, bench_setting
reps = bench_setting('REPS', 3);
x = demo_sample(200);
args = {x, [], 'type', 'cal', 'nboot', 1000, 'nbootcal', 100, 'seed', 1, 'progress', false};
bootconf(x, [], 'nboot', 200, 'workers', 2);   % start the worker processes
names = {'this process', 'workers 1', 'workers 2'};
extra = {{}, {'workers', 1}, {'workers', 2}};
best = Inf(1, 3);
for rep = 1:reps
  for k = 1:3
    tic;
    [ci{k}, t{k}] = bootconf(args{:}, extra{k}{:}); %#ok<SAGROW>
    best(k) = min(best(k), toc);
  end
end
if ~isequal(ci{1}, ci{2}, ci{3}) || ~isequal(t{1}, t{2}, t{3})
  error('the workers changed the results');
end
for k = 1:3
  printf('cal, smoothed median, n = 200, 1000 x 100: %-12s %7.2f s  speed-up %.2f\n', names{k}, best(k), ...
         best(1) / best(k));
end
