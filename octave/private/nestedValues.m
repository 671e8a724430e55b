function [T, lines] = nestedValues(x, Y, groups, stat, opt, inner, shape, labels)
% STAT of the inner balanced resamples of each resample (values of a vector
% X, or rows of a matrix X, in the columns of Y), inner of them per
% resample, drawn by boot in resample order with the generator going on
% (with strata, stratum after stratum): T(j, b, c) for component c of STAT
% (of size SHAPE) on inner resample j of resample b. A vectorized STAT gets
% the inner resamples of many resamples at once, in blocks of bounded
% size. Errors name resample labels(b) (default b; 0 is X itself).
[n, nboot] = size(Y);
if nargin < 8
  labels = 1:nboot;
end
k = prod(shape);
T = zeros(inner, nboot, k);
lines = 0;
if ~isempty(workerPool()) && (size(x, 2) > 1 || ~isempty(opt.members))
  % On workers: the inner resamples of many resamples in one source, as
  % row (or cluster) numbers of X, so that each worker gets a share.
  [T, lines] = blocksOfRows(x, Y, groups, stat, opt, inner, shape, labels);
  return;
end
if ~isempty(opt.members)
  % Resamples of clusters: the inner ones draw the resample's clusters.
  for b = 1:nboot
    J = resampleRows(groups, inner, []);
    src = sampleSource('nested', x, reshape(Y(J, b), size(J)), labels(b), inner, opt.members);
    [t, found] = statValues(stat, src, opt.vectorized && size(x, 2) == 1, shape);
    T(:, b, :) = reshape(t', inner, 1, k);
    lines = lines + found;
  end
  return;
end
if size(x, 2) == 1 && (opt.vectorized || ~isempty(workerPool()))
  % Blocks of the inner resamples of many resamples (so a vectorized STAT,
  % or each worker, gets many at once).
  width = blockWidth(n * inner);
  for first = 1:width:nboot
    outer = first:min(first + width - 1, nboot);
    block = zeros(n, inner * numel(outer));
    for j = 1:numel(outer)
      if numel(groups) == 1
        % boot of the values: the draws of boot(n, ...), without indexing.
        block(:, (j - 1) * inner + 1:j * inner) = boot(Y(:, outer(j)), inner, false, []);
      else
        block(:, (j - 1) * inner + 1:j * inner) = innerSamples(Y(:, outer(j)), groups, inner);
      end
    end
    [t, found] = statValues(stat, sampleSource('nested', block, [], labels(outer), inner), opt.vectorized, shape);
    T(:, outer, :) = reshape(t', inner, numel(outer), k);
    lines = lines + found;
  end
  return;
end
for b = 1:nboot
  if size(x, 2) == 1
    src = sampleSource('nested', innerSamples(Y(:, b), groups, inner), [], labels(b), inner);
  else
    src = sampleSource('nested', x(Y(:, b), :), resampleRows(groups, inner, []), labels(b), inner);
  end
  [t, found] = statValues(stat, src, opt.vectorized, shape);
  T(:, b, :) = reshape(t', inner, 1, k);
  lines = lines + found;
end
end

function Y = innerSamples(y, groups, inner)
% inner balanced resamples of the values y, the generator going on.
I = resampleRows(groups, inner, []);
Y = reshape(y(I), size(I));
end

function [T, lines] = blocksOfRows(x, Y, groups, stat, opt, inner, shape, labels)
% The inner resamples of blocks of resamples as row numbers of X (cluster
% numbers with clusters): the draws and the samples of the loop above,
% resample by resample, with the generator going on.
[n, nboot] = size(Y);
k = prod(shape);
T = zeros(inner, nboot, k);
lines = 0;
width = blockWidth(n * inner);
for first = 1:width:nboot
  outer = first:min(first + width - 1, nboot);
  I = zeros(n, inner * numel(outer));
  for j = 1:numel(outer)
    J = resampleRows(groups, inner, []);
    I(:, (j - 1) * inner + 1:j * inner) = reshape(Y(J, outer(j)), size(J));
  end
  src = sampleSource('nested', x, I, labels(outer), inner, opt.members);
  [t, found] = statValues(stat, src, opt.vectorized && size(x, 2) == 1, shape);
  T(:, outer, :) = reshape(t', inner, numel(outer), k);
  lines = lines + found;
end
end
