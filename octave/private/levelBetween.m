function q = levelBetween(s, k, theta)
% The level at which the interpolation between s_(k) and s_(k+1), on the
% normal scale, reaches theta; an infinite neighbour is reached at once.
% On s_(k) or s_(k+1) the level is the ratio k/(B+1) or (k+1)/(B+1) itself,
% as orderStat takes it, not its round trip through Phi^-1 and Phi (which
% may come back an ulp off, beside ranks that sit exactly on it).
B = numel(s);
if s(k) == -Inf
  f = 1;
elseif s(k + 1) == Inf
  f = 0;
else
  f = (theta - s(k)) / (s(k + 1) - s(k));
end
if f == 0
  q = k / (B + 1);
elseif f == 1
  q = (k + 1) / (B + 1);
else
  % Within the two ratios, which the round trip may leave by an ulp.
  zk = normalQuantile(k / (B + 1));
  q = normalCdf(zk + f * (normalQuantile((k + 1) / (B + 1)) - zk));
  q = min(max(q, k / (B + 1)), (k + 1) / (B + 1));
end
end
