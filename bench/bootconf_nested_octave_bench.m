% bootconf's nested work ('cal' and 'stud' without 'stderr') against the
% bare boot and STAT calls of the same resamples, side by side in one run:
% boot of the resamples and STAT of them, then one boot call per resample
% for its inner resamples and STAT of all of them in one call. The
% smoothed median (quorvane) and the mean, n = 15, 40 and 200, 1000
% resamples, 100 inner for 'cal' and 50 for 'stud'. Best of 3 alternating
% runs each, seconds.
% Run from build/octave: octave-cli --no-history ../../bench/bootconf_nested_octave_bench.m
nboot = 1000;
stats = {@quorvane, 'smoothed median'; @mean, 'mean'};
types = {'cal', 'nbootcal', 100; 'stud', 'nbootstd', 50};
warning('off', 'bootconf:extremeOrder');
bootconf((1:15)', @mean, 'type', 'cal', 'nboot', 20, 'nbootcal', 10, 'vectorized', true);   % load first
fprintf('| statistic | n | type | bootconf | boot + STAT | ratio |\n|---|---|---|---|---|---|\n');
for s = 1:2
  stat = stats{s, 1};
  for n = [15 40 200]
    randn('state', n);
    x = exp(randn(n, 1));
    for k = 1:2
      inner = types{k, 3};
      whole = Inf;
      bare = Inf;
      for rep = 1:3
        tic;
        Y = boot(x, nboot, false, 1);
        t = stat(Y);
        Z = zeros(n, nboot * inner);
        for b = 1:nboot
          Z(:, (b - 1) * inner + 1:b * inner) = boot(Y(:, b), inner, false, []);
        end
        T = stat(Z);
        if strcmp(types{k, 1}, 'stud')
          se = stat(boot(x, inner, false, []));   % the inner resamples of X
        end
        bare = min(bare, toc);
        clear Y Z T
        tic;
        bootconf(x, stat, 'type', types{k, 1}, 'nboot', nboot, types{k, 2}, inner, 'seed', 1, ...
                 'vectorized', true);
        whole = min(whole, toc);
      end
      fprintf('| %s | %d | %s | %.3f s | %.3f s | %.2f |\n', stats{s, 2}, n, types{k, 1}, whole, bare, whole / bare);
    end
  end
end
