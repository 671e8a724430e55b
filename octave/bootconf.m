function [ci, bootstat, info] = bootconf(x, stat, varargin)
% BOOTCONF  Bootstrap confidence interval of a statistic, from balanced resamples.
%
%   CI = bootconf(X)
%   CI = bootconf(X, STAT)
%   [CI, BOOTSTAT, INFO] = bootconf(X, STAT, name, value, ...)
%
%   CI is the 95% BCa interval of STAT on the sample X, from 2000
%   balanced bootstrap resamples drawn by boot: CI(1) the lower end,
%   CI(2) the upper end. With several levels in 'alpha', CI is 2 x L, one
%   column per level.
%
%   X     a vector (a row is taken as a column): the sample, n values; or
%         an n x p matrix whose rows are the observations, resampled
%         together (paired data).
%   STAT  function handle. Absent or empty: the smoothed median
%         (quorvane), computed for all resamples in one call. For a
%         vector X, STAT(Y) of a column Y gives a scalar; for a matrix X,
%         STAT gets the n x p resample.
%
%   Options (names case-insensitive):
%   'nboot'        number of resamples, a whole number >= 2. Default 2000.
%   'alpha'        0.05 (default) gives a 95% interval; a vector of levels
%                  gives one interval per level. Each in (0, 1).
%   'type'         'bca' (default): bias-corrected and accelerated;
%                  'per': percentile; 'basic'; 'norm': normal
%                  approximation; 'bc': bias-corrected percentile;
%                  'stud': studentized (bootstrap-t).
%   'alternative'  'two-sided' (default); 'less': CI(1) is -Inf, an upper
%                  bound; 'greater': CI(2) is Inf, a lower bound.
%   'seed'         boot's SEED: the same SEED gives the same resamples and
%                  the same CI. Default: the generator goes on.
%   'strata'       one group label per observation (numbers, logicals or
%                  a cell array of strings): balanced resamples within
%                  each stratum, so every resample keeps the strata's
%                  sizes.
%   'vectorized'   for a vector X: STAT takes the n x NBOOT matrix of
%                  resamples at once and gives 1 x NBOOT values. True for
%                  the default statistic, false for a STAT of yours
%                  unless given.
%   'stderr'       for 'stud': a function of a sample giving the standard
%                  error of STAT. Without it each resample's standard
%                  error comes from a nested balanced bootstrap of
%                  'nbootstd' resamples (default 50).
%   'bootstat'     a bootstrap distribution you already have (for example
%                  blocks computed on many workers): no resampling is
%                  done and the interval is computed from it. Not with
%                  'nboot', 'seed' or 'stud'.
%
%   BOOTSTAT is 1 x NBOOT, STAT of each resample in resample order. For a
%   vector X and a SEED it is STAT(boot(X, NBOOT, false, SEED)) (column by
%   column unless vectorized); for a matrix X it is STAT(X(I(:, b), :))
%   for b = 1..NBOOT with I = boot(n, NBOOT, false, SEED). With strata
%   the rows of a resample are the strata in the order of their sorted
%   labels, stratum k drawn as r_k(boot(n_k, NBOOT, false, S)) from its
%   row numbers r_k, S being SEED for the first stratum and empty (the
%   generator goes on) for the others.
%
%   INFO is a struct: estimate (STAT(X)), bias (mean of BOOTSTAT minus
%   the estimate), se (standard deviation of BOOTSTAT, N - 1), z0, a
%   (the acceleration: 'bca' only, 0 for 'bc', NaN otherwise), jackknife
%   (the n leave-one-out values for 'bca', else empty), nboot, type,
%   alpha, alternative.
%
%   Definitions (t^ the estimate, t*(q) the order statistic at level q
%   of the B finite values of BOOTSTAT, Phi the normal distribution):
%   - Order statistic: t*(q) is t*_((B+1)q) of the sorted values. When
%     (B+1)q is whole that value; otherwise, with k = floor((B+1)q),
%     interpolated on the normal scale: t_(k) + (Phi^-1(q) -
%     Phi^-1(k/(B+1))) / (Phi^-1((k+1)/(B+1)) - Phi^-1(k/(B+1))) *
%     (t_(k+1) - t_(k)). When (B+1)q <= 1 or >= B a warning says that
%     extreme order statistics were used: k = 0 takes t_(1), k >= B takes
%     t_(B).
%   - 'per': t*(alpha/2), t*(1 - alpha/2).
%   - 'basic': 2 t^ - t*(1 - alpha/2), 2 t^ - t*(alpha/2).
%   - 'norm': t^ - bias -/+ z(1 - alpha/2) se.
%   - 'bca': z0 = Phi^-1(#{t* < t^} / B); a = sum(L.^3) / (6 sum(L.^2)^1.5)
%     with L_i = (n - 1)(mean of the t_(-j) - t_(-i)), t_(-i) the
%     statistic without observation i; the ends are t*(q') at the levels
%     q' = Phi(z0 + (z0 + z_q) / (1 - a (z0 + z_q))), q = alpha/2 and
%     1 - alpha/2. With strata, L is centred within each stratum
%     (L_ij = (n_i - 1)(mean over stratum i of the t_(-ij) - t_(-ij)))
%     and a = sum_i n_i^-3 sum_j L_ij^3 / (6 (sum_i n_i^-2 sum_j
%     L_ij^2)^1.5) (Davison and Hinkley, 3.7 and 5.3).
%   - 'bc': 'bca' with a = 0.
%   - 'stud': z*_b = (t*_b - t^) / se*_b; t^ - se z*(1 - alpha/2),
%     t^ - se z*(alpha/2), se from 'stderr' or the nested bootstrap on X.
%   - One-sided: the open end is -Inf or Inf, the other end is that of
%     the two-sided interval at level 2 alpha.
%   Phi^-1 is computed with erfcinv: no toolbox is needed.
%
%   Warnings, not errors (the work goes on):
%   - NaN or infinite values of BOOTSTAT (or of the studentized values)
%     are left out, with a warning that says how many.
%   - Degenerate cases give NaN ends and a warning: fewer than 2 finite
%     bootstrap values; z0 infinite (no bootstrap value below t^, or all
%     below); for 'bca' leave-one-out values all equal or not finite.
%     When all bootstrap values are equal a warning says so: 'per',
%     'basic' and 'norm' give the point their formulas give ([c; c] for
%     a constant sample), 'bca', 'bc' and 'stud' NaN.
%   - quorvane's convergence lines (see help quorvane) are not printed
%     one by one: one warning counts them, for the resamples, the
%     leave-one-out samples and the sample itself.
%
%   Costs: STAT is called once on X, once per resample and (for 'bca')
%   once per left-out observation; a vectorized STAT once for all
%   resamples and once for all leave-one-out samples. 'stud' without
%   'stderr' costs nbootstd times more.
%
%   Examples:
%     x = exp(randn(40, 1));
%     ci = bootconf(x, [], 'seed', 1)   % BCa interval of the smoothed median
%
%     % The correlation of paired data (rows resampled together):
%     xy = [x, x + randn(40, 1)];
%     r = @(d) sum((d(:, 1) - mean(d(:, 1))) .* (d(:, 2) - mean(d(:, 2)))) / ...
%              sqrt(sum((d(:, 1) - mean(d(:, 1))) .^ 2) * sum((d(:, 2) - mean(d(:, 2))) .^ 2));
%     ci = bootconf(xy, r, 'seed', 2)
%
%     % A one-sided 95% upper bound for the mean, percentile method:
%     ub = bootconf(x, @mean, 'alternative', 'less', 'type', 'per', ...
%                   'vectorized', true, 'seed', 3);
%     ub = ub(2)
%
%     % Blocks computed apart (on workers, each with its own SEED), one
%     % interval from all of them:
%     t = [quorvane(boot(x, 1000, false, 11)), quorvane(boot(x, 1000, false, 12))];
%     ci = bootconf(x, [], 'bootstat', t)
%
%     % Two groups sampled apart: resample within each group.
%     g = [ones(20, 1); 2 * ones(20, 1)];
%     ci = bootconf(x, @mean, 'strata', g, 'vectorized', true, 'seed', 4)
%
%   Errors name bootconf and the option: an unknown option or type, an
%   'nboot' below 2 or not whole, an 'alpha' outside (0, 1), STAT not a
%   function handle or not giving one scalar per sample, strata of the
%   wrong length, 'stderr' without 'stud', an empty X.
%
%   References: Davison and Hinkley, "Bootstrap methods and their
%   application", Cambridge University Press (1997), ch. 5; Efron and
%   Tibshirani, "An introduction to the bootstrap", Chapman and Hall
%   (1993), ch. 12-14; Davison, Hinkley and Schechtman, "Efficient
%   bootstrap simulation", Biometrika 73 (1986).
%
%   See also boot, quorvane, demo_bootstrap.

if nargin < 2
  stat = [];
end
[x, stat, opt] = checkArguments(nargin, x, stat, varargin);
n = size(x, 1);
counts = zeros(1, 4);   % convergence lines: sample, resamples, leave-one-out, nested

if opt.defaultStat && n > 1 && isempty(opt.bootstat) && ~strcmp(opt.type, 'stud')
  % The smoothed median of the resamples, then of the sample and of the n
  % leave-one-out samples (x with its i-th value replaced by NaN, which
  % quorvane drops: the same values as the (n - 1) x n matrix gives).
  S = x;
  if strcmp(opt.type, 'bca')
    S = x(:, ones(1, n + 1));
    S(n + 1:n + 1:end) = NaN;   % column i + 1 without x(i)
  end
  [bootstat, u, counts(1:3)] = quorvaneTwice(resampleValues(x, opt), S);
  estimate = u(1);
  jack = u(2:end)';
else
  if size(x, 2) == 1
    [estimate, counts(1)] = statOfSamples(stat, x, 1, opt);
  else
    [estimate, counts(1)] = statOfRows(stat, x, (1:n)');
  end
  if isempty(opt.bootstat)
    [bootstat, counts(2), Y, groups] = statOfResamples(x, stat, opt);
  else
    bootstat = opt.bootstat;
  end
  jack = [];
  if strcmp(opt.type, 'bca')
    [jack, counts(3)] = leaveOneOutValues(x, stat, opt);
  end
end

seStar = [];
seHat = [];
if strcmp(opt.type, 'stud')
  [seStar, seHat, counts(4)] = studentErrors(x, Y, groups, stat, opt);
end
warnConvergence(counts, numel(bootstat), n, strcmp(opt.type, 'stud'));

[ci, info] = interval(bootstat, estimate, jack, seStar, seHat, opt);
end

% ---- Arguments ---------------------------------------------------------------

function [x, stat, opt] = checkArguments(nargs, x, stat, args)
% Every check of the call, in one place: clean values or an error naming
% bootconf and the argument. Each option is checked beside its name.
if nargs < 1 || isempty(x)
  fail('emptyX', 'X must not be empty');
end
if ~(isnumeric(x) || islogical(x)) || ~isreal(x) || issparse(x) || ndims(x) > 2
  fail('badX', 'X must be a real, full numeric vector or matrix');
end
x = double(x);
if size(x, 1) == 1 || size(x, 2) == 1
  x = x(:);
end
n = size(x, 1);
opt.defaultStat = isempty(stat);
if opt.defaultStat
  if size(x, 2) > 1
    fail('badStat', 'the smoothed median, the default STAT, needs a vector X: give STAT for a matrix X');
  end
  stat = @quorvane;
elseif ~isa(stat, 'function_handle')
  fail('badStat', 'STAT must be a function handle (or empty for the smoothed median)');
end
if mod(numel(args), 2) ~= 0
  fail('badOption', 'options must come in name-value pairs');
end

opt.nboot = 2000;
opt.alpha = 0.05;
opt.type = 'bca';
opt.alternative = 'two-sided';
opt.seed = [];
opt.groups = {(1:n)'};
opt.vectorized = opt.defaultStat;
opt.stderr = [];
opt.nbootstd = 50;
opt.bootstat = [];
given = {};
for k = 1:2:numel(args)
  name = args{k};
  value = args{k + 1};
  if ~ischar(name)
    fail('badOption', 'option names must be strings');
  end
  name = lower(name);
  given{end + 1} = name; %#ok<AGROW>
  switch name
    case {'nboot', 'nbootstd'}
      opt.(name) = resampleCount(value, name);
    case 'alpha'
      if isempty(value) || ~isnumeric(value) || ~isreal(value) || ~isvector(value) || any(~(value > 0 & value < 1))
        fail('badAlpha', '''alpha'' must lie between 0 and 1, both excluded');
      end
      opt.alpha = double(value(:)');
    case 'type'
      opt.type = oneOf(value, 'type', {'bca', 'per', 'basic', 'norm', 'bc', 'stud'});
    case 'alternative'
      opt.alternative = oneOf(value, 'alternative', {'two-sided', 'less', 'greater'});
    case 'seed'
      if ~isempty(value) && (~isnumeric(value) || ~isreal(value) || ~isscalar(value) || ~isfinite(value))
        fail('badSeed', '''seed'' must be a finite real scalar (boot''s SEED)');
      end
      opt.seed = value;
    case 'strata'
      opt.groups = strataGroups(value, n);
    case 'vectorized'
      if ~(islogical(value) || isnumeric(value)) || ~isscalar(value) || ~(value == 0 || value == 1)
        fail('badVectorized', '''vectorized'' must be true or false');
      end
      opt.vectorized = logical(value);
    case 'stderr'
      if ~isa(value, 'function_handle')
        fail('badStderr', '''stderr'' must be a function handle');
      end
      opt.stderr = value;
    case 'bootstat'
      if isempty(value) || ~isnumeric(value) || ~isreal(value) || ~isvector(value)
        fail('badBootstat', '''bootstat'' must be a non-empty real vector');
      end
      opt.bootstat = double(value(:)');
    otherwise
      fail('badOption', 'unknown option ''%s''', args{k});
  end
end

% What the options ask of each other.
if opt.vectorized && size(x, 2) > 1
  fail('badVectorized', '''vectorized'' serves a vector X only: for a matrix X STAT gets one resample at a time');
end
if ~isempty(opt.stderr) && ~strcmp(opt.type, 'stud')
  fail('badStderr', '''stderr'' is used only with type ''stud''');
end
if any(strcmp(given, 'nbootstd')) && (~strcmp(opt.type, 'stud') || ~isempty(opt.stderr))
  fail('badNbootstd', '''nbootstd'' is used only with type ''stud'' without ''stderr''');
end
if ~isempty(opt.bootstat)
  if any(strcmp(given, 'nboot')) || any(strcmp(given, 'seed'))
    fail('badBootstat', '''bootstat'' is a bootstrap distribution already drawn: ''nboot'' and ''seed'' cannot be given with it');
  end
  if strcmp(opt.type, 'stud')
    fail('badBootstat', 'type ''stud'' needs the standard error of every resample and cannot use ''bootstat''');
  end
end
end

function groups = strataGroups(strata, n)
% The row numbers of each stratum, in the order of the sorted labels.
if ~(isnumeric(strata) || islogical(strata) || iscellstr(strata)) || ~isvector(strata)
  fail('badStrata', '''strata'' must be a vector of numbers or logicals, or a cell array of strings');
end
if numel(strata) ~= n
  fail('badStrata', '''strata'' must hold one label for each of the %d observations (it holds %d)', n, numel(strata));
end
if isnumeric(strata) && any(isnan(strata(:)))
  fail('badStrata', '''strata'' must not contain NaN');
end
[~, ~, g] = unique(strata(:));
groups = cell(max(g), 1);
for k = 1:max(g)
  groups{k} = find(g == k);
end
end

function value = oneOf(value, name, choices)
if ~ischar(value) || ~any(strcmpi(value, choices))
  fail('badOption', 'unknown ''%s'': use %s', name, strjoin(strcat('''', choices, ''''), ', '));
end
value = lower(value);
end

function value = resampleCount(value, name)
if ~isnumeric(value) || ~isreal(value) || ~isscalar(value) || ~isfinite(value) || value ~= fix(value) || value < 2
  fail('badCount', '''%s'' must be a whole number of at least 2', name);
end
value = double(value);
end

function fail(id, varargin)
error(['bootconf:' id], ['bootconf: ' varargin{1}], varargin{2:end});
end

% ---- Resampling and the statistic ------------------------------------------

function I = resampleRows(groups, nboot, seed)
% Row numbers of NBOOT balanced resamples, stratum after stratum: the
% first stratum with SEED, the others continuing the generator, so that
% one SEED fixes them all.
if numel(groups) == 1
  I = boot(numel(groups{1}), nboot, false, seed);
  return;
end
parts = cell(numel(groups), 1);
for k = 1:numel(groups)
  rows = groups{k};
  J = boot(numel(rows), nboot, false, seed);
  parts{k} = reshape(rows(J), size(J));
  seed = [];
end
I = vertcat(parts{:});
end

function Y = resampleValues(x, opt)
% The n x NBOOT resampled values of a vector X.
if numel(opt.groups) == 1 && numel(x) > 1
  Y = boot(x, opt.nboot, false, opt.seed);   % the values directly
else
  Y = x(resampleRows(opt.groups, opt.nboot, opt.seed));
  Y = reshape(Y, numel(x), opt.nboot);
end
end

function [t, lines, Y, groups] = statOfResamples(x, stat, opt)
% BOOTSTAT, and the resamples (values, or row numbers for a matrix X) with
% the strata's rows in them, which the nested bootstrap draws within.
groups = stackedGroups(opt.groups);
if size(x, 2) == 1
  Y = resampleValues(x, opt);
  [t, lines] = statOfSamples(stat, Y, opt.nboot, opt);
else
  Y = resampleRows(opt.groups, opt.nboot, opt.seed);
  [t, lines] = statOfRows(stat, x, Y);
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

function [t, lines] = statOfSamples(stat, Y, m, opt)
% STAT of each of the m columns of Y (vector X), quorvane's lines counted.
vectorized = opt.vectorized && size(Y, 1) > 1;   % one row would be one sample
out = evalc('t = columnStat(stat, Y, m, vectorized);');
lines = countLines(out);
end

function t = columnStat(stat, Y, m, vectorized)
if vectorized
  t = stat(Y);
  if ~(isnumeric(t) || islogical(t)) || numel(t) ~= m || ~isreal(t)
    fail('badStat', 'a vectorized STAT must give 1 x %d real values for an n x %d input (it gave %s)', m, m, sizeText(t));
  end
  t = double(reshape(t, 1, m));
  return;
end
t = zeros(1, m);
for b = 1:m
  t(b) = scalarOf(stat(Y(:, b)));
end
end

function [t, lines] = statOfRows(stat, x, I)
% STAT of x(I(:, b), :) for each column b of I (matrix X).
out = evalc('t = rowStat(stat, x, I);');
lines = countLines(out);
end

function t = rowStat(stat, x, I)
t = zeros(1, size(I, 2));
for b = 1:size(I, 2)
  t(b) = scalarOf(stat(x(I(:, b), :)));
end
end

function v = scalarOf(v)
if ~(isnumeric(v) || islogical(v)) || ~isscalar(v) || ~isreal(v)
  fail('badStat', 'STAT must give one real scalar for each sample (it gave %s)', sizeText(v));
end
v = double(v);
end

function s = sizeText(v)
s = sprintf('a %s of size %s', class(v), strjoin(cellfun(@num2str, num2cell(size(v)), 'UniformOutput', false), 'x'));
end

function [jack, lines] = leaveOneOutValues(x, stat, opt)
% The statistic without observation i, for i = 1..n, as a column; the
% (n - 1) x n matrix of leave-one-out samples is built without a loop.
n = size(x, 1);
keep = (1:n)';
keep = keep(:, ones(1, n));
keep = reshape(keep(~eye(n)), n - 1, n);   % column i: every row but i
if size(x, 2) > 1
  [jack, lines] = statOfRows(stat, x, keep);
else
  [jack, lines] = statOfSamples(stat, reshape(x(keep), n - 1, n), n, opt);
end
jack = jack';
end

function [seStar, seHat, lines] = studentErrors(x, Y, groups, stat, opt)
% The standard error of STAT on every resample and on X: from 'stderr',
% or from a nested balanced bootstrap of nbootstd resamples of each.
nboot = size(Y, 2);
seStar = zeros(1, nboot);
lines = 0;
if ~isempty(opt.stderr)
  for b = 1:nboot
    seStar(b) = scalarOf(opt.stderr(resampleOf(x, Y, b)));
  end
  seHat = scalarOf(opt.stderr(x));
  return;
end
for b = 1:nboot
  [seStar(b), found] = nestedError(resampleOf(x, Y, b), groups, stat, opt);
  lines = lines + found;
end
% X itself is not ordered by strata: its own rows of each stratum.
[seHat, found] = nestedError(x, opt.groups, stat, opt);
lines = lines + found;
end

function y = resampleOf(x, Y, b)
if size(x, 2) == 1
  y = Y(:, b);
else
  y = x(Y(:, b), :);
end
end

function [se, lines] = nestedError(y, groups, stat, opt)
I = resampleRows(groups, opt.nbootstd, []);
if size(y, 2) == 1
  [t, lines] = statOfSamples(stat, reshape(y(I), size(I)), opt.nbootstd, opt);
else
  [t, lines] = statOfRows(stat, y, I);
end
se = std(t);
end

function [t, u, lines] = quorvaneTwice(Y, S)
% quorvane of the columns of Y and of S, its console lines kept off the
% console and counted: lines = [column 1 of S, columns of Y, other columns
% of S]. A marker line tells the two calls' lines apart.
out = evalc('t = quorvane(Y); fprintf(''@\n''); u = quorvane(S);');
marker = strfind(out, '@');
tokens = regexp(out(marker + 1:end), convergenceLine(), 'tokens');
column = zeros(1, numel(tokens));
for k = 1:numel(tokens)
  column(k) = str2double(tokens{k}{2});
end
lines = [sum(column == 1), countLines(out(1:marker - 1)), sum(column > 1)];
end

function lines = countLines(out)
% quorvane's convergence lines in captured output; any other output is
% passed on as it was.
lines = numel(regexp(out, convergenceLine()));
rest = regexprep(out, convergenceLine(), '');
if ~isempty(rest)
  fprintf('%s', rest);
end
end

function pattern = convergenceLine()
% The line quorvane prints for a slice that did not converge.
pattern = 'warning: Root finding failed to reach tolerance for (column|row) (\d+) \n';
end

function warnConvergence(counts, nboot, n, nested)
if sum(counts) == 0
  return;
end
text = sprintf('%d in the %d resamples, %d in the %d leave-one-out samples and %d in the sample itself', ...
               counts(2), nboot, counts(3), n, counts(1));
if nested
  text = sprintf('%s, and %d in the nested resamples', text, counts(4));
end
warning('bootconf:noConvergence', ...
        'bootconf: quorvane did not converge within 25 iterations for %d slices: %s (see help quorvane)', ...
        sum(counts), text);
end

% ---- Intervals ---------------------------------------------------------------

function [ci, info] = interval(bootstat, estimate, jack, seStar, seHat, opt)
nboot = numel(bootstat);
t = sort(bootstat(isfinite(bootstat)));
B = numel(t);
if B < nboot
  warning('bootconf:nonFinite', 'bootconf: %d of the %d bootstrap values are NaN or infinite and are left out', ...
          nboot - B, nboot);
end
centre = sum(t) / B;
info = struct('estimate', estimate, 'bias', centre - estimate, 'se', sqrt(sum((t - centre) .^ 2) / (B - 1)), ...
              'z0', normInv(sum(t < estimate) / B), 'a', NaN, 'jackknife', jack, 'nboot', nboot, ...
              'type', opt.type, 'alpha', opt.alpha, 'alternative', opt.alternative);

% One-sided: the other end of the two-sided interval at level 2 alpha.
level = opt.alpha;
if ~strcmp(opt.alternative, 'two-sided')
  level = 2 * level;
end
low = level / 2;
high = 1 - level / 2;
L = numel(level);
ci = NaN(2, L);
if B < 2
  degenerate('there are fewer than 2 finite bootstrap values');
  return;
end
if strcmp(opt.type, 'bc')
  info.a = 0;
elseif strcmp(opt.type, 'bca')
  info.a = acceleration(jack, opt.groups);
end
if t(1) == t(B)
  if any(strcmp(opt.type, {'bca', 'bc', 'stud'}))
    degenerate(sprintf('all %d finite bootstrap values are equal (%g)', B, t(1)));
    return;
  end
  warning('bootconf:degenerate', 'bootconf: all %d finite bootstrap values are equal (%g): the interval is that one point', ...
          B, t(1));
end

% Each type as its formula reads; v holds the order statistics of the
% lower end's levels, then the upper end's.
extreme = false(1, 2 * L);
switch opt.type
  case 'per'
    [v, extreme] = orderStat(t, [low, high]);
    ci = [v(1:L); v(L + 1:end)];
  case 'basic'
    [v, extreme] = orderStat(t, [high, low]);
    ci = 2 * estimate - [v(1:L); v(L + 1:end)];
  case 'norm'
    z = normInv(high);
    ci = [estimate - info.bias - z * info.se; estimate - info.bias + z * info.se];
  case {'bca', 'bc'}
    if ~isfinite(info.z0)
      degenerate('z0 is infinite: no bootstrap value lies below the estimate, or all do');
    elseif ~isfinite(info.a)
      degenerate('the acceleration is not defined: the leave-one-out values are all equal or not finite');
    else
      [v, extreme] = orderStat(t, bcaLevel([low, high], info.z0, info.a));
      ci = [v(1:L); v(L + 1:end)];
    end
  case 'stud'
    [z, finite] = studentized(bootstat, estimate, seStar);
    if finite
      [v, extreme] = orderStat(z, [high, low]);
      ci = estimate - seHat * [v(1:L); v(L + 1:end)];
    end
end

used = [~strcmp(opt.alternative, 'less') & true(1, L), ~strcmp(opt.alternative, 'greater') & true(1, L)];
if any(extreme & used)
  warning('bootconf:extremeOrder', ...
          'bootconf: extreme order statistics were used as endpoints (%d finite bootstrap values): use more resamples', B);
end
if strcmp(opt.alternative, 'less')
  ci(1, :) = -Inf;
elseif strcmp(opt.alternative, 'greater')
  ci(2, :) = Inf;
end
end

function [v, extreme] = orderStat(t, q)
% t*(q) of the sorted finite values t (a row), interpolated on the normal
% scale between the order statistics k and k + 1 around (B + 1) q;
% extreme where (B + 1) q <= 1 or >= B.
B = numel(t);
r = (B + 1) * q;
k = min(max(floor(r), 1), B - 1);
z = normInv([q; k / (B + 1); (k + 1) / (B + 1)]);
v = t(k) + (z(1, :) - z(2, :)) ./ (z(3, :) - z(2, :)) .* (t(k + 1) - t(k));
whole = r == floor(r) & r >= 1 & r <= B;
v(whole) = t(r(whole));
extreme = r <= 1 | r >= B;
v(r < 1) = t(1);
v(r > B) = t(B);
v(isnan(r)) = NaN;
end

function q = bcaLevel(q, z0, a)
z = z0 + normInv(q);
q = normCdf(z0 + z ./ (1 - a * z));
end

function a = acceleration(jack, groups)
% From the jackknife values, centred within each stratum (one stratum
% without strata): a = sum n_i^-3 sum L^3 / (6 (sum n_i^-2 sum L^2)^1.5).
third = 0;
second = 0;
for k = 1:numel(groups)
  u = jack(groups{k});
  m = numel(u);
  L = (m - 1) * (sum(u) / m - u);
  third = third + sum(L .^ 3) / m ^ 3;
  second = second + sum(L .^ 2) / m ^ 2;
end
a = third / (6 * second ^ 1.5);
end

function [z, ok] = studentized(bootstat, estimate, seStar)
% The sorted finite studentized values; ok when there are 2 or more.
z = (bootstat - estimate) ./ seStar;
z = sort(z(isfinite(z)));
if numel(z) < numel(bootstat)
  warning('bootconf:nonFinite', ...
          'bootconf: %d of the %d studentized values are NaN or infinite (a standard error of 0 or NaN) and are left out', ...
          numel(bootstat) - numel(z), numel(bootstat));
end
ok = numel(z) >= 2;
if ~ok
  degenerate('there are fewer than 2 finite studentized values');
end
end

function degenerate(why)
warning('bootconf:degenerate', 'bootconf: %s: the interval is NaN', why);
end

function z = normInv(p)
z = -sqrt(2) * erfcinv(2 * p);
end

function p = normCdf(z)
p = 0.5 * erfc(-z / sqrt(2));
end

%!demo
%! x = exp (randn (40, 1));
%! [ci, t, info] = bootconf (x, [], "seed", 1);
%! printf ("smoothed median %.4f, 95%% BCa interval [%.4f, %.4f], se %.4f\n", ...
%!         info.estimate, ci, info.se);
%! ci_per = bootconf (x, [], "type", "per", "bootstat", t)'

%!shared A, var_plugin
%! ## Efron and Tibshirani (1993), table 14.1: spatial test data A.
%! A = [48 36 20 29 42 42 20 42 22 41 45 14 6 0 33 28 34 4 32 24 47 41 24 26 30 41]';
%! var_plugin = @(y) sum ((y - mean (y)) .^ 2) / size (y, 1);

%!test
%! ## Efron and Tibshirani (1993), table 14.2: the plug-in variance, 90%.
%! [ci, t, info] = bootconf (A, var_plugin, "alpha", 0.1, "nboot", 4000, "seed", 1);
%! assert (round (info.a * 1000) / 1000, 0.061);
%! assert (info.estimate, 171.5, 0.05);
%! assert (abs (ci ./ [115.8; 259.6] - 1) < 0.03);
%! ci_per = bootconf (A, var_plugin, "alpha", 0.1, "type", "per", "bootstat", t);
%! assert (abs (ci_per ./ [100.8; 233.9] - 1) < 0.05);

%!test
%! ## A vectorized STAT gives the same as one call per resample.
%! [ci1, t1] = bootconf (A, var_plugin, "nboot", 300, "seed", 5);
%! [ci2, t2] = bootconf (A, var_plugin, "nboot", 300, "seed", 5, "vectorized", true);
%! assert (t1, t2, 1e-9);
%! assert (ci1, ci2, 1e-9);

%!test
%! ## BOOTSTAT is reproducible from boot, as the help says.
%! x = exp (sin (1:30)');
%! [~, t] = bootconf (x, [], "nboot", 500, "seed", 7);
%! assert (t, quorvane (boot (x, 500, false, 7)));
%! [~, t] = bootconf (x', @median, "nboot", 200, "seed", 8);
%! B = boot (x, 200, false, 8);
%! assert (t, arrayfun (@(b) median (B(:, b)), 1:200));
%! xy = [x, cos(1:30)'];
%! r = @(d) corr (d(:, 1), d(:, 2));
%! [ci, t, info] = bootconf (xy, r, "nboot", 300, "seed", 9);
%! I = boot (30, 300, false, 9);
%! assert (t, arrayfun (@(b) r (xy(I(:, b), :)), 1:300));
%! assert (info.estimate, r (xy));
%! assert (ci(1) < info.estimate && info.estimate < ci(2));
%! ## With strata: the strata in the order of their sorted labels, the
%! ## first drawn with SEED, the others continuing the generator.
%! g = [2 1 2 1 1 2 2 2 1 1 2 2 1 1 2 1 2 2 1 1 2 1 2 1 2 2 1 2 1 1]';
%! warning ("off", "bootconf:extremeOrder", "local");
%! [~, t] = bootconf (x, @(y) y(1) + 10 * y(end), "nboot", 50, "seed", 3, "strata", g);
%! r1 = find (g == 1); r2 = find (g == 2);
%! Y = [x(r1(boot(numel (r1), 50, false, 3))); x(r2(boot(numel (r2), 50, false, [])))];
%! assert (t, Y(1, :) + 10 * Y(end, :));

%!test
%! ## 'bootstat' gives the interval of the resamples it came from.
%! x = exp (cos (1:25)');
%! for type = {"bca", "per", "basic", "norm", "bc"}
%!   [ci, t] = bootconf (x, [], "nboot", 999, "seed", 2, "type", type{1});
%!   assert (bootconf (x, [], "bootstat", t, "type", type{1}), ci);
%! end

%!test
%! ## The order statistic rule, against values worked out by hand: with
%! ## B = 9, level 0.2 is t_(2); level 0.25 is interpolated between t_(2)
%! ## and t_(3) on the normal scale.
%! t = [9 2 7 4 5 6 3 8 1];
%! ci = bootconf (5, @(y) 5, "bootstat", t, "type", "per", "alpha", [0.4 0.5]);
%! assert (ci, [2 2.526861810669756; 8 7.473138189330244], 1e-12);
%! ## basic: 2 t^ - t*(1 - alpha/2), 2 t^ - t*(alpha/2), with t^ = 5.
%! ci = bootconf (5, @(y) 5, "bootstat", t, "type", "basic", "alpha", 0.4);
%! assert (ci, [2; 8]);
%! ## norm: t^ - bias -/+ z se; the mean of t is 5, so no bias.
%! [ci, ~, info] = bootconf (5, @(y) 4, "bootstat", t, "type", "norm", "alpha", 0.05);
%! assert (info.bias, 1);
%! assert (info.se, std (t), 1e-14);
%! assert (ci, 3 + [-1; 1] * 1.9599639845400536 * std (t), 1e-12);
%! ## z0 counts the values strictly below the estimate: 3 of 9 are below 4.
%! assert (info.z0, -0.43072729929545744, 1e-12);

%!test
%! ## Monotone transformations: the percentile interval of exp(STAT) is
%! ## exp of the interval at whole (B + 1) q; BCa turns over with the sign
%! ## of the statistic and moves with an affine map.
%! x = exp (sin (3 * (1:40))');
%! [ci, t] = bootconf (x, @mean, "nboot", 1999, "seed", 4, "type", "per", ...
%!                     "alpha", 0.1, "vectorized", true);
%! ci_exp = bootconf (x, @(y) exp (mean (y)), "bootstat", exp (t), "type", "per", "alpha", 0.1);
%! assert (ci_exp, exp (ci), 1e-12);
%! [ci, t] = bootconf (x, @mean, "nboot", 1999, "seed", 4, "vectorized", true);
%! ci_neg = bootconf (x, @(y) -mean (y), "bootstat", -t);
%! assert (ci_neg, -flipud (ci), 1e-10);
%! ci_aff = bootconf (x, @(y) 3 * mean (y) + 7, "bootstat", 3 * t + 7);
%! assert (ci_aff, 3 * ci + 7, 1e-10);

%!test
%! ## Coverage: the 90% BCa interval for the mean of exponential samples
%! ## of 30 covers the true mean 1 about 90% of the time.
%! rand ("state", 42);
%! covered = 0; sets = 300;
%! for k = 1:sets
%!   y = -log (rand (30, 1));
%!   ci = bootconf (y, @mean, "alpha", 0.1, "nboot", 1000, "seed", k, "vectorized", true);
%!   covered += ci(1) <= 1 && 1 <= ci(2);
%! end
%! assert (covered / sets > 0.84 && covered / sets < 0.95);

%!test
%! ## Several levels; one-sided bounds are the two-sided ends at 2 alpha.
%! x = exp (cos (2 * (1:35))');
%! ci = bootconf (x, [], "seed", 6, "alpha", [0.05 0.1 0.2]);
%! assert (size (ci), [2 3]);
%! assert (ci(:, 2), bootconf (x, [], "seed", 6, "alpha", 0.1));
%! assert (all (ci(1, :) < ci(2, :)) && issorted (ci(1, :)) && issorted (fliplr (ci(2, :))));
%! up = bootconf (x, [], "seed", 6, "alternative", "less");
%! low = bootconf (x, [], "seed", 6, "alternative", "greater");
%! assert (up, [-Inf; ci(2, 2)]);
%! assert (low, [ci(1, 2); Inf]);

%!test
%! ## Strata: every resample keeps the strata's sizes, and the acceleration
%! ## of the mean is the stratified one worked out by hand:
%! ## L_ij = (n_i - 1) (x_ij - mean_i) / (n - 1).
%! g = [1 1 1 2 2 2 2 2 3 3 3 3]';
%! x = [0.3 1.9 0.7 2.2 5.1 3.3 2.8 9.0 0.1 0.4 0.2 1.5]';
%! out = evalc ("[~, t] = bootconf (g, @(y) sum (y == 1) + 10 * sum (y == 2), 'strata', g, 'nboot', 200, 'type', 'per');");
%! assert (all (t == 53));
%! assert (! isempty (strfind (out, "all 200 finite bootstrap values are equal (53): the interval is that one point")));
%! [ci, ~, info] = bootconf (x, @mean, "strata", g, "vectorized", true, "seed", 1);
%! n = 12; third = 0; second = 0;
%! for k = 1:3
%!   u = x(g == k); m = numel (u);
%!   L = (m - 1) * (u - mean (u)) / (n - 1);
%!   third += sum (L .^ 3) / m ^ 3;
%!   second += sum (L .^ 2) / m ^ 2;
%! end
%! assert (info.a, third / (6 * second ^ 1.5), 1e-12);
%! ## One stratum is no strata.
%! [ci1, ~, info1] = bootconf (x, @mean, "strata", ones (12, 1), "vectorized", true, "seed", 2);
%! [ci2, ~, info2] = bootconf (x, @mean, "vectorized", true, "seed", 2);
%! assert (ci1, ci2);
%! assert (info1.a, info2.a);

%!test
%! ## Studentized: with the textbook standard error, a normal sample's
%! ## interval for the mean comes close to Student's t interval.
%! randn ("state", 3);
%! y = 10 + 2 * randn (60, 1);
%! se = @(v) std (v) / sqrt (numel (v));
%! ci = bootconf (y, @mean, "type", "stud", "stderr", se, "seed", 1, "vectorized", true);
%! tint = mean (y) + [-1; 1] * 2.000995378 * se (y);     % t(0.975, 59)
%! assert (abs (ci - tint) < 0.1 * 2 * se (y));
%! ## The nested bootstrap instead of 'stderr'.
%! ci = bootconf (y, @mean, "type", "stud", "nboot", 300, "nbootstd", 30, "seed", 1, "vectorized", true);
%! assert (abs (ci - tint) < 0.5 * 2 * se (y));

%!function y = counted (x)
%! global bootconf_calls
%! bootconf_calls += 1;
%! y = mean (x);
%!endfunction

%!test
%! ## STAT is called once on X, once per resample and once per left-out
%! ## observation.
%! global bootconf_calls
%! bootconf_calls = 0;
%! bootconf ((1:20)', @counted, "nboot", 100, "seed", 1);
%! assert (bootconf_calls, 1 + 100 + 20);
%! bootconf_calls = 0;
%! bootconf ((1:20)', @counted, "nboot", 100, "seed", 1, "type", "per");
%! assert (bootconf_calls, 1 + 100);
%! clear -global bootconf_calls

%!test
%! ## Degenerate cases: NaN ends and a warning, never an error.
%! out = evalc ("ci = bootconf (3 * ones (10, 1), [], 'nboot', 99);");
%! assert (! isempty (strfind (out, "all 99 finite bootstrap values are equal (3): the interval is NaN")));
%! warning ("off", "bootconf:degenerate", "local");
%! assert (bootconf (3 * ones (10, 1), [], "type", "per", "nboot", 99), [3; 3]);
%! assert (isnan (bootconf (3 * ones (10, 1), [], "nboot", 99)), [true; true]);
%! warning ("off", "bootconf:nonFinite", "local");
%! assert (isnan (bootconf (5, @(y) 5, "bootstat", [1 NaN NaN])), [true; true]);
%! ## Leave-one-out values all equal: the acceleration is 0/0.
%! assert (isnan (bootconf ([1 2 9 9]', @max, "bootstat", [2 9 9 9 9 9 9 1 2])), [true; true]);

%!test
%! ## NaN values of the statistic are left out and counted.
%! t = [1:99, NaN, NaN, Inf];
%! out = evalc ("ci = bootconf (50, @(y) y, 'bootstat', t, 'type', 'per');");
%! assert (ci, bootconf (50, @(y) y, "bootstat", 1:99, "type", "per"));
%! assert (! isempty (strfind (out, "3 of the 102 bootstrap values are NaN or infinite and are left out")));
%! ## Too few values for the levels asked: the extreme order statistics.
%! out = evalc ("ci = bootconf (50, @(y) y, 'bootstat', 1:9, 'type', 'per', 'alpha', 0.01);");
%! assert (ci, [1; 9]);
%! assert (! isempty (strfind (out, "extreme order statistics were used as endpoints")));

%!test
%! ## quorvane's convergence lines become one warning with the counts.
%! x = NaN (6, 1);
%! warning ("off", "bootconf:degenerate", "local");
%! warning ("off", "bootconf:nonFinite", "local");
%! out = evalc ("ci = bootconf (x, [], 'nboot', 20, 'seed', 1);");
%! assert (isempty (strfind (out, "Root finding")));
%! assert (! isempty (strfind (out, "quorvane did not converge within 25 iterations for 27 slices: 20 in the 20 resamples, 6 in the 6 leave-one-out samples and 1 in the sample itself")));
%! y = exp (sin (1:15)');
%! out = evalc ("ci = bootconf (y, @(v) quorvane (v, [], 0), 'nboot', 20, 'seed', 1, 'type', 'per');");
%! assert (isempty (strfind (out, "Root finding")));
%! assert (! isempty (strfind (out, "did not converge within 25 iterations")));

%!error <bootconf: X must not be empty> bootconf ([])
%!error <bootconf: X must be a real, full numeric vector or matrix> bootconf ([1 2 3] * 1i)
%!error <bootconf: STAT must be a function handle> bootconf (1:5, "mean")
%!error <bootconf: the smoothed median, the default STAT, needs a vector X> bootconf (ones (4, 2))
%!error <bootconf: options must come in name-value pairs> bootconf (1:5, [], "nboot")
%!error <bootconf: unknown option 'nbot'> bootconf (1:5, [], "nbot", 10)
%!error <bootconf: unknown 'type': use 'bca', 'per', 'basic', 'norm', 'bc', 'stud'> bootconf (1:5, [], "type", "bcx")
%!error <bootconf: unknown 'alternative'> bootconf (1:5, [], "alternative", "both")
%!error <bootconf: 'nboot' must be a whole number of at least 2> bootconf (1:5, [], "nboot", 1)
%!error <bootconf: 'nboot' must be a whole number of at least 2> bootconf (1:5, [], "nboot", 10.5)
%!error <bootconf: 'alpha' must lie between 0 and 1, both excluded> bootconf (1:5, [], "alpha", 0)
%!error <bootconf: 'alpha' must lie between 0 and 1, both excluded> bootconf (1:5, [], "alpha", [0.1 1])
%!error <bootconf: 'seed' must be a finite real scalar> bootconf (1:5, [], "seed", NaN)
%!error <bootconf: 'strata' must hold one label for each of the 5 observations \(it holds 4\)> bootconf (1:5, [], "strata", [1 1 2 2])
%!error <bootconf: 'stderr' is used only with type 'stud'> bootconf (1:5, @mean, "stderr", @std)
%!error <bootconf: 'nbootstd' is used only with type 'stud'> bootconf (1:5, @mean, "nbootstd", 20)
%!error <bootconf: 'vectorized' serves a vector X only> bootconf (ones (5, 2), @(d) 1, "vectorized", true)
%!error <bootconf: STAT must give one real scalar for each sample \(it gave a double of size 1x2\)> bootconf (1:5, @(y) [1 2])
%!error <bootconf: a vectorized STAT must give 1 x 100 real values> bootconf (1:5, @(y) 1, "vectorized", true, "nboot", 100)
%!error <bootconf: 'bootstat' is a bootstrap distribution already drawn> bootconf (1:5, [], "bootstat", 1:10, "seed", 1)
%!error <bootconf: type 'stud' needs the standard error of every resample> bootconf (1:5, @mean, "bootstat", 1:10, "type", "stud")
