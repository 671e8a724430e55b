% bootconf's 'workers': the same SEED gives the same CI, BOOTSTAT and INFO
% with no 'workers', 'workers' 1 and 'workers' 2 (worker processes of the
% parallel package), for every type and for the kinds of data and STAT
% that reach the workers by different paths; and an error of STAT on a
% worker names the sample as it does in this process. Exits 77 (skipped)
% without the package.
try
  pkg load parallel
catch
  printf ('SKIP: the parallel package is not installed (Debian: octave-parallel)\n');
  exit (77);
end
addpath (pwd ());
warning ('off', 'all');   % the cases' own warnings (few resamples) are not what is tested

x = exp(sin(1:30)' * 1.5);          % a skewed sample of 30
d = [x, x .^ 2 + cos(1:30)'];         % paired data
subject = repelem(1:10, 3)';          % 10 clusters of 3
uneven = [1 1 2 2 2 3 4 4 4 4 5 5 6 7 7 7 8 8 9 9 9 9 9 10 10 10 11 11 12 12]';   % clusters of 1 to 5
common = {'nboot', 120, 'seed', 5};
cases = {
  'default (bca, smoothed median)', {x, []}
  'per, vectorized mean', {x, @mean, 'type', 'per', 'vectorized', true, 'null', [1 2]}
  'basic, one at a time', {x, @(y) mean(y), 'type', 'basic', 'null', 1.5}
  'norm', {x, @mean, 'type', 'norm', 'vectorized', true}
  'bc, plain median', {x, @median, 'type', 'bc'}
  'stud, nested, smoothed median', {x, [], 'type', 'stud', 'nbootstd', 15, 'null', 1}
  'stud with stderr', {x, @mean, 'type', 'stud', 'stderr', @(y) std(y) / sqrt(numel(y))}
  'cal, smoothed median', {x, [], 'type', 'cal', 'nbootcal', 15, 'null', 1}
  'cal, one at a time', {x, @(y) mean(y), 'type', 'cal', 'nbootcal', 10}
  'matrix X, two values, stud', {d, @(d) mean(d)', 'type', 'stud', 'nbootstd', 10}
  'matrix X, cal', {d, @(d) mean(d(:, 2)) / mean(d(:, 1)), 'type', 'cal', 'nbootcal', 10}
  'strata, bca', {x, @mean, 'strata', mod(1:30, 2), 'vectorized', true}
  'clusters of one size, cal', {x, @mean, 'cluster', subject, 'type', 'cal', 'nbootcal', 10, 'vectorized', true}
  'clusters of several sizes, bca', {x, @mean, 'cluster', uneven}
  'clusters, stud', {d, @(d) mean(d(:, 1)), 'cluster', subject, 'type', 'stud', 'nbootstd', 10}
  'several samples, bca', {{x(1:12), x(13:30)}, @(a, b) mean(b) - mean(a)}
  'several samples, cal', {{x(1:12), x(13:30)}, @(a, b) quorvane(b) - quorvane(a), 'type', 'cal', 'nbootcal', 10, 'vectorized', true}
  'band', {d, @(d) mean(d)', 'simultaneous', true, 'null', [1 2]}
  'nboot auto, per', {x, @mean, 'type', 'per', 'vectorized', true, 'nboot', 'auto'}
};
failed = 0;
for c = 1:rows (cases)
  args = [cases{c, 2}, common];
  if any (strcmp (args(1:2:end), 'nboot') & cellfun (@(v) isequal (v, 'auto'), args(2:2:end)))
    args = [cases{c, 2}, {'seed', 5}];
  end
  [c0, t0, i0] = bootconf (args{:});
  same = true;
  for n = [1 2]
    [cn, tn, in] = bootconf (args{:}, 'workers', n);
    same = same && isequal (cn, c0) && isequal (tn, t0) && isequaln (in, i0);
  end
  if (same)
    printf ('PASS %s: workers none, 1 and 2 give the same CI, BOOTSTAT and INFO\n', cases{c, 1});
  else
    printf ('FAIL %s: the workers changed the results\n', cases{c, 1});
    failed += 1;
  end
end

% STAT failing on a worker (an error of its own, a value of another size):
% the message of this process, which names the resample.
fails = {@(y) y(31 * (sum(y == x(4)) > 3) + 1) + mean(y), ...
         @(y) [mean(y), zeros(1, sum(y == x(4)) > 3)]};
for f = 1:numel (fails)
  got = {};
  for n = [0 2]
    try
      bootconf (x, fails{f}, 'nboot', 300, 'seed', 9, 'workers', max (n, 1));
      got{end + 1} = 'no error';
    catch e
      got{end + 1} = e.message;
    end
  end
  if (strcmp (got{1}, got{2}) && ! isempty (regexp (got{1}, 'resample \d+', 'once')))
    printf ('PASS a STAT error on a worker names the sample as in this process: %s\n', got{1});
  else
    printf ('FAIL a STAT error on a worker: "%s", in this process: "%s"\n', got{2}, got{1});
    failed += 1;
  end
end
% The work is done elsewhere: STAT gives the process id it ran in.
[~, t] = bootconf (x, @(y) getpid (), 'type', 'per', 'nboot', 200, 'seed', 1, 'workers', 2);
if (numel (unique (t)) == 2 && ! any (t == getpid ()))
  printf ('PASS the resamples went to 2 worker processes, not this one\n');
else
  printf ('FAIL the resamples ran in processes %s (this one %d)\n', mat2str (unique (t)), getpid ());
  failed += 1;
end
printf ('workers: %d passed, %d failed\n', rows (cases) + numel (fails) + 1 - failed, failed);
exit (failed != 0);
