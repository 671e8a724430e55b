function [ci, info] = bootInterval(bootstat, estimate, jack, seStar, seHat, calib, opt)
% The interval of one statistic (one component of STAT) from its bootstrap
% values, its estimate, and what its type needs: the leave-one-out values
% ('bca'), the standard errors ('stud'), the inner ranks ('cal'); INFO's
% fields for it, and the p-values of opt.null. Warnings name the component
% (opt.label).
nboot = numel(bootstat);
t = sort(bootstat(~isnan(bootstat)));   % infinite values stay: they are order statistics too
B = numel(t);
[centre, se] = bootMoments(t);
info = struct('estimate', estimate, 'bias', centre - estimate, 'se', se, ...
              'z0', normalQuantile((sum(t < estimate) + sum(t == estimate) / 2) / B), 'a', NaN, 'jackknife', jack, ...
              'nboot', nboot, 'type', opt.type, 'alpha', opt.alpha, 'alternative', opt.alternative, ...
              'stderr', seHat, 'bootstderr', seStar, 'calibrated', [], 'p', [], 'critical', [], ...
              'mcse', [], 'pmcse', [], 'nbootsteps', []);
if ~isempty(opt.null)
  info.p = NaN(size(opt.null));
  info.pmcse = info.p;
end

% One-sided: the other end of the two-sided interval at level 2 alpha.
level = opt.alpha;
if ~strcmp(opt.alternative, 'two-sided')
  level = 2 * level;
end
low = level / 2;
high = 1 - level / 2;
L = numel(level);
ci = NaN(2, L);
info.mcse = ci;
if ~isfinite(estimate)
  warnFor(opt, 'nonFiniteEstimate', ...
          'STAT(X) is %g: every end is NaN (the resamples that avoid the cause would give a misleading interval)', ...
          estimate);
  return;
end
if B < nboot && opt.nanOnly > 0
  warnFor(opt, 'nonFinite', ['%d of the %d bootstrap values are NaN and are left out: ' ...
                             '%d resamples hold only NaN values'], nboot - B, nboot, opt.nanOnly);
elseif B < nboot
  warnFor(opt, 'nonFinite', '%d of the %d bootstrap values are NaN and are left out', nboot - B, nboot);
end
if B < 2
  degenerate(opt, 'there are fewer than 2 bootstrap values that are not NaN');
  return;
end
if strcmp(opt.type, 'bc')
  info.a = 0;
elseif strcmp(opt.type, 'bca')
  info.a = acceleration(jack, opt.jackGroups);
end
if t(1) == t(B)
  if any(strcmp(opt.type, {'bca', 'bc', 'stud'}))
    degenerate(opt, sprintf('all %d bootstrap values are equal (%g)', B, t(1)));
    return;
  end
  warnFor(opt, 'degenerate', 'all %d bootstrap values are equal (%g): the interval is that one point', ...
          B, t(1));
end

ends = @(low, high) typeEnds(t, bootstat, estimate, seStar, seHat, calib, info, opt, low, high);
[ci, extreme, invert, levels, info.mcse, pErr] = typeEnds(t, bootstat, estimate, seStar, seHat, calib, info, opt, ...
                                                          low, high);
info.mcse(isnan(ci)) = NaN;
if strcmp(opt.type, 'cal')
  info.calibrated = levels;
end
if ~isempty(opt.null) && ~isempty(invert)
  [info.p, info.pmcse] = pValue(opt.null, invert, pErr, B, opt, ends);
end
if any(usedEnds(extreme(1:L), extreme(L + 1:end), opt.alternative))
  warnFor(opt, 'extremeOrder', ...
          'extreme order statistics were used as endpoints (%d bootstrap values): use more resamples', B);
end
% An open end does not vary from one SEED to another.
if strcmp(opt.alternative, 'less')
  ci(1, :) = -Inf;
  info.mcse(1, :) = 0;
elseif strcmp(opt.alternative, 'greater')
  ci(2, :) = Inf;
  info.mcse(2, :) = 0;
end
end

function [ci, extreme, invert, levels, err, pErr] = typeEnds(t, bootstat, estimate, seStar, seHat, calib, info, ...
                                                           opt, low, high)
% Each type in a function of its own: its ends at the lower levels low and
% the upper levels high (NaN where it is not defined), which of them are
% extreme order statistics, and its inversion for p-values; asked for
% more, the Monte Carlo standard error of every end (err, 2 x L) and
% pErr(theta, A, C), that of the levels A and C a p-value of theta comes
% from (A and C as the inversion gave them). The
% p-value search asks for the ends alone.
spread = nargout > 4;
levels = [];
switch opt.type
  case 'per'
    [ci, extreme, invert, err, pErr] = percentileType(t, low, high, spread);
  case 'basic'
    [ci, extreme, invert, err, pErr] = basicType(t, low, high, estimate, spread);
  case 'norm'
    [ci, extreme, invert, err, pErr] = normalType(t, high, info, opt, spread);
  case {'bca', 'bc'}
    [ci, extreme, invert, err, pErr] = bcaType(t, low, high, info, opt, spread);
  case 'stud'
    [ci, extreme, invert, err, pErr] = studentType(bootstat, low, high, estimate, seStar, seHat, opt, spread);
  case 'cal'
    [ci, extreme, invert, levels, err, pErr] = calibratedType(t, bootstat, low, high, calib, opt, spread);
end
end

function [ci, extreme, invert, err, pErr] = noEnds(L)
% The ends of an interval that is not defined: NaN, none extreme, no
% inversion for p-values, no errors.
ci = NaN(2, L);
extreme = false(1, 2 * L);
invert = [];
err = ci;
pErr = [];
end

function [ci, extreme, invert, err, pErr] = percentileType(t, low, high, spread)
% t*(alpha/2), t*(1 - alpha/2).
[v, extreme] = orderStat(t, [low, high]);
ci = reshape(v, [], 2)';
invert = @(theta) deal(levelBelow(t, theta), levelAbove(t, theta));
[err, pErr] = deal([]);
if spread
  err = reshape(quantileError(t, [low, high]), [], 2)';
  pErr = @(theta, A, C) binomialErrors(A, C, numel(t));
end
end

function [ci, extreme, invert, err, pErr] = basicType(t, low, high, estimate, spread)
% 2 t^ - t*(1 - alpha/2), 2 t^ - t*(alpha/2): the percentile ends
% reflected about the estimate.
[v, extreme] = orderStat(t, [high, low]);
ci = 2 * estimate - reshape(v, [], 2)';
% Inverted as the ends are computed: 2 t^ - v rounds, and an end on a tie
% (1.9000000000000004 from 2 * 3.45 - 5) must count as it compares.
g = @(v) 2 * estimate - v;
invert = @(theta) deal(1 - levelAbove(t, roundedInverse(g, theta, 2 * estimate - theta, true)), ...
                       1 - levelBelow(t, roundedInverse(g, theta, 2 * estimate - theta, false)));
[err, pErr] = deal([]);
if spread
  err = reshape(quantileError(t, [high, low]), [], 2)';
  pErr = @(theta, A, C) binomialErrors(A, C, numel(t));
end
end

function [ci, extreme, invert, err, pErr] = normalType(t, high, info, opt, spread)
% t^ - bias -/+ z(1 - alpha/2) se.
[ci, extreme, invert, err, pErr] = noEnds(numel(high));
if any(isinf(t))
  degenerate(opt, sprintf('%d bootstrap values are infinite, so their mean and variance are not finite', sum(isinf(t))));
  return;
end
centre = info.estimate - info.bias;
z = normalQuantile(high);
ci = [centre - z * info.se; centre + z * info.se];
B = numel(t);
few = (B + 1) * (1 - high) <= 1;
if any(few)
  warnFor(opt, 'fewResamples', ['%d bootstrap values are too few for alpha = %s: the normal ' ...
                                'interval''s standard error is as rough as the extreme order statistics ' ...
                                'the other types would use; use more resamples'], ...
          B, mat2str(opt.alpha(few)));
end
invert = @(theta) deal(normalCdf((theta - centre) / info.se), normalCdf((theta - centre) / info.se));
if spread
  % The ends move with the bootstrap mean and standard deviation:
  % var(mean) = se^2 / B, var(sd) = se^2 (kurtosis - 1) / (4 B),
  % cov(mean, sd) = se^2 skewness / (2 B).
  [skew, kurt] = shapeOf(t, info.estimate + info.bias, info.se);
  err = info.se * sqrt(max(0, [1 + z .^ 2 * (kurt - 1) / 4 + z * skew; 1 + z .^ 2 * (kurt - 1) / 4 - z * skew] / B));
  pErr = @(theta, A, C) normalLevelErrors((theta - centre) / info.se, skew, kurt, B);
end
end

function [ci, extreme, invert, err, pErr] = bcaType(t, low, high, info, opt, spread)
% t* at the BCa levels; NaN for the levels past the adjustment's pole (or
% out of order), with a warning.
[ci, extreme, invert, err, pErr] = noEnds(numel(low));
if ~isfinite(info.z0)
  degenerate(opt, 'z0 is infinite: every bootstrap value lies below the estimate, or every one above');
  return;
elseif ~isfinite(info.a)
  degenerate(opt, 'the acceleration is not defined: the leave-one-out values are all equal or not finite');
  return;
end
[q, pole] = bcaLevel([low, high], info.z0, info.a);
[v, extreme] = orderStat(t, q);
ci = reshape(v, [], 2)';
L = numel(low);
undefined = usedEnds(pole(1:L), pole(L + 1:end), opt.alternative) | ...
            (strcmp(opt.alternative, 'two-sided') & q(1:L) > q(L + 1:end));
if any(undefined)
  warnFor(opt, 'degenerate', ...
          ['the BCa levels are not defined at alpha = %s (1 - a (z0 + z) <= 0 or the levels ' ...
           'out of order, with a = %g and z0 = %g): those ends are NaN'], ...
          mat2str(opt.alpha(undefined)), info.a, info.z0);
  ci(:, undefined) = NaN;
  extreme([undefined, undefined]) = false;
end
invert = @(theta) deal(bcaNominal(levelBelow(t, theta), info.z0, info.a), ...
                       bcaNominal(levelAbove(t, theta), info.z0, info.a));
if spread
  % The level q' comes from z0, whose share P of values below the
  % estimate is a proportion of the same resamples: the end moves with
  % g (P^ - P) - (F^(end) - q'), g = dq'/dP, over the density at the end.
  B = numel(t);
  P = (sum(t < info.estimate) + sum(t == info.estimate) / 2) / B;
  w = info.z0 + normalQuantile([low, high]);
  g = normalDensity(normalQuantile(q)) .* (1 + 1 ./ (1 - info.a * w) .^ 2) / normalDensity(info.z0);
  v = g .^ 2 * P * (1 - P) + q .* (1 - q) - 2 * g .* (min(P, q) - P * q);
  err = reshape(sqrt(max(v, 0) / B) .* sparsity(t, q), [], 2)';
  pErr = @(theta, A, C) bcaLevelErrors(t, theta, P, info.z0, info.a);
end
end

function [ci, extreme, invert, err, pErr] = studentType(bootstat, low, high, estimate, seStar, seHat, opt, spread)
% t^ - se z*(1 - alpha/2), t^ - se z*(alpha/2).
[ci, extreme, invert, err, pErr] = noEnds(numel(low));
[z, enough] = studentized(bootstat, estimate, seStar, seHat, opt);
if enough
  [v, extreme] = orderStat(z, [high, low]);
  ci = estimate - seHat * reshape(v, [], 2)';
  g = @(v) estimate - seHat * v;
  invert = @(theta) deal(1 - levelAbove(z, roundedInverse(g, theta, (estimate - theta) / seHat, true)), ...
                         1 - levelBelow(z, roundedInverse(g, theta, (estimate - theta) / seHat, false)));
  if spread
    % The order statistic of z*, and the nested standard error of X (its
    % own inner resamples: opt.seHatVar; 0 for 'stderr').
    err = reshape(sqrt(seHat ^ 2 * quantileError(z, [high, low]) .^ 2 + v .^ 2 * opt.seHatVar), [], 2)';
    pErr = @(theta, A, C) studentLevelErrors(z, A, C, (estimate - theta) / seHat, seHat, opt.seHatVar);
  end
end
end

function [ci, extreme, invert, levels, err, pErr] = calibratedType(t, bootstat, low, high, calib, opt, spread)
% The calibrated levels, the order statistics of the inner ranks at the
% nominal levels; then t* at those levels.
[ci, extreme, invert, err, pErr] = noEnds(numel(low));
levels = [];
u = sort(calib(~isnan(calib)));
if numel(u) < 2
  degenerate(opt, 'there are fewer than 2 resamples with inner values that are not NaN');
  return;
end
[q, extremeLevel] = orderStat(u, [low, high]);
levels = reshape(q, [], 2)';
[v, extreme] = orderStat(t, q);
extreme = extreme | extremeLevel;
ci = reshape(v, [], 2)';
invert = @(theta) calibratedInverse(t, u, theta);
if spread
  % The level is an order statistic of the inner ranks of the same
  % resamples: the end moves with su (G^(q') - q) + (F^(end) - q'), su
  % the spacing of the ranks, taken per resample from its pair (u_b, t*_b).
  keep = ~isnan(calib) & ~isnan(bootstat);
  pairs = [calib(keep); bootstat(keep)];
  su = sparsity(u, [low, high], true);
  err = NaN(size(v));
  for i = 1:numel(v)
    err(i) = sqrt(pairedVariance(pairs, su(i), 1, q(i), v(i))) * sparsity(t, q(i));
  end
  err = reshape(err, [], 2)';
  pErr = @(theta, A, C) calibratedLevelErrors(t, u, pairs, theta, A, C);
end
end

function [A, C] = calibratedInverse(t, u, theta)
% Through the calibrated levels. A theta beyond every value is beyond
% every level, also a level of 0 or 1, which the inner ranks can reach.
A = levelBelow(u, levelBelow(t, theta));
C = levelAbove(u, levelAbove(t, theta));
A(theta < t(1)) = 0;
C(theta > t(end)) = 1;
end

% ---- Monte Carlo errors --------------------------------------------------------

function e = quantileError(t, q)
% The standard error of the order statistic t*(q) from B resamples:
% sqrt(q (1 - q) / B) / f(t*(q)).
e = sqrt(q .* (1 - q) / numel(t)) .* sparsity(t, q);
end

function [sA, sC] = binomialErrors(A, C, B)
% Levels that are proportions of the resamples.
sA = sqrt(A .* (1 - A) / B);
sC = sqrt(C .* (1 - C) / B);
end

function [skew, kurt] = shapeOf(t, centre, se)
% Skewness and kurtosis of the bootstrap values (0 and 3 when they are
% all equal: then nothing varies).
if ~(se > 0)
  skew = 0;
  kurt = 3;
  return;
end
d = (t - centre) / se;
skew = sum(d .^ 3) / numel(t);
kurt = sum(d .^ 4) / numel(t);
end

function [s, s2] = normalLevelErrors(r, skew, kurt, B)
% Phi(r), r = (theta - centre) / se, as the mean and sd move.
s = normalDensity(r) .* sqrt(max(0, 1 + r .^ 2 * (kurt - 1) / 4 - r * skew) / B);
s(~isfinite(r)) = 0;
s2 = s;
end

function [sA, sC] = bcaLevelErrors(t, theta, P, z0, a)
% The nominal level bcaNominal(F) of F = F^(theta), with z0 = Phi^-1(P):
% both are proportions of the same resamples.
B = numel(t);
F = [levelBelow(t, theta); levelAbove(t, theta)];
v = normalQuantile(F) - z0;
s = v ./ (1 + a * v) - z0;
dF = normalDensity(s) ./ ((1 + a * v) .^ 2 .* normalDensity(normalQuantile(F)));
dP = -normalDensity(s) .* (1 + 1 ./ (1 + a * v) .^ 2) / normalDensity(z0);
sd = sqrt(max(0, dF .^ 2 .* F .* (1 - F) + dP .^ 2 * P * (1 - P) + 2 * dF .* dP .* (min(F, P) - F * P)) / B);
sd(~(F > 0 & F < 1) | 1 + a * v <= 0) = 0;
sA = sd(1, :);
sC = sd(2, :);
end

function [sA, sC] = studentLevelErrors(z, A, C, w, seHat, seHatVar)
% Proportions of the studentized values, with w = (t^ - theta) / se moving
% with the nested standard error of X.
[sA, sC] = binomialErrors(A, C, numel(z));
if seHatVar > 0
  gA = w ./ sparsity(z, 1 - A) / seHat;
  gC = w ./ sparsity(z, 1 - C) / seHat;
  gA(~isfinite(gA)) = 0;
  gC(~isfinite(gC)) = 0;
  sA = sqrt(sA .^ 2 + gA .^ 2 * seHatVar);
  sC = sqrt(sC .^ 2 + gC .^ 2 * seHatVar);
end
end

function [sA, sC] = calibratedLevelErrors(t, u, pairs, theta, A, C)
% G^(F^(theta)): the share of inner ranks below the share of bootstrap
% values below theta, both from the same resamples.
F = [levelBelow(t, theta); levelAbove(t, theta)];
level = [A; C];
sd = zeros(size(level));
for i = 1:numel(level)
  if level(i) > 0 && level(i) < 1
    g = 1 / sparsity(u, level(i), true);
    if ~isfinite(g)
      g = 0;   % ranks tied there: no density to read, the ranks' share alone
    end
    sd(i) = sqrt(pairedVariance(pairs, 1, g, F(i), theta(ceil(i / 2))));
  end
end
sA = sd(1, :);
sC = sd(2, :);
end

function v = pairedVariance(pairs, cu, ct, q, e)
% var(cu 1{u_b <= q} + ct 1{t*_b <= e}) / B over the resamples' pairs
% (u_b, t*_b).
psi = cu * (pairs(1, :) <= q) + ct * (pairs(2, :) <= e);
B = size(pairs, 2);
v = sum((psi - sum(psi) / B) .^ 2) / B / B;
end

function [p, pm] = pValue(theta, invert, pErr, B, opt, ends)
% The smallest alpha at which the interval leaves THETA0 out, from the type's
% own inversion: A = sup{q : lower end at level q <= theta} (the interval at
% alpha leaves theta out below exactly when alpha/2 > A) and
% C = inf{q : upper end at level q >= theta}; pm its Monte Carlo standard
% error, from those of A and C (twice the side's for a two-sided p).
[A, C] = invert(theta);
[sA, sC] = pErr(theta, A, C);
switch opt.alternative
  case 'two-sided'
    p = min(1, 2 * min(A, 1 - C));
    pm = 2 * sC;
    pm(A <= 1 - C) = 2 * sA(A <= 1 - C);
    bound = 2 / (B + 1);
  case 'less'
    p = 1 - C;
    pm = sC;
    bound = 1 / (B + 1);
  otherwise
    p = A;
    pm = sA;
    bound = 1 / (B + 1);
end
p = settled(p, theta, ends, opt.alternative);
if ~strcmp(opt.type, 'norm') && any(p < bound)
  warnFor(opt, 'extremeOrder', ...
          ['a p-value below %g, where the interval''s ends are extreme order statistics ' ...
           '(%d bootstrap values): it is bounded by the resamples, use more of them'], bound, B);
end
end

function p = settled(p, theta, ends, alternative)
% The inversion above is exact arithmetic; the ends are computed in
% floating point, and where THETA0 sits on a bootstrap value (ties) or on a
% level k/(B+1) an end may round to the other side of it. p is moved to
% the largest double alpha at which the interval, computed as the interval
% is, still keeps THETA0: then p < alpha exactly when it leaves it out. A p
% of 0 or 1 stays, so the types' inversions count the ends' rounding
% themselves (roundedInverse): without it a THETA0 on a reflected end got 0.
state = warning();
restore = onCleanup(@() warning(state));
warning('off', 'all');   % the type's warnings were given for the interval
for i = 1:numel(p)
  if p(i) > 0 && p(i) < 1
    [p(i), ~] = flipPoint(@(a) leftOut(a, theta(i), ends, alternative), p(i));
  end
end
end

function out = leftOut(alpha, theta, ends, alternative)
% Whether the interval at alpha leaves theta out, as bootInterval() computes it.
level = alpha;
if ~strcmp(alternative, 'two-sided')
  level = 2 * alpha;
end
ci = ends(level / 2, 1 - level / 2);
switch alternative
  case 'two-sided'
    out = ci(1) > theta || ci(2) < theta;
  case 'less'
    out = ci(2) < theta;
  otherwise
    out = ci(1) > theta;
end
end

function w = roundedInverse(g, theta, w, lowest)
% For an end g(v) computed in floating point and non-increasing in v: the
% smallest v with g(v) <= theta (lowest), or the largest v with
% g(v) >= theta, found from w, the exact inverse. Then v >= w (or v <= w)
% exactly when the end computed from v lies on that side of theta, which
% rounding may move by a few doubles or along a run of v that g rounds
% alike.
for i = 1:numel(w)
  if ~isfinite(w(i)) || ~isfinite(theta(i))
    continue;
  end
  if lowest
    [~, w(i)] = flipPoint(@(v) g(v) <= theta(i), w(i));
  else
    w(i) = flipPoint(@(v) ~(g(v) >= theta(i)), w(i));
  end
end
end

function q = bcaNominal(level, z0, a)
% The nominal level whose BCa level is the given one (the inverse of
% bcaLevel); levels the adjustment never reaches go to 0 or 1. With z0 = 0
% and a = 0 the levels are the nominal ones, with no round trip.
if z0 == 0 && a == 0
  q = level;
  return;
end
v = normalQuantile(level) - z0;
q = normalCdf(v ./ (1 + a * v) - z0);
q(1 + a * v <= 0 & v < 0) = 0;
q(1 + a * v <= 0 & v > 0) = 1;
q(level <= 0) = 0;
q(level >= 1) = 1;
end

function [q, pole] = bcaLevel(q, z0, a)
% The BCa levels; pole where 1 - a (z0 + z) <= 0, past which the
% adjustment turns back.
w = z0 + normalQuantile(q);
pole = 1 - a * w <= 0;
if z0 ~= 0 || a ~= 0
  q = normalCdf(z0 + w ./ (1 - a * w));
end
end

function used = usedEnds(lower, upper, alternative)
% Per level: true where an end that the interval reports is true.
used = (lower & ~strcmp(alternative, 'less')) | (upper & ~strcmp(alternative, 'greater'));
end

function a = acceleration(jack, groups)
% From the jackknife values, centred within each stratum (one stratum
% without strata): a = sum n_i^-3 sum L^3 / (6 (sum n_i^-2 sum L^2)^1.5).
% a does not depend on the scale of L; the powers are taken of L divided by
% a power of two near its largest, so that they neither overflow (from
% about 1e100) nor underflow (below 1e-100).
L = cell(numel(groups), 1);
for k = 1:numel(groups)
  u = jack(groups{k});
  m = numel(u);
  L{k} = (m - 1) * (sum(u) / m - u);
end
s = binaryScale(vertcat(L{:}));
third = 0;
second = 0;
for k = 1:numel(groups)
  m = numel(L{k});
  third = third + sum((L{k} / s) .^ 3) / m ^ 3;
  second = second + sum((L{k} / s) .^ 2) / m ^ 2;
end
a = third / (6 * second ^ 1.5);
end

function [z, enough] = studentized(bootstat, estimate, seStar, seHat, opt)
% The sorted studentized values, NaN left out; enough when the standard
% error of X is usable and 2 or more values remain.
enough = false;
z = [];
if ~(seHat > 0 && isfinite(seHat))
  degenerate(opt, sprintf('the standard error of STAT on X is %g', seHat));
  return;
end
z = (bootstat - estimate) ./ seStar;
flat = sum(seStar <= 1e-8 * seHat & bootstat ~= estimate & ~isnan(bootstat));
if flat > 0
  warnFor(opt, 'smallStderr', ['%d of the %d resamples have a standard error of 0 or below 1e-8 ' ...
                               'of that of X: their studentized values are infinite or huge, and so is an ' ...
                               'end that falls on them (a resample that repeats one value has no spread)'], ...
          flat, numel(bootstat));
end
z = sort(z(~isnan(z)));
if numel(z) < numel(bootstat)
  warnFor(opt, 'nonFinite', ...
          '%d of the %d studentized values are NaN (a bootstrap value NaN, or equal to the estimate with a standard error of 0) and are left out', ...
          numel(bootstat) - numel(z), numel(bootstat));
end
enough = numel(z) >= 2;
if ~enough
  degenerate(opt, 'there are fewer than 2 studentized values that are not NaN');
end
end

function degenerate(opt, why)
warnFor(opt, 'degenerate', '%s: the interval is NaN', why);
end

function warnFor(opt, id, format, varargin)
% A warning of bootconf, naming the component where STAT has several.
warning(['bootconf:' id], ['bootconf: ' opt.label format], varargin{:});
end
