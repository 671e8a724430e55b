function d = normalDensity(z)
% phi, the standard normal density.
d = exp(-z .^ 2 / 2) / sqrt(2 * pi);
end
