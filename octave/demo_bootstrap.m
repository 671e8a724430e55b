function demo_bootstrap(png_file)
% DEMO_BOOTSTRAP  Bootstrap of the median and the smoothed median.
%
%   demo_bootstrap            shows the figure
%   demo_bootstrap(PNG_FILE)  writes the figure to the PNG file instead
%
%   Bootstrap standard errors and 95% percentile intervals of the median
%   and the smoothed median of a skewed sample of 40, from 2000 balanced
%   resamples drawn by boot with a SEED, and a figure of the two bootstrap
%   distributions: the median's is lumpy, the smoothed median's is not.
%   Runs in MATLAB and in GNU Octave; the sample is made by the demo
%   itself, so both print the same numbers.
%
%   See also quorvane, boot.

n = 40;
x = lognormalSample(n);
fprintf('Sample: %d log-normal values, min %.3f, max %.3f\n', n, min(x), max(x));
fprintf('  median          %.4f\n', median(x));
fprintf('  smoothed median %.4f\n', quorvane(x));

nboot = 2000;
seed = 20261209;
fprintf('Drawing %d balanced resamples: boot(x, %d, false, %d)\n', nboot, nboot, seed);
B = boot(x, nboot, false, seed);   % n x nboot, one resample per column

fprintf('Estimating on every resample...\n');
med = median(B);
smooth = zeros(1, nboot);
chunk = 500;
for first = 1:chunk:nboot
  last = min(first + chunk - 1, nboot);
  smooth(first:last) = quorvane(B(:, first:last));
  fprintf('  smoothed medians: %d of %d resamples done\n', last, nboot);
end

fprintf('\n%-16s %10s %10s %22s\n', 'estimator', 'estimate', 'std.err.', ...
        '95% percentile interval');
report('median', median(x), med);
report('smoothed median', quorvane(x), smooth);
fprintf('Distinct bootstrap values: median %d, smoothed median %d\n', ...
        numel(unique(med)), numel(unique(smooth)));

to_file = nargin > 0;
octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
if to_file
  if octave
    % Octave draws without a display with gnuplot, which it discourages.
    warning('off', 'Octave:gnuplot-graphics', 'local');
  end
  fig = figure('visible', 'off', 'position', [0 0 900 560]);
  if octave
    graphics_toolkit(fig, 'gnuplot');
  end
else
  fig = figure();
end
edges = linspace(min([med smooth]), max([med smooth]), 60);
stairs(edges, histc(med, edges), 'r', 'linewidth', 1.5);
hold on;
stairs(edges, histc(smooth, edges), 'b', 'linewidth', 1.5);
hold off;
xlabel('estimate');
ylabel('number of resamples');
title(sprintf('%d balanced bootstrap resamples, n = %d', nboot, n));
legend('median (lumpy)', 'smoothed median (smooth)');
if to_file
  if octave
    % gnuplot writes the PNG itself; print would ask for Ghostscript.
    state = warning('off', 'all');
    print(fig, png_file, '-dpngcairo');
    warning(state);
  else
    print(fig, png_file, '-dpng');
  end
  close(fig);
  fprintf('Figure written to %s\n', png_file);
end
end

function report(name, estimate, reps)
% One line of the table: the percentile interval from the sorted
% replicates (no toolbox needed).
sorted = sort(reps);
k = numel(sorted);
low = sorted(max(1, round(0.025 * k)));
high = sorted(min(k, round(0.975 * k)));
fprintf('%-16s %10.4f %10.4f       [%.4f, %.4f]\n', name, estimate, ...
        std(reps), low, high);
end

function x = lognormalSample(n)
% A log-normal sample from a fixed linear congruential sequence and the
% inverse normal distribution: the same values in every host.
state = 12345;
u = zeros(n, 1);
for i = 1:n
  state = mod(69069 * state + 1, 2^32);
  u(i) = (state + 0.5) / 2^32;
end
x = exp(sqrt(2) * erfinv(2 * u - 1));
end
