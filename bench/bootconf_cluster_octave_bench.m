% Cluster resampling against row resampling of the same 300 rows (30
% clusters of 10, and 30 clusters of 5 to 15 rows), 'per' from 2000
% resamples, side by side in one run, best of 5 alternating runs: the
% mean vectorized, the smoothed median (the default STAT), and the median
% one resample at a time. Clusters of several sizes make resamples of
% several sizes, which STAT gets one at a time.
% Run from build/octave: octave-cli --no-history ../../bench/bootconf_cluster_octave_bench.m
randn ("state", 3);
x = exp (randn (300, 1));
equal = repelem ((1:30)', 10);
sizes = [5:15, 15:-1:5, 10 * ones(1, 8)]';
unequal = repelem ((1:30)', sizes);
calls = {{"mean, vectorized", @mean, {"vectorized", true}}, ...
         {"smoothed median (default)", [], {}}, ...
         {"median, one at a time", @median, {}}};
for c = 1:numel (calls)
  [name, stat, extra] = deal (calls{c}{:});
  args = [{"type", "per", "nboot", 2000, "seed", 1}, extra];
  bootconf (x, stat, args{:});
  best = Inf (1, 3);
  for rep = 1:5
    tic; bootconf (x, stat, args{:}); best(1) = min (best(1), toc);
    tic; bootconf (x, stat, args{:}, "cluster", equal); best(2) = min (best(2), toc);
    tic; bootconf (x, stat, args{:}, "cluster", unequal); best(3) = min (best(3), toc);
  end
  printf ("%-26s rows %.4f s, clusters of 10 %.4f s (%.2f), of 5 to 15 %.4f s (%.2f)\n", ...
          name, best(1), best(2), best(2) / best(1), best(3), best(3) / best(1));
end
