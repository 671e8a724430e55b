function src = sampleSource(what, x, I, outer, inner, members)
% A source describes samples without holding more than one block of them:
% the columns of Y ('values'), the rows I(:, b) of a matrix X ('rows'),
% the rows of the clusters I(:, b) ('clusters', with MEMBERS the rows of
% each cluster), X without observation b ('loo') or without cluster b
% ('looClusters'), or X itself ('sample'). Its place text says in errors
% which samples STAT was given. WHAT is 'sample', 'resample', 'loo' or
% 'nested'; OUTER the resamples a nested source was drawn from (0: X),
% INNER the inner resamples per outer one; FIRST, for a chunk, the number
% of its first sample in the whole, less one. Built in one struct call:
% bootconf builds several per call.
if nargin < 3
  I = [];
end
if nargin < 4
  outer = 0;
  inner = 1;
end
rows = size(x, 1);
if ~isempty(I)
  kind = 'rows';
  m = size(I, 2);
  rows = size(I, 1);
elseif strcmp(what, 'loo')
  kind = 'loo';
  m = size(x, 1);
  rows = rows - 1;
elseif strcmp(what, 'sample')
  kind = 'sample';
  m = 1;
else
  kind = 'values';
  m = size(x, 2);
end
if nargin < 6 || isempty(members)
  members = {};
else
  % Clusters of one size make samples of one size, which a vectorized STAT
  % can take many at a time; of several sizes, one at a time (rows NaN).
  sizes = cellfun(@numel, members);
  if strcmp(kind, 'rows')
    kind = 'clusters';
    rows = sum(sizes(I(:, 1)));
  else
    kind = 'looClusters';
    m = numel(members);
    rows = size(x, 1) - sizes(1);
  end
  if any(sizes ~= sizes(1))
    rows = NaN;
  end
end
src = struct('what', what, 'x', x, 'I', I, 'outer', outer, 'inner', inner, 'first', 0, 'kind', kind, ...
             'm', m, 'rows', rows, 'members', {members});
end
