% bootconf with a STAT of several values: the 5 coefficients of a linear
% regression (n = 200 rows of 4 covariates and a response, rows resampled
% together), BCa from 2000 resamples, against the bare work it stands on
% (boot's row numbers, STAT of every resample, of X and of the n
% leave-one-out samples) and against 5 calls of one coefficient each, side
% by side in one run; best of 5 alternating runs each.
% Run from build/octave: octave-cli --no-history ../../bench/bootconf_several_octave_bench.m
n = 200;
nboot = 2000;
randn ("state", 1);
Z = randn (n, 4);
e = exp (randn (n, 1));
d = [Z, Z * [1; -0.5; 0.25; 2] + e];
stat = @(d) [ones(size (d, 1), 1), d(:, 1:4)] \ d(:, 5);
bootconf (d, stat, "seed", 1);         # load everything before timing
whole = Inf;
bare = Inf;
apart = Inf;
for rep = 1:5
  tic;
  I = boot (n, nboot, false, 1);
  t = zeros (5, nboot);
  estimate = stat (d);
  for b = 1:nboot
    t(:, b) = stat (d(I(:, b), :));
  end
  jack = zeros (5, n);
  for i = 1:n
    jack(:, i) = stat (d([1:i - 1, i + 1:n], :));
  end
  bare = min (bare, toc);
  tic;
  [ci, t2] = bootconf (d, stat, "seed", 1);
  whole = min (whole, toc);
  tic;
  for j = 1:5
    pick = @(d) stat (d)(j);
    cj = bootconf (d, pick, "seed", 1);
  end
  apart = min (apart, toc);
end
if (! isequal (t, t2))
  error ("bootconf's bootstrap values differ from the bare run's");
end
printf ("n = %d, %d resamples, 5 coefficients, BCa: bootconf %.3f s, bare work %.3f s (ratio %.3f), ", ...
        n, nboot, whole, bare, whole / bare);
printf ("5 calls of one coefficient %.3f s (%.2f times one call)\n", apart, apart / whole);
