function width = blockWidth(rows)
% How many samples of ROWS values a vectorized STAT gets at once: at most
% 2^21 values, 16 MB, beyond the resamples themselves, and at least one
% sample. Blocks of this size are reused by the memory allocator; fresh
% large blocks cost a page fault every 4 kB, which made 128 MB blocks
% three times slower.
width = max(1, floor(2 ^ 21 / rows));
end
