function split = sampleSplit(stat, samples)
% STAT of several independent samples, as bootconf resamples them: the
% stacked observation numbers (strata, one per sample, in the cell's
% order) come in, one sample or a block of them per column, and STAT gets
% each sample's observations apart, STAT(x1, x2, ...). A vectorized call
% gets n_i x m matrices; where the columns of a block hold different
% numbers of a sample's observations (the leave-one-out samples), STAT is
% called once for each pattern of sizes.
last = cumsum(cellfun(@(v) size(v, 1), samples));
first = [1, last(1:end - 1) + 1];
split = @(r) byPattern(stat, samples, first, last, r);
end

function v = byPattern(stat, samples, first, last, r)
G = numel(samples);
m = size(r, 2);
counts = zeros(G, m);
for g = 1:G
  counts(g, :) = sum(r >= first(g) & r <= last(g), 1);
end
[patterns, ~, which] = unique(counts', 'rows');
if size(patterns, 1) == 1
  args = parts(samples, first, r, counts(:, 1));
  v = stat(args{:});
  return;
end
v = [];
for p = 1:size(patterns, 1)
  cols = find(which == p);
  args = parts(samples, first, r(:, cols), patterns(p, :)');
  out = stat(args{:});
  if isempty(v)
    v = zeros(size(out, 1), m);
  end
  v(:, cols) = out;
end
end

function args = parts(samples, first, r, counts)
% Each sample's rows of r: the stacked resample keeps a sample's
% observations together, in the samples' order.
G = numel(samples);
args = cell(1, G);
at = 0;
for g = 1:G
  rows = r(at + 1:at + counts(g), :) - first(g) + 1;
  at = at + counts(g);
  if size(r, 2) == 1
    args{g} = samples{g}(rows, :);
  else
    args{g} = reshape(samples{g}(rows), counts(g), size(r, 2));
  end
end
end
