function coverage_study(sets, folder, redraw)
% The coverage study of bootconf's intervals (docs/coverage.md): the median
% and the smoothed median; normal and standard exponential data; n = 15 and
% 40; nominal 90% two-sided; percentile and BCa on 1000 resamples (the same
% resamples), studentized with a nested bootstrap of 50 per resample (1000
% resamples), calibrated percentile with 400 resamples of 100 inner each.
% SETS data sets per cell (default 1000) on worker processes, one per core
% (parcellfun of the parallel package); writes coverage_table.md (the
% table) and coverage.png (the figure) into FOLDER (default the current
% one). coverage_study(SETS, FOLDER, 'redraw') draws the figure again from
% the table rows in FOLDER/coverage.md (docs/coverage.md holds them),
% with nothing recomputed.
% Run from build/octave:
%   octave-cli --eval "addpath('../../bench'); coverage_study(1000, '/tmp/study')"
if nargin < 1
  sets = 1000;
end
if nargin < 2
  folder = pwd();
end
types = {'per', 'bca', 'stud', 'cal'};
cells = studyCells();
if nargin > 2 && strcmp(redraw, 'redraw')
  drawFigure(cells, types, readTable(fullfile(folder, 'coverage.md'), numel(cells), numel(types)), ...
             sets, fullfile(folder, 'coverage.png'));
  return;
end
pkg load parallel
results = cell(numel(cells), 1);
wall = tic();
for c = 1:numel(cells)
  one = @(k) coverage_set(cells(c), c, k);
  if workers() > 1
    rows = parcellfun(workers(), one, num2cell(1:sets), 'UniformOutput', false, 'VerboseLevel', 0);
  else
    rows = cellfun(one, num2cell(1:sets), 'UniformOutput', false);
  end
  results{c} = cell2mat(rows(:));
  fprintf('%s, %s, n = %d: %d sets (%.0f s so far)\n', cells(c).name, cells(c).law, cells(c).n, ...
          sets, toc(wall));
end
summary = writeTable(cells, types, results, sets, fullfile(folder, 'coverage_table.md'));
drawFigure(cells, types, summary, sets, fullfile(folder, 'coverage.png'));
end

function cells = studyCells()
% True values: the median of N(0, 1) and Exp(1) (0, log 2); the smoothed
% median of a symmetric law is its centre, of Exp(1) the root of
% E[(2t - X1 - X2) / sqrt((X1 - t)^2 + (X2 - t)^2)] = 0 (bench/coverage_theta.py).
cells = struct('stat', {}, 'name', {}, 'law', {}, 'n', {}, 'theta', {});
for estimator = {'median', 'smoothed median'}
  for law = {'normal', 'exponential'}
    for n = [15 40]
      if strcmp(law{1}, 'normal')
        theta = 0;
      elseif strcmp(estimator{1}, 'median')
        theta = log(2);
      else
        theta = 0.769097643829;
      end
      cells(end + 1) = struct('stat', estimator{1}, 'name', estimator{1}, 'law', law{1}, ...
                              'n', n, 'theta', theta); %#ok<AGROW>
    end
  end
end
end

function summary = readTable(file, ncells, ntypes)
% summary(c, type, :) = [coverage lowerMiss upperMiss] from the table.
summary = zeros(ncells, ntypes, 3);
rows = regexp(fileread(file), '\| (median|smoothed median) \|[^\n]*', 'match');
for r = 1:numel(rows)
  values = regexp(rows{r}, '(\d\.\d+) ', 'tokens');
  values = str2double([values{:}]);
  summary(ceil(r / ntypes), mod(r - 1, ntypes) + 1, :) = values([1 3 5]);
end
end

function summary = writeTable(cells, types, results, sets, file)
% Coverage, the two miss rates, mean length, Monte Carlo standard errors
% and CPU per interval; summary(c, type, :) = [coverage lowerMiss upperMiss].
summary = zeros(numel(cells), numel(types), 3);
fid = fopen(file, 'w');
fprintf(fid, ['| estimator | data | n | type | coverage (± 1 SE) | lower miss (± 1 SE) | upper miss (± 1 SE) ' ...
              '| mean length | CPU per interval |\n']);
fprintf(fid, '|---|---|---|---|---|---|---|---|---|\n');
for c = 1:numel(cells)
  R = results{c};
  for k = 1:numel(types)
    lo = R(:, 3 * k - 2);
    hi = R(:, 3 * k - 1);
    th = cells(c).theta;
    below = mean(lo > th);        % the interval lies above theta: a lower miss
    above = mean(hi < th);
    cover = mean(lo <= th & th <= hi);
    summary(c, k, :) = [cover below above];
    se = @(p) sqrt(p * (1 - p) / sets);
    fprintf(fid, '| %s | %s | %d | %s | %.3f ± %.3f | %.3f ± %.3f | %.3f ± %.3f | %.3f | %.3f s |\n', ...
            cells(c).name, cells(c).law, cells(c).n, types{k}, cover, se(cover), below, se(below), ...
            above, se(above), mean(hi - lo), mean(R(:, 3 * k)));
  end
end
fclose(fid);
type(file);
end

function drawFigure(cells, types, summary, sets, file)
% Top: coverage per type in each cell, with twice its Monte Carlo standard
% error and the nominal 0.90. Bottom: the lower and upper miss rates, with
% the nominal 0.05 each.
figure('visible', 'off', 'position', [0 0 1200 700]);
colours = [0 0.45 0.74; 0.85 0.33 0.10; 0.47 0.67 0.19; 0.49 0.18 0.56];
labels = arrayfun(@(c) sprintf('%s %s %d', strrep(c.name, 'smoothed median', 'smoothed'), ...
                               c.law(1:3), c.n), cells, 'UniformOutput', false);
x = 1:numel(cells);
offset = linspace(-0.3, 0.3, numel(types));
subplot(2, 1, 1);
hold on;
h = zeros(1, numel(types));
for k = 1:numel(types)
  p = summary(:, k, 1)';
  h(k) = errorbar(x + offset(k), p, 2 * sqrt(p .* (1 - p) / sets), 'o');
  set(h(k), 'color', colours(k, :), 'markerfacecolor', colours(k, :));
end
plot([0.5 numel(cells) + 0.5], [0.9 0.9], 'k--');
set(gca, 'xtick', x, 'xticklabel', labels, 'xlim', [0.5 numel(cells) + 0.5]);
ylabel('coverage (nominal 0.90)');
title(sprintf('bootconf: 90%% two-sided intervals, %d data sets per cell (bars: 2 Monte Carlo SE)', sets));
legend(h, types, 'location', 'eastoutside');
subplot(2, 1, 2);
hold on;
for k = 1:numel(types)
  lowMiss = summary(:, k, 2)';
  highMiss = summary(:, k, 3)';
  h(k) = errorbar(x + offset(k) - 0.03, lowMiss, 2 * sqrt(lowMiss .* (1 - lowMiss) / sets), 'v');
  e2 = errorbar(x + offset(k) + 0.03, highMiss, 2 * sqrt(highMiss .* (1 - highMiss) / sets), '^');
  set([h(k) e2], 'color', colours(k, :), 'markerfacecolor', colours(k, :));
end
plot([0.5 numel(cells) + 0.5], [0.05 0.05], 'k--');
set(gca, 'xtick', x, 'xticklabel', labels, 'xlim', [0.5 numel(cells) + 0.5]);
ylabel('miss rate (nominal 0.05)');
title('one-sided misses: down-triangles, the lower end above the true value; up-triangles, the upper end below it');
legend(h, types, 'location', 'eastoutside');
% gnuplot writes the PNG itself; -dpng would ask for Ghostscript.
print(file, '-dpngcairo');
end

function w = workers()
w = nproc();
if ~isempty(getenv('COVERAGE_WORKERS'))
  w = str2double(getenv('COVERAGE_WORKERS'));
end
end
