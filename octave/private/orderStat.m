function [v, extreme] = orderStat(t, q)
% t*(q) of the sorted values t (a row, no NaN), interpolated on the normal
% scale between the order statistics k and k + 1 around (B + 1) q;
% extreme where (B + 1) q <= 1 or >= B. Between an infinite value and
% another the end is the infinite one.
B = numel(t);
r = (B + 1) * q;
% A level within rounding of a ratio k/(B+1) (a few ulps of 1) is that
% ratio, also where (B+1) times it rounds off k (49 * (1/49) is not 1) or
% it was computed as 1 - (1 - q): p-values land on such ratios, and the
% interval at that alpha must end on t_(k) itself.
kr = round(r);
ratio = abs(r - kr) <= 4 * eps * (B + 1);
r(ratio) = kr(ratio);
k = min(max(floor(r), 1), B - 1);
z = normalQuantile([q; k / (B + 1); (k + 1) / (B + 1)]);
below = t(k);
above = t(k + 1);
v = below + (z(1, :) - z(2, :)) ./ (z(3, :) - z(2, :)) .* (above - below);
v(below == -Inf) = -Inf;
v(above == Inf) = Inf;
v(below == -Inf & above == Inf) = NaN;
v(below == above) = below(below == above);
whole = r == floor(r) & r >= 1 & r <= B;
v(whole) = t(r(whole));
extreme = r <= 1 | r >= B;
v(r < 1) = t(1);
v(r > B) = t(B);
v(isnan(r)) = NaN;
end
