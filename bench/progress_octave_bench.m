% What the progress line costs: the default call (BCa of the smoothed
% median, n = 40, 2000 resamples; too short to show the line, so only its
% bookkeeping) and a 'cal' call of about 4 s that shows it, each with
% 'progress' false, the default (shown after 2 s) and true, side by side in
% one run, alternating; best of 41 and of 3 runs.
%   cd build/octave && octave-cli --no-gui --no-init-file -q ../../bench/progress_octave_bench.m > /dev/null
% (the figures go to stderr; the line itself to stdout).
addpath(fileparts(mfilename('fullpath')));   % demo_sample
cases = {'default call, n = 40', {demo_sample(40), [], 'seed', 1}, 41
         'cal, n = 100, 1000 x 100', {demo_sample(100), [], 'type', 'cal', 'nboot', 1000, 'nbootcal', 100, 'seed', 1}, 3};
modes = {{'progress', false}, {}, {'progress', true}};
for c = 1:size(cases, 1)
  args = cases{c, 2};
  bootconf(args{:}, 'progress', false);
  best = Inf(1, 3);
  for rep = 1:cases{c, 3}
    for m = 1:3
      tic;
      bootconf(args{:}, modes{m}{:});
      best(m) = min(best(m), toc);
    end
  end
  fprintf(2, '%s: progress false %.4f s, default %.4f s (ratio %.3f), true %.4f s (ratio %.3f)\n', ...
          cases{c, 1}, best(1), best(2), best(2) / best(1), best(3), best(3) / best(1));
end
