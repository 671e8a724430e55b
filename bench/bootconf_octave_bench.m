% bootconf's own cost: the default call (BCa interval of the smoothed median,
% 2000 resamples, a SEED) against the bare work it stands on, side by side in
% one run: boot of the resamples, quorvane of them, and quorvane of the
% (n - 1) x n leave-one-out matrix. Best of 21 alternating runs each (3 for n = 1000).
% Run from build/octave: octave-cli --no-history ../../bench/bootconf_octave_bench.m
addpath (fileparts (mfilename ("fullpath")));   % demo_sample
nboot = 2000;
for n = [40 1000]
  x = demo_sample (n);
  keep = repmat ((1:n)', 1, n);
  keep = reshape (keep(! eye (n)), n - 1, n);
  bootconf (x, [], "seed", 1);         % load everything before timing
  reps = 21 - 18 * (n > 100);
  whole = Inf;
  bare = Inf;
  for rep = 1:reps
    tic;
    t = quorvane (boot (x, nboot, false, 1));
    jack = quorvane (x(keep));
    bare = min (bare, toc);
    tic;
    [ci, t2] = bootconf (x, [], "seed", 1);
    whole = min (whole, toc);
  end
  if (! isequal (t, t2))
    error ("bootconf's resamples differ from the bare run's");
  end
  printf ("n = %4d, %d resamples: bootconf %.4f s, boot + quorvane + leave-one-out %.4f s: ratio %.3f\n", ...
          n, nboot, whole, bare, whole / bare);
end
