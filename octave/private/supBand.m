function [ci, info] = supBand(bootstat, estimate, opt)
% The sup-t simultaneous band (Montiel Olea and Plagborg-Moller 2019; the
% max-t idea before them) of STAT's k components, from the k x NBOOT
% bootstrap values: se_j the bootstrap standard deviation of component j,
% M_b = max over j of |t*_jb - t^_j| / se_j, c the order statistic of the
% M_b at 1 - alpha (bootconf's rule), the band t^_j -/+ c se_j, which
% covers all components together. One-sided, M_b takes the signed distance
% on the side the bound guards: t^_j - t*_jb for upper bounds ('less'),
% t*_jb - t^_j for lower ones. CI is 2 x k x L; INFO.critical holds c per
% level and INFO.p the joint p-value of opt.null.
[k, nboot] = size(bootstat);
L = numel(opt.alpha);
estimate = estimate(:);
centre = zeros(k, 1);
se = zeros(k, 1);
for j = 1:k
  [centre(j), se(j)] = bootMoments(bootstat(j, ~isnan(bootstat(j, :))));
end
info = struct('estimate', estimate, 'bias', centre - estimate, 'se', se, 'z0', NaN(k, 1), 'a', NaN(k, 1), ...
              'jackknife', [], 'nboot', nboot, 'type', opt.type, 'alpha', opt.alpha, ...
              'alternative', opt.alternative, 'stderr', [], 'bootstderr', [], 'calibrated', [], ...
              'p', [], 'critical', NaN(1, L), 'mcse', NaN(2, k, L), 'pmcse', [], 'nbootsteps', []);
if ~isempty(opt.null)
  info.p = NaN;
  info.pmcse = NaN;
end
ci = NaN(2, k, L);
if ~all(isfinite(estimate))
  warning('bootconf:nonFiniteEstimate', 'bootconf: STAT(X) is not finite in components %s: the band is NaN', ...
          mat2str(find(~isfinite(estimate))'));
  return;
end
keep = all(~isnan(bootstat), 1);
if ~all(keep)
  warning('bootconf:nonFinite', 'bootconf: %d of the %d resamples have NaN values and are left out of the band', ...
          sum(~keep), nboot);
end
flat = ~(se > 0 & isfinite(se));
if sum(keep) < 2 || any(flat)
  warning('bootconf:degenerate', ['bootconf: the band needs a bootstrap standard deviation that is positive ' ...
                                  'and finite in every component (not so in %s): the band is NaN'], ...
          mat2str(find(flat)'));
  return;
end
D = bsxfun(@rdivide, bsxfun(@minus, bootstat(:, keep), estimate), se);
M = sort(distance(D, opt.alternative));
[c, extreme] = orderStat(M, 1 - opt.alpha);
info.critical = c;
ci = bandEnds(estimate, se, c, opt.alternative);
info.mcse = bandErrors(bootstat(:, keep), centre, se, M, c, opt);
if any(extreme)
  warning('bootconf:extremeOrder', ...
          'bootconf: extreme order statistics were used for the band (%d resamples): use more resamples', numel(M));
end
if ~isempty(opt.null)
  % The band at alpha leaves THETA0 out when its distance exceeds c: p is
  % where c(alpha) = M*(1 - alpha) falls below it, settled against the
  % ends as computed.
  theta = opt.null(:);
  if isscalar(theta)
    theta = repmat(theta, k, 1);
  end
  M0 = distance(bsxfun(@rdivide, estimate - theta, se), opt.alternative);
  p = 1 - levelAbove(M, M0);
  if p > 0 && p < 1
    out = @(a) leftOut(estimate, se, M, a, theta, opt.alternative);
    [p, ~] = flipPoint(out, p);
  end
  info.p = p;
  info.pmcse = sqrt(p * (1 - p) / numel(M));   % a share of the resamples
end
end

function err = bandErrors(T, centre, se, M, c, opt)
% The Monte Carlo error of t^_j -/+ c se_j: c an order statistic of the
% M_b, se_j a standard deviation of B values (var(se_j) = se_j^2 (kurtosis
% - 1) / (4 B)); the two taken as independent.
[k, B] = size(T);
L = numel(c);
kurt = sum(bsxfun(@rdivide, bsxfun(@minus, T, centre), se) .^ 4, 2) / B;
errC = sqrt((1 - opt.alpha) .* opt.alpha / B) .* sparsity(M, 1 - opt.alpha);
err = zeros(2, k, L);
for l = 1:L
  e = sqrt(se .^ 2 * errC(l) ^ 2 + c(l) ^ 2 * se .^ 2 .* (kurt - 1) / (4 * B));
  err(1, :, l) = e;
  err(2, :, l) = e;
end
if strcmp(opt.alternative, 'less')
  err(1, :, :) = 0;
elseif strcmp(opt.alternative, 'greater')
  err(2, :, :) = 0;
end
end

function M = distance(D, alternative)
% Per resample (column of the studentized differences D = (t* - t^) / se),
% the largest distance on the side the band guards.
switch alternative
  case 'two-sided'
    M = max(abs(D), [], 1);
  case 'less'
    M = max(-D, [], 1);
  otherwise
    M = max(D, [], 1);
end
end

function ci = bandEnds(estimate, se, c, alternative)
k = numel(estimate);
L = numel(c);
ci = zeros(2, k, L);
for l = 1:L
  ci(1, :, l) = estimate - c(l) * se;
  ci(2, :, l) = estimate + c(l) * se;
end
if strcmp(alternative, 'less')
  ci(1, :, :) = -Inf;
elseif strcmp(alternative, 'greater')
  ci(2, :, :) = Inf;
end
end

function out = leftOut(estimate, se, M, alpha, theta, alternative)
% Whether the band at alpha, as computed, leaves some component's THETA0 out.
ci = bandEnds(estimate, se, orderStat(M, 1 - alpha), alternative);
out = any(ci(1, :) > theta' | ci(2, :) < theta');
end
