function cluster_coverage(file)
% Coverage of 90% intervals for data that are not independent rows
% (docs/coverage.md): clustered data, 30 clusters of 10 rows (and one case
% of 5 to 15 rows), intraclass correlation 0 and 0.5, the mean (1000 data
% sets, 1000 resamples) and the smoothed median (400 data sets, 500
% resamples), 'per' and 'bca' from rows resampled against whole clusters
% resampled; and two independent samples (sizes 15 and 25, Exp(1) and
% 2 Exp(1)), the difference of their smoothed medians (1000 data sets).
% The true values: 0 (the mean and the centre of a symmetric law), and
% theta_F = 0.769097643829 for the two samples. Data set k of a cell
% resampled with SEED k; worker processes as bench/coverage_study.m.
% Writes the table (with Monte Carlo standard errors) to FILE.
% Run from build/octave:
%   octave-cli --eval "addpath('../../bench'); cluster_coverage('/tmp/cluster.md')"
pkg load parallel
tens = 10 * ones(1, 30);
unequal = [5:15, 15:-1:5, 10 * ones(1, 8)];
cells = struct('id', {1, 2, 3, 4, 5, 6}, ...
               'kind', {'clusters', 'clusters', 'clusters', 'clusters', 'clusters', 'two samples'}, ...
               'name', {'mean', 'mean', 'mean', 'smoothed median', 'smoothed median', 'smoothed median'}, ...
               'stat', {@mean, @mean, @mean, @quorvane, @quorvane, []}, ...
               'icc', {0, 0.5, 0.5, 0, 0.5, 0}, ...
               'sizes', {tens, tens, unequal, tens, tens, []}, ...
               'sets', {1000, 1000, 1000, 400, 400, 1000}, ...
               'nboot', {1000, 1000, 1000, 500, 500, 1000}, ...
               'theta', {0, 0, 0, 0, 0, 0.769097643829});
fid = fopen(file, 'w');
fprintf(fid, '| data | estimator | resampled | type | coverage (± 1 SE) | lower miss | upper miss | mean length |\n');
fprintf(fid, '|---|---|---|---|---|---|---|---|\n');
wall = tic();
for c = 1:numel(cells)
  one = @(k) cluster_coverage_set(cells(c), k);
  rows = parcellfun(nproc(), one, num2cell(1:cells(c).sets), 'UniformOutput', false, 'VerboseLevel', 0);
  R = cell2mat(rows(:));
  if strcmp(cells(c).kind, 'two samples')
    data = 'two samples, 15 and 25, Exp(1) and 2 Exp(1)';
    ways = {'each sample'};
  else
    data = sprintf('%d clusters of %s, ICC %.1f', numel(cells(c).sizes), sizeText(cells(c).sizes), cells(c).icc);
    ways = {'rows', 'clusters'};
  end
  types = {'per', 'bca'};
  for w = 1:numel(ways)
    for k = 1:2
      col = 4 * (w - 1) + 2 * (k - 1) + 1;
      lo = R(:, col);
      hi = R(:, col + 1);
      th = cells(c).theta;
      cover = mean(lo <= th & th <= hi);
      se = sqrt(cover * (1 - cover) / cells(c).sets);
      fprintf(fid, '| %s | %s | %s | %s | %.3f ± %.3f | %.3f | %.3f | %.3f |\n', data, cells(c).name, ways{w}, ...
              types{k}, cover, se, mean(lo > th), mean(hi < th), mean(hi - lo));
    end
  end
  fprintf('cell %d done (%.0f s so far)\n', c, toc(wall));
end
fclose(fid);
type(file);
end

function s = sizeText(sizes)
if all(sizes == sizes(1))
  s = sprintf('%d', sizes(1));
else
  s = sprintf('%d to %d', min(sizes), max(sizes));
end
end
