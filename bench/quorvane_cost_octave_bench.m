% What one long slice costs inside Octave: quorvane of one column of n
% log-normal values, n = 10 000, 20 000 and 30 000 (three samples each,
% best of 2 runs), with the time per n^2 that lets a user extrapolate: each
% iteration costs n(n - 1)/2 pair terms, and the number of iterations
% varies a little from sample to sample.
% Run from build/octave: octave-cli --no-history ../../bench/quorvane_cost_octave_bench.m
quorvane (exp (randn (100, 1)));     % load the module before timing
for n = [10000 20000 30000]
  times = zeros (1, 3);
  for sample = 1:3
    randn ("state", sample);
    x = exp (randn (n, 1));
    best = Inf;
    for rep = 1:2
      tic; quorvane (x); best = min (best, toc);
    end
    times(sample) = best;
  end
  printf ("n = %5d: %.2f to %.2f s; %.2f ns per n^2\n", n, min (times), max (times), ...
          1e9 * mean (times) / n ^ 2);
end
