% The Monte Carlo standard errors of bootconf's ends (INFO.mcse) against
% the spread of the ends over many SEEDs on one data set: for each statistic,
% type, B and level, the mean reported error over the SEEDs divided by the
% standard deviation of the end over the SEEDs (1 is right), with balanced
% resamples (boot) and with independent ones (randi, given as 'bootstat').
%   cd build/octave && octave-cli --no-gui --no-init-file -q ../../bench/mcse_calibration.m
% MCSE_SEEDS (default 1000) and MCSE_NBOOT (default [999 1999 3999]) set
% the size.
addpath(fileparts(mfilename('fullpath')));   % bench_setting
seeds = bench_setting('MCSE_SEEDS', 1000);
nboots = bench_setting('MCSE_NBOOT', [999 1999 3999]);
% One skewed sample, fixed (lognormal, n = 25).
rand('twister', 20261213); randn('state', 20261213); %#ok<RAND>
x = exp(randn(25, 1));
stats = {'mean', @(y) mean(y, 1); 'smoothed median', @quorvane};
alpha = [0.05 0.01];
printf('x: n = %d lognormal values; %d SEEDs per cell\n', numel(x), seeds);
printf('%-16s %-5s %5s %-9s %-5s %10s %10s %7s %10s\n', 'statistic', 'type', 'B', 'draws', 'end', ...
       'sd(end)', 'mean mcse', 'ratio', 'sd/sd(B1)');
state = warning('off', 'all');
for s = 1:size(stats, 1)
  f = stats{s, 2};
  base = [];
  for B = nboots
    for draws = {'balanced', 'independent'}
      E = zeros(seeds, 4, 2);   % ends 95% lo hi, 99% lo hi; 'per', 'bca'
      M = E;
      for seed = 1:seeds
        if strcmp(draws{1}, 'balanced')
          [ci, t, info] = bootconf(x, f, 'nboot', B, 'seed', seed, 'alpha', alpha, 'vectorized', true);
        else
          rand('twister', seed); %#ok<RAND>
          t = f(x(randi(numel(x), numel(x), B)));
          [ci, ~, info] = bootconf(x, f, 'bootstat', t, 'alpha', alpha, 'vectorized', true);
        end
        E(seed, :, 2) = ci(:)';
        M(seed, :, 2) = info.mcse(:)';
        [ci, ~, info] = bootconf(x, f, 'bootstat', t, 'alpha', alpha, 'vectorized', true, 'type', 'per');
        E(seed, :, 1) = ci(:)';
        M(seed, :, 1) = info.mcse(:)';
      end
      names = {'2.5%', '97.5%', '0.5%', '99.5%'};
      types = {'per', 'bca'};
      for ty = 1:2
        for e = 1:4
          sdE = std(E(:, e, ty));
          key = sprintf('%d%d%d', ty, e, strcmp(draws{1}, 'balanced'));
          if B == nboots(1)
            base.(['k' key]) = sdE;
          end
          printf('%-16s %-5s %5d %-9s %-5s %10.5f %10.5f %7.3f %10.3f\n', stats{s, 1}, types{ty}, B, draws{1}, ...
                 names{e}, sdE, mean(M(:, e, ty)), mean(M(:, e, ty)) / sdE, sdE / base.(['k' key]));
        end
      end
      fflush(stdout);
    end
  end
end
warning(state);
