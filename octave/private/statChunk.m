function [t, shape, err, out] = statChunk(stat, src, vectorized, shape)
% STAT of every sample of the source, a column of its k values per sample
% (k x m), under evalc: out is what was printed (quorvane's convergence
% lines among it), err the error to raise once out has been passed on
% (empty when none). SHAPE is the size of what STAT gives; empty, it is
% taken from the first sample and returned. Run in this process by
% statValues, or on a worker ('workers').
% The loop's results come back through its mailbox: evalc makes no
% variables.
out = evalc('statLoop(stat, src, vectorized, shape);');
[t, shape, err] = statLoop();
end

function varargout = statLoop(stat, src, vectorized, shape)
% Called with the arguments: runs the loop and keeps [t, shape, err];
% called with none: gives them back (and forgets them).
persistent kept
if nargin == 0
  varargout = kept;
  kept = {};
  return;
end
[t, shape, err] = loopOver(stat, src, vectorized, shape);
kept = {t, shape, err};
end

function [t, shape, err] = loopOver(stat, src, vectorized, shape)
t = [];
err = [];
if ~isempty(shape)
  t = zeros(prod(shape), src.m);
end
if vectorized
  width = blockWidth(src.rows);
  for first = 1:width:src.m
    cols = first:min(first + width - 1, src.m);
    [v, err] = callStat(stat, samplesOf(src, cols), src, cols);
    if isempty(err) && isempty(shape) && realValues(v) && (isscalar(v) || size(v, 2) == 1)
      shape = [numel(v), 1];   % k components, a column per sample
      t = zeros(numel(v), src.m);
    end
    k = size(t, 1);
    if isempty(err) && (~realValues(v) || (k == 1 && numel(v) ~= numel(cols)) || ...
                        (k > 1 && ~isequal(size(v), [k, numel(cols)])))
      each = '';
      if k > 1
        each = sprintf(' (a column of its %d values per sample)', k);
      end
      err = failure('badStat', 'a vectorized STAT must give %d x %d real values for an n x %d input%s: it gave %s for %s', ...
                    max(k, 1), numel(cols), numel(cols), each, sizeText(v), place(src, cols));
    end
    if ~isempty(err)
      return;
    end
    t(:, cols) = double(reshape(v, k, numel(cols)));
  end
  return;
end
% One sample at a time. Beside a cheap STAT the loop is the cost, so it
% only keeps what STAT gives; the values are checked together afterwards
% (and, when STAT fails, those before the failure first).
x = src.x;
I = src.I;
vals = cell(1, src.m);
b = 0;
try
  switch src.kind
    case 'values'
      for b = 1:src.m
        vals{b} = stat(x(:, b));
      end
    case 'rows'
      for b = 1:src.m
        vals{b} = stat(x(I(:, b), :));
      end
    case 'clusters'
      % The rows of every resample in one list, each resample a stretch.
      sizes = cellfun(@numel, src.members);
      rows = vertcat(src.members{I(:)});
      stop = cumsum(sum(reshape(sizes(I), size(I)), 1));
      start = [0, stop(1:end - 1)] + 1;
      if size(x, 2) == 1
        v = x(rows);   % the values, gathered once
        for b = 1:src.m
          vals{b} = stat(v(start(b):stop(b)));
        end
      else
        for b = 1:src.m
          vals{b} = stat(x(rows(start(b):stop(b)), :));
        end
      end
    otherwise
      for b = 1:src.m
        vals{b} = stat(samplesOf(src, b));
      end
  end
catch e
  [t, shape, err] = gathered(vals(1:b - 1), src, shape);
  if isempty(err)
    err = failure('statFailed', 'STAT failed on %s: %s%s', place(src, b), e.message, identifierText(e));
  end
  return;
end
[t, shape, err] = gathered(vals, src, shape);
end

function [t, shape, err] = gathered(vals, src, shape)
% The values STAT gave, one array per sample, as columns of t; an error
% naming the first sample whose value is not real and numeric, or not of
% the size SHAPE (that of the first, when SHAPE is empty).
t = [];
err = [];
m = numel(vals);
if m == 0
  return;
end
if isempty(shape) && realValues(vals{1})
  shape = size(vals{1});
end
isDouble = cellfun('isclass', vals, 'double');
numeric = isDouble;
numeric(~isDouble) = cellfun(@(v) isnumeric(v) || islogical(v), vals(~isDouble));
good = numeric & cellfun('isreal', vals) & ~cellfun('isempty', vals);
sized = cellfun('ndims', vals) == numel(shape);
for d = 1:numel(shape)
  sized = sized & cellfun('size', vals, d) == shape(d);
end
bad = find(~(good & sized), 1);
if ~isempty(bad)
  v = vals{bad};
  if ~good(bad)
    err = failure('badStat', 'STAT must give real numeric values: it gave %s for %s', sizeText(v), place(src, bad));
  else
    err = failure('badStat', ['STAT must give values of one size for every sample (%s, as for the sample X): ' ...
                              'it gave %s for %s'], dimsText(shape), sizeText(v), place(src, bad));
  end
  return;
end
for b = find(~isDouble)
  vals{b} = double(vals{b});
end
t = reshape(cat(numel(shape) + 1, vals{:}), prod(shape), m);
end

function ok = realValues(v)
% A non-empty real numeric or logical array.
ok = (isnumeric(v) || islogical(v)) && isreal(v) && ~isempty(v);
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
    cols = cols + src.first;   % X's own observations: the numbers in the whole source
    if numel(cols) == 1
      Y = src.x([1:cols - 1, cols + 1:n], :);
    else
      Y = leaveOneOutBlock(src.x, cols);
    end
  case 'clusters'
    if numel(cols) == 1
      Y = src.x(vertcat(src.members{src.I(:, cols)}), :);
    else                                  % clusters of one size, a vector X
      R = [src.members{:}];
      Y = reshape(src.x(R(:, src.I(:, cols))), [], numel(cols));
    end
  case 'looClusters'
    cols = cols + src.first;
    if numel(cols) == 1
      keep = true(size(src.x, 1), 1);
      keep(src.members{cols}) = false;
      Y = src.x(keep, :);
    else                                  % clusters of one size, a vector X
      Y = zeros(src.rows, numel(cols));
      for j = 1:numel(cols)
        keep = true(size(src.x, 1), 1);
        keep(src.members{cols(j)}) = false;
        Y(:, j) = src.x(keep);
      end
    end
end
end

function Y = leaveOneOutBlock(x, cols)
% Column j is X without observation cols(j): row i holds x(i) above the
% left-out value and x(i + 1) from it on, in one indexing. The index
% matrix is the block's size, which blockWidth bounds.
r = (1:numel(x) - 1)';
Y = x(bsxfun(@plus, r, bsxfun(@ge, r, cols(:)')));
end

function s = place(src, cols)
% Which samples STAT was given, for an error message: numbered in the
% whole source, of which this may be a chunk.
cols = cols + src.first;
first = cols(1);
last = cols(end);
switch src.what
  case 'sample'
    s = 'the sample X';
    return;
  case 'loo'
    if strcmp(src.kind, 'looClusters')
      s = sprintf('the sample without cluster %d (%d rows)', first, ...
                  size(src.x, 1) - numel(src.members{first}));
      if numel(cols) > 1
        s = sprintf(['the samples without clusters %d to %d (one vectorized call on a %d x %d matrix: ' ...
                     'column j without cluster j)'], first, last, src.rows, numel(cols));
      end
    elseif numel(cols) == 1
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
