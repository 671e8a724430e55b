function z = normalQuantile(p)
% Phi^-1, the standard normal quantile; erfcinv, so no toolbox is needed.
z = -sqrt(2) * erfcinv(2 * p);
end
