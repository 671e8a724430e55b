function q = levelAbove(s, theta)
% inf{q : s*(q) >= theta}: 0 up to the smallest value, 1 above every one.
q = ones(size(theta));
for i = 1:numel(theta)
  if theta(i) <= s(1)
    q(i) = 0;
  elseif theta(i) <= s(end)
    q(i) = levelBetween(s, find(s < theta(i), 1, 'last'), theta(i));
  end
end
end
