function [centre, se] = bootMoments(t)
% The mean and the standard deviation (N - 1) of the bootstrap values t.
% Sums of values and of squares are taken of the values divided by a power
% of two near their largest: the same bits where nothing over- or
% underflows, and no overflow from 1e154 up or underflow from 1e-154 down.
B = numel(t);
s = binaryScale(t);
centre = sum(t / s) / B * s;
d = t - centre;
s = binaryScale(d);
se = sqrt(sum((d / s) .^ 2) / (B - 1)) * s;
end
