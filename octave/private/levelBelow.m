function q = levelBelow(s, theta)
% sup{q : s*(q) <= theta} for the order statistic rule on the sorted s:
% 0 below every value, 1 from the largest on.
q = zeros(size(theta));
for i = 1:numel(theta)
  if theta(i) < s(1)
    q(i) = 0;
  elseif theta(i) >= s(end)
    q(i) = 1;
  else
    q(i) = levelBetween(s, find(s <= theta(i), 1, 'last'), theta(i));
  end
end
end
