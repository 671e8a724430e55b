function [t, lines] = statValues(stat, src, vectorized)
% STAT of every sample of the source as a row, quorvane's convergence lines
% counted. STAT's other output reaches the console, also when STAT fails;
% its errors then name the samples it was given.
vectorized = vectorized && src.rows > 1 && ~strcmp(src.kind, 'rows');   % one row would be one sample
out = evalc('[t, err] = statLoop(stat, src, vectorized);');
lines = countLines(out);
if ~isempty(err)
  error(err);
end
end

function [t, err] = statLoop(stat, src, vectorized)
t = zeros(1, src.m);
err = [];
if vectorized
  width = max(1, floor(blockValues() / src.rows));
  for first = 1:width:src.m
    cols = first:min(first + width - 1, src.m);
    [v, err] = callStat(stat, samplesOf(src, cols), src, cols);
    if isempty(err) && (~(isnumeric(v) || islogical(v)) || numel(v) ~= numel(cols) || ~isreal(v))
      err = failure('badStat', 'a vectorized STAT must give 1 x %d real values for an n x %d input: it gave %s for %s', ...
                    numel(cols), numel(cols), sizeText(v), place(src, cols));
    end
    if ~isempty(err)
      return;
    end
    t(cols) = double(reshape(v, 1, numel(cols)));
  end
  return;
end
for b = 1:src.m
  switch src.kind
    case 'values'
      y = src.x(:, b);
    case 'rows'
      y = src.x(src.I(:, b), :);
    otherwise
      y = samplesOf(src, b);
  end
  [v, err] = callStat(stat, y, src, b);
  if isempty(err) && (~(isnumeric(v) || islogical(v)) || ~isscalar(v) || ~isreal(v))
    err = failure('badStat', 'STAT must give one real scalar for each sample: it gave %s for %s', ...
                  sizeText(v), place(src, b));
  end
  if ~isempty(err)
    return;
  end
  t(b) = double(v);
end
end

function [v, err] = callStat(stat, y, src, cols)
err = [];
v = [];
try
  v = stat(y);
catch e
  err = failure('statFailed', 'STAT failed on %s: %s%s', place(src, cols), e.message, identifierText(e));
end
end

function Y = samplesOf(src, cols)
% The samples of the source numbered cols, one per column ('rows': one).
switch src.kind
  case 'values'
    if numel(cols) == size(src.x, 2)
      Y = src.x;
    else
      Y = src.x(:, cols);
    end
  case 'rows'
    Y = src.x(src.I(:, cols), :);
  case 'sample'
    Y = src.x;
  case 'loo'
    n = size(src.x, 1);
    if numel(cols) == 1
      Y = src.x([1:cols - 1, cols + 1:n], :);
    else
      Y = leaveOneOutBlock(src.x, cols);
    end
end
end

function Y = leaveOneOutBlock(x, cols)
% Column j is X without observation cols(j). X's values above or below
% the left-out ones are copied to every column at once; then each column
% gets its shorter part, so no n x n index matrix is built and about a
% quarter of the values are copied one column at a time.
n = numel(x);
k = numel(cols);
if cols(1) + cols(k) > n + 1
  Y = x(1:n - 1, ones(1, k));       % rows above each left-out value are right
  for j = 1:k
    Y(cols(j):n - 1, j) = x(cols(j) + 1:n);
  end
else
  Y = x(2:n, ones(1, k));           % rows below each left-out value are right
  for j = 1:k
    Y(1:cols(j) - 1, j) = x(1:cols(j) - 1);
  end
end
end

function s = place(src, cols)
% Which samples STAT was given, for an error message.
first = cols(1);
last = cols(end);
switch src.what
  case 'sample'
    s = 'the sample X';
    return;
  case 'loo'
    if numel(cols) == 1
      s = sprintf('the leave-one-out sample without observation %d (%d rows)', first, src.rows);
    else
      s = sprintf(['the leave-one-out samples without observations %d to %d ' ...
                   '(one vectorized call on a %d x %d matrix: column j without observation j)'], ...
                  first, last, src.rows, numel(cols));
    end
    return;
  case 'resample'
    s = 'resample';
  case 'nested'
    s = 'nested resample';
end
if strcmp(src.what, 'nested') && numel(src.outer) > 1
  % A block of the inner resamples of several resamples.
  from = src.outer(ceil(first / src.inner));
  if numel(cols) == 1
    s = sprintf('nested resample %d of resample %d', first - (ceil(first / src.inner) - 1) * src.inner, from);
  else
    s = sprintf('the nested resamples of resamples %d to %d (one vectorized call on a %d x %d matrix)', ...
                from, src.outer(ceil(last / src.inner)), src.rows, numel(cols));
  end
  return;
end
if numel(cols) == 1
  s = sprintf('%s %d', s, first);
else
  s = sprintf('%ss %d to %d (one vectorized call on a %d x %d matrix)', s, first, last, src.rows, numel(cols));
end
if strcmp(src.what, 'nested')
  if src.outer > 0
    s = sprintf('%s of resample %d', s, src.outer);
  else
    s = sprintf('%s of the sample X', s);
  end
end
end

function err = failure(id, varargin)
% An error to raise once the captured output has been passed on.
err.message = sprintf(['bootconf: ' varargin{1}], varargin{2:end});
err.identifier = ['bootconf:' id];
end

function lines = countLines(out)
% quorvane's convergence lines in captured output; any other output is
% passed on as it was.
pattern = 'warning: Root finding failed to reach tolerance for (column|row) \d+ \n';
lines = numel(regexp(out, pattern));
rest = regexprep(out, pattern, '');
if ~isempty(rest)
  fprintf('%s', rest);
end
end
