function s = sparsity(t, q, plain)
% 1 / f(t*(q)), the reciprocal density of the sorted values t (a row, no
% NaN) at their order statistic of level q: the spacing t_(hi) - t_(lo)
% of order statistics about (B + 1) q (Siddiqui 1960, Bloch and Gastwirth
% 1968), hi - lo about 2 h B wide with Bofinger's bandwidth
% h = B^(-1/5) (4.5 phi(z)^4 / (2 z^2 + 1)^2)^(1/5), z = Phi^-1(q), clipped
% to the values there are. The spacing is read on the normal scale (over
% Phi^-1(hi/(B+1)) - Phi^-1(lo/(B+1)), times 1 / phi(z)), where a
% bootstrap distribution near the normal is near a line: in the tails the
% plain spacing would read the curvature of the quantile function as
% spread (about +10% at the 2.5% level). plain: the spacing on the level
% scale, for values such as the inner ranks, which are near uniform.
B = numel(t);
z = normalQuantile(q);
h = B ^ (-1 / 5) * (4.5 * normalDensity(z) .^ 4 ./ (2 * z .^ 2 + 1) .^ 2) .^ (1 / 5);
m = max(1, round(h * B));
r = (B + 1) * q;
lo = min(max(1, round(r - m)), B - 1);
hi = max(min(B, round(r + m)), lo + 1);
if nargin > 2 && plain
  s = (t(hi) - t(lo)) * (B + 1) ./ (hi - lo);
else
  s = (t(hi) - t(lo)) ./ (normalQuantile(hi / (B + 1)) - normalQuantile(lo / (B + 1))) ./ normalDensity(z);
end
s(~(q > 0 & q < 1)) = NaN;
end
