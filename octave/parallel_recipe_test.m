% The many-cores recipe of docs/parallel.md, checked: the bootstrap of the
% smoothed median split into blocks, each a balanced boot call with its own
% SEED, run over worker processes with the parallel package's parcellfun,
% gives bit for bit what the same blocks give one after another, and the
% blocks together are balanced. Exits 77 (skipped) without the package.
try
  pkg load parallel
catch
  printf ('SKIP: the parallel package is not installed (Debian: octave-parallel)\n');
  exit (77);
end
addpath (pwd ());

x = exp (sin (1:60)' * 2);             % a skewed sample of 60
nblocks = 8;
per_block = 250;                       % 8 x 250 = 2000 resamples in all
seeds = 1000 + (1:nblocks);            % one SEED per block

block = @(seed) quorvane (boot (x, per_block, false, seed));
parallel = parcellfun (2, block, num2cell (seeds), 'UniformOutput', false, ...
                       'VerboseLevel', 0);
serial = cellfun (block, num2cell (seeds), 'UniformOutput', false);
t = [parallel{:}];

failed = 0;
if (! isequal (parallel, serial))
  printf ('FAIL: the parallel blocks differ from the serial ones\n');
  failed += 1;
else
  printf ('PASS: %d blocks over 2 processes equal the serial run bit for bit\n', nblocks);
end
% Balance of the whole: with observation numbers, every observation occurs
% nblocks * per_block times over all blocks.
numbers = parcellfun (2, @(seed) boot (numel (x), per_block, false, seed), ...
                      num2cell (seeds), 'UniformOutput', false, 'VerboseLevel', 0);
counts = accumarray (vertcat (cellfun (@(b) b(:), numbers, 'UniformOutput', false){:}), 1);
if (! all (counts == nblocks * per_block))
  printf ('FAIL: the blocks together are not balanced\n');
  failed += 1;
else
  printf ('PASS: the blocks together are balanced: each of %d observations %d times\n', ...
          numel (x), nblocks * per_block);
end
printf ('bootstrap standard error of the smoothed median: %.4f from %d resamples\n', ...
        std (t), numel (t));
printf ('parallel_recipe: %d passed, %d failed\n', 2 - failed, failed);
exit (failed != 0);
