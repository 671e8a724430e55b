function [lo, hi] = flipPoint(P, x)
% Two neighbouring doubles lo < hi with P(lo) false and P(hi) true, for a
% P that is false below some point and true above it, found from x by a
% galloping search over the doubles in the order of their bits, then
% bisection; both x where there is none within reach.
o = toOrder(x);
step = int64(1);
found = false;
if P(x)
  hi = o;
  for gallop = 1:64
    lo = o - step;
    if ~P(fromOrder(lo))
      found = true;
      break;
    end
    hi = lo;
    step = 2 * step;
  end
else
  lo = o;
  for gallop = 1:64
    hi = o + step;
    if P(fromOrder(hi))
      found = true;
      break;
    end
    lo = hi;
    step = 2 * step;
  end
end
if ~found
  lo = x;
  hi = x;
  return;
end
while hi - lo > 1
  mid = lo + idivide(hi - lo, int64(2));
  if P(fromOrder(mid))
    hi = mid;
  else
    lo = mid;
  end
end
lo = fromOrder(lo);
hi = fromOrder(hi);
end

function o = toOrder(x)
% The doubles in their order as integers: the bits, with the negative
% ones' magnitude turned around (both zeros are 0).
o = typecast(x, 'int64');
if o < 0
  o = intmin('int64') - o;
end
end

function x = fromOrder(o)
if o < 0
  o = intmin('int64') - o;
end
x = typecast(o, 'double');
end
