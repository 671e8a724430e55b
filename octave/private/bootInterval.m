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
              'stderr', seHat, 'bootstderr', seStar, 'calibrated', [], 'p', [], 'critical', []);
if ~isempty(opt.null)
  info.p = NaN(size(opt.null));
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
[ci, extreme, invert, levels] = ends(low, high);
if strcmp(opt.type, 'cal')
  info.calibrated = levels;
end
if ~isempty(opt.null) && ~isempty(invert)
  info.p = pValue(opt.null, invert, B, opt, ends);
end
if any(usedEnds(extreme(1:L), extreme(L + 1:end), opt.alternative))
  warnFor(opt, 'extremeOrder', ...
          'extreme order statistics were used as endpoints (%d bootstrap values): use more resamples', B);
end
if strcmp(opt.alternative, 'less')
  ci(1, :) = -Inf;
elseif strcmp(opt.alternative, 'greater')
  ci(2, :) = Inf;
end
end

function [ci, extreme, invert, levels] = typeEnds(t, bootstat, estimate, seStar, seHat, calib, info, opt, low, high)
% Each type in a function of its own: its ends at the lower levels low and
% the upper levels high (NaN where it is not defined), which of them are
% extreme order statistics, and its inversion for p-values.
levels = [];
switch opt.type
  case 'per'
    [ci, extreme, invert] = percentileType(t, low, high);
  case 'basic'
    [ci, extreme, invert] = basicType(t, low, high, estimate);
  case 'norm'
    [ci, extreme, invert] = normalType(t, high, info, opt);
  case {'bca', 'bc'}
    [ci, extreme, invert] = bcaType(t, low, high, info, opt);
  case 'stud'
    [ci, extreme, invert] = studentType(bootstat, low, high, estimate, seStar, seHat, opt);
  case 'cal'
    [ci, extreme, invert, levels] = calibratedType(t, low, high, calib, opt);
end
end

function [ci, extreme, invert] = noEnds(L)
% The ends of an interval that is not defined: NaN, none extreme, no
% inversion for p-values.
ci = NaN(2, L);
extreme = false(1, 2 * L);
invert = [];
end

function [ci, extreme, invert] = percentileType(t, low, high)
% t*(alpha/2), t*(1 - alpha/2).
[v, extreme] = orderStat(t, [low, high]);
ci = reshape(v, [], 2)';
invert = @(theta) deal(levelBelow(t, theta), levelAbove(t, theta));
end

function [ci, extreme, invert] = basicType(t, low, high, estimate)
% 2 t^ - t*(1 - alpha/2), 2 t^ - t*(alpha/2): the percentile ends
% reflected about the estimate.
[v, extreme] = orderStat(t, [high, low]);
ci = 2 * estimate - reshape(v, [], 2)';
% Inverted as the ends are computed: 2 t^ - v rounds, and an end on a tie
% (1.9000000000000004 from 2 * 3.45 - 5) must count as it compares.
g = @(v) 2 * estimate - v;
invert = @(theta) deal(1 - levelAbove(t, roundedInverse(g, theta, 2 * estimate - theta, true)), ...
                       1 - levelBelow(t, roundedInverse(g, theta, 2 * estimate - theta, false)));
end

function [ci, extreme, invert] = normalType(t, high, info, opt)
% t^ - bias -/+ z(1 - alpha/2) se.
[ci, extreme, invert] = noEnds(numel(high));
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
end

function [ci, extreme, invert] = bcaType(t, low, high, info, opt)
% t* at the BCa levels; NaN for the levels past the adjustment's pole (or
% out of order), with a warning.
[ci, extreme, invert] = noEnds(numel(low));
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
end

function [ci, extreme, invert] = studentType(bootstat, low, high, estimate, seStar, seHat, opt)
% t^ - se z*(1 - alpha/2), t^ - se z*(alpha/2).
[ci, extreme, invert] = noEnds(numel(low));
[z, enough] = studentized(bootstat, estimate, seStar, seHat, opt);
if enough
  [v, extreme] = orderStat(z, [high, low]);
  ci = estimate - seHat * reshape(v, [], 2)';
  g = @(v) estimate - seHat * v;
  invert = @(theta) deal(1 - levelAbove(z, roundedInverse(g, theta, (estimate - theta) / seHat, true)), ...
                         1 - levelBelow(z, roundedInverse(g, theta, (estimate - theta) / seHat, false)));
end
end

function [ci, extreme, invert, levels] = calibratedType(t, low, high, calib, opt)
% The calibrated levels, the order statistics of the inner ranks at the
% nominal levels; then t* at those levels.
[ci, extreme, invert] = noEnds(numel(low));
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
end

function [A, C] = calibratedInverse(t, u, theta)
% Through the calibrated levels. A theta beyond every value is beyond
% every level, also a level of 0 or 1, which the inner ranks can reach.
A = levelBelow(u, levelBelow(t, theta));
C = levelAbove(u, levelAbove(t, theta));
A(theta < t(1)) = 0;
C(theta > t(end)) = 1;
end

function p = pValue(theta, invert, B, opt, ends)
% The smallest alpha at which the interval leaves THETA0 out, from the type's
% own inversion: A = sup{q : lower end at level q <= theta} (the interval at
% alpha leaves theta out below exactly when alpha/2 > A) and
% C = inf{q : upper end at level q >= theta}.
[A, C] = invert(theta);
switch opt.alternative
  case 'two-sided'
    p = min(1, 2 * min(A, 1 - C));
    bound = 2 / (B + 1);
  case 'less'
    p = 1 - C;
    bound = 1 / (B + 1);
  otherwise
    p = A;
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
