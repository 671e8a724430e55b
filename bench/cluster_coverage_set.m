function r = cluster_coverage_set(cell, k)
% One data set of bench/cluster_coverage.m, cell CELL, data set k: the two
% ends of each interval, [lower upper] per method, in one row. A file of
% its own, so that the worker processes find it.
warning('off', 'bootconf:extremeOrder');
warning('off', 'bootconf:noConvergence');
warning('off', 'bootconf:degenerate');
randn('state', 1000 * cell.id + k);
rand('state', 1000 * cell.id + k);
if strcmp(cell.kind, 'two samples')
  % Exp(1) and 2 Exp(1): the smoothed median is scale-equivariant, so the
  % difference of the two is theta_F of Exp(1).
  x = {-log(rand(15, 1)), -2 * log(rand(25, 1))};
  stat = @(a, b) quorvane(b) - quorvane(a);
  [ci, t] = bootconf(x, stat, 'alpha', 0.1, 'nboot', cell.nboot, 'seed', k, 'vectorized', true);
  per = bootconf(x, stat, 'alpha', 0.1, 'type', 'per', 'bootstat', t);
  r = [per', ci'];
  return;
end
% cell.sizes rows in each of the clusters; a cluster effect of variance
% icc and a row effect of variance 1 - icc.
G = numel(cell.sizes);
u = sqrt(cell.icc) * randn(G, 1);
lab = repelem((1:G)', cell.sizes(:));
x = u(lab) + sqrt(1 - cell.icc) * randn(numel(lab), 1);
stat = cell.stat;
r = zeros(1, 8);
[ci, t] = bootconf(x, stat, 'alpha', 0.1, 'nboot', cell.nboot, 'seed', k, 'vectorized', true);
per = bootconf(x, stat, 'alpha', 0.1, 'type', 'per', 'bootstat', t);
r(1:4) = [per', ci'];
[ci, t] = bootconf(x, stat, 'alpha', 0.1, 'nboot', cell.nboot, 'seed', k, 'vectorized', true, 'cluster', lab);
per = bootconf(x, stat, 'alpha', 0.1, 'type', 'per', 'bootstat', t);
r(5:8) = [per', ci'];
end
