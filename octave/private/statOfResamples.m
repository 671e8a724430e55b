function [t, lines, Y, groups] = statOfResamples(x, stat, opt, shape)
% BOOTSTAT (a row per component of STAT, of size SHAPE), and the resamples
% (values, or row numbers for a matrix X) with the strata's rows in them,
% which the nested bootstrap draws within.
if ~isempty(opt.members)
  % Whole clusters: boot of the cluster numbers (within each stratum), a
  % resample the rows of its clusters, each cluster's rows together.
  Y = resampleRows(opt.clusterGroups, opt.nboot, opt.seed);
  groups = stackedGroups(opt.clusterGroups);
  sizes = cellfun(@numel, opt.members);
  if all(sizes == sizes(1))
    % Clusters of one size: the resamples' rows as a matrix, and from
    % there the way of row resampling, at its cost.
    R = [opt.members{:}];
    rows = reshape(R(:, Y), [], opt.nboot);
    if size(x, 2) == 1
      src = sampleSource('resample', x(rows));
    else
      src = sampleSource('resample', x, rows);
    end
  else
    src = sampleSource('resample', x, Y, 0, 1, opt.members);
  end
  [t, lines] = statValues(stat, src, opt.vectorized && size(x, 2) == 1, shape);
  return;
end
groups = stackedGroups(opt.groups);
if size(x, 2) == 1
  Y = resampleValues(x, opt);
  [t, lines] = statValues(stat, sampleSource('resample', Y), opt.vectorized, shape);
else
  Y = resampleRows(opt.groups, opt.nboot, opt.seed);
  [t, lines] = statValues(stat, sampleSource('resample', x, Y), false, shape);
end
end

function Y = resampleValues(x, opt)
% The n x NBOOT resampled values of a vector X.
if numel(opt.groups) == 1
  Y = boot(x, opt.nboot, false, opt.seed);   % the values directly
else
  Y = x(resampleRows(opt.groups, opt.nboot, opt.seed));
  Y = reshape(Y, numel(x), opt.nboot);
end
end

function groups = stackedGroups(groups)
% Where each stratum lies in a resample: consecutive rows, in group order.
last = 0;
for k = 1:numel(groups)
  m = numel(groups{k});
  groups{k} = (last + 1:last + m)';
  last = last + m;
end
end
