% INFO.mcse on a real example: the air-conditioning data (Proschan 1963;
% Davison and Hinkley 1997, example 1.1: 12 intervals between failures, in
% hours), 95% intervals of the mean and the smoothed median from 999, 1999
% and 9999 resamples (SEED 1), each end with its Monte Carlo error.
%   cd build/octave && octave-cli --no-gui --no-init-file -q ../../bench/mcse_example.m
x = [3 5 7 18 43 85 91 98 100 130 230 487]';
stats = {'mean', @(y) mean(y, 1); 'smoothed median', @quorvane};
printf('| statistic | type | B | lower end | its mcse | upper end | its mcse |\n|---|---|---|---|---|---|---|\n');
for s = 1:2
  for type = {'per', 'bca'}
    for B = [999 1999 9999]
      [ci, ~, info] = bootconf(x, stats{s, 2}, 'type', type{1}, 'nboot', B, 'seed', 1, 'vectorized', true);
      printf('| %s | %s | %d | %.2f | %.2f | %.2f | %.2f |\n', stats{s, 1}, type{1}, B, ci(1), info.mcse(1), ...
             ci(2), info.mcse(2));
    end
  end
end
for type = {'per', 'bca'}
  [ci, ~, info] = bootconf(x, @(y) mean(y, 1), 'type', type{1}, 'nboot', 'auto', 'seed', 1, 'vectorized', true);
  printf('mean, %s, ''nboot'' ''auto'': B1 = %d, B = %d, ends %.2f (mcse %.2f), %.2f (mcse %.2f)\n', type{1}, ...
         info.nbootsteps, ci(1), info.mcse(1), ci(2), info.mcse(2));
end
