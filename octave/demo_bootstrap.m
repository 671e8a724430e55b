function demo_bootstrap(png_file)
% DEMO_BOOTSTRAP  Bootstrap of the median and the smoothed median.
%
%   demo_bootstrap            shows the figure
%   demo_bootstrap(PNG_FILE)  writes the figure to the PNG file instead
%
%   Bootstrap standard errors and 95% percentile and BCa intervals of the
%   median and the smoothed median of a skewed sample of 40, from 2000
%   balanced resamples drawn with a SEED (bootconf, on boot), and a
%   figure of the two bootstrap distributions: the median's is lumpy, the
%   smoothed median's is not.
%   Runs in MATLAB and in GNU Octave; the sample is made by the demo
%   itself, so both print the same numbers.
%
%   See also bootconf, quorvane, boot.

n = 40;
x = lognormalSample(n);
fprintf('Sample: %d log-normal values, min %.3f, max %.3f\n', n, min(x), max(x));
fprintf('  median          %.4f\n', median(x));
fprintf('  smoothed median %.4f\n', quorvane(x));

nboot = 2000;
seed = 20261209;
fprintf('Intervals from %d balanced resamples, the same for both estimators:\n', nboot);
fprintf('  bootconf(x, STAT, ''nboot'', %d, ''seed'', %d, ...)\n', nboot, seed);
[medBca, med, medInfo] = bootconf(x, @median, 'nboot', nboot, 'seed', seed, 'vectorized', true);
medPer = bootconf(x, @median, 'type', 'per', 'bootstat', med);
[smoothBca, smooth, smoothInfo] = bootconf(x, [], 'nboot', nboot, 'seed', seed);
smoothPer = bootconf(x, [], 'type', 'per', 'bootstat', smooth);

fprintf('\n%-16s %9s %9s %20s %20s\n', 'estimator', 'estimate', 'std.err.', ...
        '95% percentile', '95% BCa');
report('median', medInfo, medPer, medBca);
report('smoothed median', smoothInfo, smoothPer, smoothBca);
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

function report(name, info, per, bca)
% One line of the table.
fprintf('%-16s %9.4f %9.4f   [%7.4f, %7.4f]   [%7.4f, %7.4f]\n', name, ...
        info.estimate, info.se, per, bca);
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
