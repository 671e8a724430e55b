function m = blockValues()
% The most values a vectorized STAT gets at once, beyond the resamples
% themselves: 2^21 doubles, 16 MB. Blocks of this size are reused by the
% memory allocator; fresh large blocks cost a page fault every 4 kB, which
% made 128 MB blocks three times slower.
m = 2 ^ 21;
end
