function [t, lines, shape] = statValues(stat, src, vectorized, shape)
% STAT of every sample of the source, a column of its k values per sample
% (k x m), quorvane's convergence lines counted. SHAPE is the size of what
% STAT gives (that of the sample X); empty, it is taken from the first
% sample and returned. STAT's other output reaches the console, also when
% STAT fails; its errors then name the samples it was given.
%
% The samples go in chunks: a vectorized STAT's blocks of bounded memory,
% or runs of samples sized to take about a quarter of a second, so that
% the progress line moves between them; with 'workers', N chunks at a
% time, one on each worker. Chunks are taken in order and their output
% and errors passed on in order: what comes back does not depend on how
% the samples were cut.
if nargin < 4
  shape = [];
end
vectorized = vectorized && src.rows > 1 && ~strcmp(src.kind, 'rows');   % one row would be one sample
pool = workerPool();
workers = 1;
if ~isempty(pool)
  workers = pool.n;
end
width = blockWidth(src.rows);   % a vectorized call's block
if isempty(shape) || src.m == 1 || (workers == 1 && vectorized && src.m <= width)
  % STAT(X), which fixes the shape, a single sample, or one block: here,
  % at once.
  [t, shape, err, out] = statChunk(stat, src, vectorized, shape);
  lines = passOn(out, err);
  progressLine('done', src.m);
  return;
end
t = zeros(prod(shape), src.m);
lines = 0;
if workers > 1
  width = min(width, ceil(src.m / workers));
end
per = 32;                                         % samples per chunk, one at a time
target = 0.25 + 0.75 * (workers > 1);             % seconds per round of chunks
clock = tic;
done = 0;
while done < src.m
  if vectorized
    per = width;
  end
  count = min(workers * per, src.m - done);
  piece = ceil(count / workers);
  chunks = cell(1, ceil(count / piece));
  for j = 1:numel(chunks)
    chunks{j} = done + (j - 1) * piece + 1:done + min(j * piece, count);
  end
  if workers > 1
    results = onWorkers(pool, src, chunks, vectorized, shape);
  else
    [r.t, ~, r.err, r.out] = statChunk(stat, chunkOf(src, chunks{1}), vectorized, shape);
    results = {r};
  end
  for j = 1:numel(chunks)
    lines = lines + passOn(results{j}.out, results{j}.err);
    t(:, chunks{j}) = results{j}.t;
  end
  done = done + count;
  progressLine('done', count);
  if ~vectorized
    % The next round sized by this one's pace: a fast STAT in few chunks.
    per = max(1, min(8 * per, floor(target / max(toc(clock), 1e-6) * done / workers)));
  end
end
end

function sub = chunkOf(src, cols)
% The samples cols of the source as a source of their own; errors still
% number them in the whole.
sub = src;
if numel(cols) == src.m
  return;   % all of them: no copy
end
sub.first = src.first + cols(1) - 1;
sub.m = numel(cols);
switch src.kind
  case 'values'
    sub.x = src.x(:, cols);
  case {'rows', 'clusters'}
    sub.I = src.I(:, cols);
end
end

function results = onWorkers(pool, src, chunks, vectorized, shape)
% One chunk on each worker process. A worker gets STAT as given (and the
% samples of a cell X) and runs the chunk through bootconf itself, where
% the private functions are found; what it printed and its error come
% back with its values.
jobs = cell(1, numel(chunks));
for j = 1:numel(chunks)
  job = struct();
  job.bootconfJob = true;
  job.stat = pool.stat;
  job.samples = pool.samples;
  job.src = chunkOf(src, chunks{j});
  job.vectorized = vectorized;
  job.shape = shape;
  jobs{j} = job;
end
try
  if exist('OCTAVE_VERSION', 'builtin')
    if isempty(pool.sockets)
      results = parcellfun(pool.n, @bootconf, jobs, 'UniformOutput', false, 'VerboseLevel', 0);
    else
      results = netcellfun(pool.sockets, @bootconf, jobs, 'UniformOutput', false);
    end
  else
    results = cell(size(jobs));
    n = pool.n;
    parfor (j = 1:numel(jobs), n)
      results{j} = bootconf(jobs{j});
    end
  end
catch e
  error('bootconf:workerFailed', ['bootconf: a worker could not evaluate STAT: %s (a worker finds ' ...
        'functions on the path and anonymous functions, not a subfunction of a file; STAT''s own errors ' ...
        'name the sample)'], e.message);
end
end

function lines = passOn(out, err)
% quorvane's convergence lines counted; anything else printed passed on
% as it was, then the error raised.
pattern = 'warning: Root finding failed to reach tolerance for (column|row) \d+ \n';
lines = numel(regexp(out, pattern));
rest = regexprep(out, pattern, '');
if ~isempty(rest)
  progressLine('clear');
  fprintf('%s', rest);
end
if ~isempty(err)
  error(err);
end
end
