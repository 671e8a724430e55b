function p = normalCdf(z)
% Phi, the standard normal distribution function; erfc, so no toolbox is
% needed.
p = 0.5 * erfc(-z / sqrt(2));
end
