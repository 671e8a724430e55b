function src = sampleSource(what, x, I, outer, inner, members)
% A source describes samples without holding more than one block of them:
% the columns of Y ('values'), the rows I(:, b) of a matrix X ('rows'),
% the rows of the clusters I(:, b) ('clusters', with MEMBERS the rows of
% each cluster), X without observation b ('loo') or without cluster b
% ('looClusters'), or X itself ('sample'). Its place text says in errors
% which samples STAT was given.
src.what = what;           % 'sample', 'resample', 'loo' or 'nested'
src.x = x;
src.I = [];
src.outer = 0;             % nested: the resamples drawn from (0: X)
src.inner = 1;             % nested: inner resamples per outer one
if nargin > 2 && ~isempty(I)
  src.I = I;
  src.kind = 'rows';
  src.m = size(I, 2);
elseif strcmp(what, 'loo')
  src.kind = 'loo';
  src.m = size(x, 1);
elseif strcmp(what, 'sample')
  src.kind = 'sample';
  src.m = 1;
else
  src.kind = 'values';
  src.m = size(x, 2);
end
if nargin > 3
  src.outer = outer;
  src.inner = inner;
end
src.rows = size(x, 1) - strcmp(src.kind, 'loo');
if strcmp(src.kind, 'rows')
  src.rows = size(I, 1);
end
src.members = {};
if nargin > 5 && ~isempty(members)
  % Clusters of one size make samples of one size, which a vectorized STAT
  % can take many at a time; of several sizes, one at a time (rows NaN).
  src.members = members;
  sizes = cellfun(@numel, members);
  if strcmp(src.kind, 'rows')
    src.kind = 'clusters';
    src.rows = sum(sizes(I(:, 1)));
  else
    src.kind = 'looClusters';
    src.m = numel(members);
    src.rows = size(x, 1) - sizes(1);
  end
  if any(sizes ~= sizes(1))
    src.rows = NaN;
  end
end
end
