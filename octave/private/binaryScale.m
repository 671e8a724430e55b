function s = binaryScale(v)
% Per column of v (a row counts as one column): a power of two near the
% largest finite |v| (1 when there is none, or it is 0). Dividing by it is
% exact, and leaves the values within (-2, 2).
if isempty(v)
  s = 1;
  return;
elseif size(v, 1) == 1
  v = v';
end
v(~isfinite(v)) = 0;
m = max(abs(v), [], 1);
[~, e] = log2(m);
s = pow2(e - 1);
s(m == 0) = 1;
end
