function bootconf_peers_octave(folder, sizes)
% bootconf's side of bench/bootconf_peers.sh: seconds per call.
stats = {@mean, 'mean'; @median, 'median'};
bootconf((1:40)', @mean, 'vectorized', true, 'seed', 1);   % load everything first
for n = sizes
  x = load(fullfile(folder, sprintf('x%d.txt', n)));
  reps = 3 - 2 * (n >= 1e4);
  for s = 1:2
    best = Inf;
    for r = 1:reps
      tic;
      bootconf(x, stats{s, 1}, 'vectorized', true, 'seed', 1);
      best = min(best, toc);
    end
    fprintf('bootconf %d %s %.6f\n', n, stats{s, 2}, best);
  end
end
end
