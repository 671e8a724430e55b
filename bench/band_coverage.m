function band_coverage(sets, file)
% The joint coverage of the sup-t band (bootconf's 'simultaneous') against
% the components' own 95% percentile intervals, read together: the means
% of 10 independent standard normal variables, n = 100 and n = 30 rows,
% 500 resamples, SETS data sets (default 400), data set s drawn with
% randn('state', s) and resampled with SEED s. Coverage counts a data set
% when every one of the 10 intervals holds the true 0. Writes the table to
% FILE (default: the console), with Monte Carlo standard errors.
% Run from build/octave:
%   octave-cli --eval "addpath('../../bench'); band_coverage(400)"
if nargin < 1
  sets = 400;
end
fid = 1;
if nargin > 1
  fid = fopen(file, 'w');
end
warning('off', 'bootconf:extremeOrder');
fprintf(fid, '| n | data sets | percentile, all 10 | sup-t band, all 10 | band width / percentile width |\n');
fprintf(fid, '|---|---|---|---|---|\n');
for n = [100 30]
  each = 0;
  band = 0;
  ratio = 0;
  for s = 1:sets
    randn('state', s);
    X = randn(n, 10);
    [ci, t] = bootconf(X, @(d) mean(d), 'type', 'per', 'nboot', 500, 'seed', s);
    each = each + all(ci(1, :) <= 0 & ci(2, :) >= 0);
    cb = bootconf(X, @(d) mean(d), 'simultaneous', true, 'bootstat', t);
    band = band + all(cb(1, :) <= 0 & cb(2, :) >= 0);
    ratio = ratio + mean((cb(2, :) - cb(1, :)) ./ (ci(2, :) - ci(1, :)));
  end
  se = @(p) sqrt(p * (1 - p) / sets);
  fprintf(fid, '| %d | %d | %.3f ± %.3f | %.3f ± %.3f | %.2f |\n', n, sets, each / sets, se(each / sets), ...
          band / sets, se(band / sets), ratio / sets);
end
if fid ~= 1
  fclose(fid);
end
end
