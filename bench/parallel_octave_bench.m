% The many-cores recipe's speed-up: the bootstrap of the smoothed median of
% a sample of 400, 16 blocks of 250 resamples (4000 in all), one after
% another and over 2 worker processes with parcellfun. Median of 3 rounds.
% Run from build/octave: octave-cli ../../bench/parallel_octave_bench.m
pkg load parallel
addpath (pwd ());
x = exp (sin (1:400)' * 2);
seeds = 1000 + (1:16);
block = @(seed) quorvane (boot (x, 250, false, seed));
serial = zeros (1, 3);
parallel = zeros (1, 3);
for round = 1:3
  tic; cellfun (block, num2cell (seeds), 'UniformOutput', false); serial(round) = toc;
  tic; parcellfun (2, block, num2cell (seeds), 'UniformOutput', false, 'VerboseLevel', 0);
  parallel(round) = toc;
end
printf ('serial %.2f s, 2 processes %.2f s, speed-up %.2f (medians of 3)\n', ...
        median (serial), median (parallel), median (serial) / median (parallel));
