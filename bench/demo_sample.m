function x = demo_sample(n)
% The demo's log-normal sample of n values, from a fixed linear
% congruential stream (the same numbers on every machine and version).
state = 12345;
u = zeros(n, 1);
for i = 1:n
  state = mod(69069 * state + 1, 2^32);
  u(i) = (state + 0.5) / 2^32;
end
x = exp(sqrt(2) * erfinv(2 * u - 1));
end
