function [ci, bootstat, info] = bootconf(x, stat, varargin)
% BOOTCONF  Bootstrap confidence interval of a statistic, from balanced resamples.
%
%   CI = bootconf(X)
%   CI = bootconf(X, STAT)
%   [CI, BOOTSTAT, INFO] = bootconf(X, STAT, name, value, ...)
%
%   CI is the 95% BCa interval of STAT on the sample X, from 2000
%   balanced bootstrap resamples drawn by boot: CI(1) the lower end,
%   CI(2) the upper end. With several levels in 'alpha', CI is 2 x L, one
%   column per level. A STAT of several values gets an interval for each
%   (CI 2 x m for m values in a row or column, 2 x SIZE for an array, as
%   MATLAB's bootci gives them, with a last dimension of L for L levels),
%   or with 'simultaneous' one band that covers them all together.
%
%   X     a vector (a row is taken as a column): the sample, n >= 2
%         values; or an n x p matrix whose rows are the observations,
%         resampled together (paired data); or a cell array {x1, x2, ...}
%         of independent samples (vectors or matrices of rows, any
%         sizes, 2 or more observations each), each resampled on its
%         own: STAT(x1, x2, ...) then takes one argument per sample.
%   STAT  function handle. Absent or empty: the smoothed median
%         (quorvane), computed for all resamples in one call. For a
%         vector X, STAT(Y) of a column Y gives its value; for a matrix X,
%         STAT gets the n x p resample. The value may be a scalar or an
%         array of k values of any fixed size (the size STAT(X) has):
%         regression coefficients, several summaries, a curve on a grid.
%         STAT is called once per sample whatever k.
%
%   Options (names case-insensitive, each at most once):
%   'nboot'        number of resamples, a whole number >= 2, or 'auto':
%                  as many as the precision asks (below). Default 2000.
%   'precision'    with 'nboot', 'auto': PDB, or [PDB, TAU]; default
%                  [10, 0.05]: every end within PDB% of its distance from
%                  the estimate with probability 1 - TAU (below).
%   'alpha'        1 minus the confidence level: 0.05 (default) gives a
%                  95% interval; a vector of levels gives one interval per
%                  level. Each in (0, 1); above 0.5 a warning says which
%                  interval that is.
%   'type'         'bca' (default): bias-corrected and accelerated;
%                  'per': percentile; 'basic'; 'norm': normal
%                  approximation; 'bc': bias-corrected percentile;
%                  'stud': studentized (bootstrap-t); 'cal': calibrated
%                  percentile (a second, inner bootstrap of every
%                  resample corrects the percentile levels).
%   'alternative'  'two-sided' (default); 'less': CI(1) is -Inf, an upper
%                  bound; 'greater': CI(2) is Inf, a lower bound.
%   'seed'         boot's SEED: the same SEED gives the same resamples and
%                  the same CI. Default, or []: the generator goes on. A
%                  whole number from 0 to 4294967295, of any numeric
%                  class; 0 gives the resamples of 1 (a warning says so),
%                  and fractions, negative and larger values, which boot
%                  would fold into another SEED, are refused.
%   'strata'       one group label per observation (numbers, logicals or
%                  a cell array of strings): balanced resamples within
%                  each stratum, so every resample keeps the strata's
%                  sizes.
%   'cluster'      one cluster label per observation (numbers, logicals or
%                  a cell array of strings): each resample is made of
%                  whole clusters (below).
%   'vectorized'   for a vector X: STAT takes an n x m matrix of samples
%                  at once and gives 1 x m values (k x m for k values: a
%                  column per sample). True for the default statistic,
%                  false for a STAT of yours unless given.
%   'simultaneous' true: the sup-t band (below) for all of STAT's values
%                  together, instead of an interval for each. No 'type'.
%   'stderr'       for 'stud': a function of a sample giving the standard
%                  error of STAT (a scalar >= 0; k values for a STAT of k
%                  values). Without it each
%                  resample's standard error comes from a nested balanced
%                  bootstrap of 'nbootstd' resamples (default 50).
%   'nbootcal'     for 'cal': inner resamples per resample (default 200).
%   'null'         THETA0, a value or a vector of them: INFO.p gets the
%                  p-value of each, from the same resamples (below). For
%                  a STAT of k values: one THETA0 for all, or one per
%                  value, and a p-value per value.
%   'workers'      N: STAT's evaluations (the resamples, the leave-one-out
%                  samples, the nested resamples of 'stud' and 'cal') on N
%                  worker processes, with the same CI, BOOTSTAT and INFO
%                  as without (below). Default 1: this process.
%   'progress'     true: the progress line from the start; false: never.
%                  Default: shown once a call has run 2 s (below).
%   'bootstat'     a bootstrap distribution you already have (for example
%                  blocks computed on many workers): no resampling is
%                  done and the interval is computed from it (k x B for
%                  a STAT of k values, a row per value). Not with
%                  'nboot', a 'seed', 'stud' or 'cal'.
%
%   Option names and the text values ('type', 'alternative', strata
%   labels) may be MATLAB strings ("type", a string array of labels) and
%   name=value calls (R2021a on: bootconf(x, @mean, type="per")); they
%   are taken as char and cell arrays. Octave has no string class, so
%   this path was reasoned out from MathWorks' documentation, not run.
%
%   Names from other tools: MATLAB bootci's types 'percentile', 'normal',
%   'cper' and 'corrected percentile' (= 'bc'), 'student', and R's 'perc'
%   are accepted. MATLAB's documentation calls 'per' the basic percentile
%   method; bootconf's 'basic' is R's (the reflected percentile interval).
%   MATLAB's and scipy's percentiles use another quantile rule than the
%   order statistics below, so their ends differ a little. R's 'conf' and
%   'R' and 'ncpus', scipy's 'confidence_level', 'n_resamples', 'method'
%   and 'random_state', and MATLAB's 'Options' and 'Weights' are refused
%   with bootconf's way to say the same ('alpha', 'nboot', 'type', 'seed',
%   'workers'; weighted resamples through 'bootstat'). MATLAB's order
%   bootci(NBOOT, BOOTFUN, X) is refused: X comes first here.
%
%   BOOTSTAT is 1 x NBOOT, STAT of each resample in resample order. For a
%   vector X and a SEED it is STAT(boot(X, NBOOT, false, SEED)) (column by
%   column unless vectorized); for a matrix X it is STAT(X(I(:, b), :))
%   for b = 1..NBOOT with I = boot(n, NBOOT, false, SEED). With strata
%   the rows of a resample are the strata in the order of their sorted
%   labels, stratum k drawn as r_k(boot(n_k, NBOOT, false, S)) from its
%   row numbers r_k, S being SEED for the first stratum and empty (the
%   generator goes on) for the others.
%
%   INFO is a struct: estimate (STAT(X)), bias (mean of BOOTSTAT minus
%   the estimate), se (standard deviation of BOOTSTAT, N - 1), z0, a
%   (the acceleration: 'bca' only, 0 for 'bc', NaN otherwise), jackknife
%   (the n leave-one-out values for 'bca', else empty), nboot, type,
%   alpha, alternative, for 'stud' stderr (the standard error of STAT on
%   X) and bootstderr (1 x NBOOT, that of each resample), and for 'cal'
%   calibrated (2 x L: the levels whose order statistics are the ends);
%   else empty; and p, the p-values of 'null' (else empty); critical,
%   the band's c per level with 'simultaneous' (else empty); mcse, the
%   Monte Carlo standard error of every end (CI's size), pmcse that of
%   every p (p's size, else empty); nbootsteps, [B1, B] with 'nboot',
%   'auto' (else empty).
%   NaN values of BOOTSTAT are left out of bias and se; with infinite
%   values they are infinite or NaN.
%
%   A STAT of k values (size SIZE): BOOTSTAT is k x NBOOT (a row per
%   value, in STAT's column order); INFO's estimate, bias, se, z0, a and
%   stderr have STAT's size; jackknife is n x k, bootstderr k x NBOOT,
%   calibrated and mcse have CI's size, p and pmcse STAT's size. Each value
%   is computed exactly as for a STAT that gives that value alone, from
%   the same resamples (tested bit for bit); a degenerate value gets NaN
%   and a warning that names it ("component j"), the others are
%   untouched.
%
%   The Monte Carlo error (INFO.mcse): another SEED gives other
%   resamples and other ends; mcse is the standard deviation of an end
%   over SEEDs, estimated from the same resamples (no more STAT calls).
%   At 2000 resamples and a normal-shaped bootstrap distribution, an end
%   of a 95% percentile interval moves by 0.06 bootstrap standard errors
%   (BCa 0.075), of a 99% one by 0.11; 4 times the resamples halve it. Report an end to
%   the digits its mcse allows, and take more resamples when the ends
%   must be finer than that. An end that is an order statistic t*(q)
%   has sqrt(q (1 - q) / B) / f, f the density of the bootstrap values at
%   the end, read from a spacing of order statistics about it on the
%   normal scale (Bofinger's bandwidth, Koenker 2005, 3.4); 'basic'
%   and 'stud' the same of the reflected and scaled ends. The levels of
%   'bca' and 'bc' move with z0, a share of the same resamples, and
%   'cal''s with the inner ranks: both are counted (for 'bca' at 95%
%   z0 is about a third of the end's variance). 'stud' adds the error of
%   X's own nested standard error. 'norm' is from the error of the
%   bootstrap mean and standard deviation (balanced resamples fix the
%   mean of a linear statistic, so there it errs high, up to 1.5 times);
%   the band from c and the se_j.
%   An open one-sided end has 0, an end at level 0 or 1 NaN. A p-value's
%   pmcse is binomial where p is a share of the resamples (twice the
%   one side's for a two-sided p), and for 'bca', 'cal' and 'norm'
%   carries their levels' errors the same way. Measured over 1000 SEEDs
%   (docs/mcse.md; the mean and the smoothed median, 'per' and 'bca', 999
%   to 3999 resamples): the mean mcse is 1.03 to 1.14 times the actual
%   spread of the 95% ends and 0.90 to 1.28 times that of the 99% ends;
%   for independent draws, which the formulas describe, 0.95 to 1.04 and
%   0.87 to 1.16. Balanced resamples vary about 6% less, so mcse errs to
%   the safe side. Resamples of few distinct values (the plain median)
%   make the spacing, and so mcse, rough.
%
%   How many resamples ('nboot', 'auto'; Andrews and Buchinsky,
%   Econometrica 68, 2000, and Econometric Theory 18, 2002): every end
%   within PDB% of its distance from the estimate (of the end with
%   infinitely many resamples) with probability 1 - TAU. Step one:
%   B1 = ceil(10000 z^2 omega / PDB^2), z = Phi^-1(1 - TAU/2), omega from
%   a normal bootstrap distribution: q (1 - q) / (phi(z_q) z_q)^2 at
%   q = 1 - alpha/2 for 'per', 'basic', 'stud', 'cal' and the band (714
%   at 95% with [10, 0.05], 635 at 90%, 1378 at 99%; 2855 at PDB 5); for
%   'bca' and 'bc' z0's error too, 1128 at 95%; for 'norm' the mean's and
%   standard deviation's, 293. Step two: the mcse of every end from the
%   B1 resamples gives B = B1 (z mcse / (PDB% of |end - t^|))^2 for the end
%   that needs most, at least B1 ('stud' without X's own standard error,
%   which more resamples do not reduce: that is 'nbootstd''s). Step
%   three: the other B - B1 resamples. The ceiling is 10 B1 (a warning
%   says when it is reached: an end next to the estimate, sparse values).
%   INFO.nbootsteps = [B1, B], INFO.nboot = B. One SEED fixes all: the
%   first B1 resamples are those of 'nboot', B1 with that SEED (with
%   their inner resamples for 'stud' and 'cal', then X's for 'stud'), the
%   others those of 'nboot', B - B1 drawn next with no SEED (the generator
%   going on). Over 400 SEEDs each end met 10% in 0.96 to 1.00 of them
%   (docs/mcse.md).
%
%   Growing a run: with BOOTSTAT of an earlier call and more values of the
%   resamples drawn after it, 'bootstat', [BOOTSTAT, MORE] gives the
%   interval of them all (not for 'stud' and 'cal'), exactly that of one
%   call that drew them in that order ('nboot', 'auto' is such a call):
%     [ci, t] = bootconf(x, [], 'seed', 1, 'nboot', 1000);
%     more = quorvane(boot(x, 1000, false, []));    % the generator goes on
%     [ci, t2, info] = bootconf(x, [], 'bootstat', [t, more]);
%   Blocks drawn on workers with SEEDs of their own join the same way
%   (each block is balanced, so the whole is).
%
%   Long calls. The progress line: a call that has run 2 s shows one line,
%   written over in place, "bootconf: 52000 of 200001 samples of STAT
%   (25%), 31 s left" (every sample STAT is given: X, the resamples, the
%   leave-one-out and the nested ones), and erases it when it ends, also
%   by an error or Ctrl-C. It goes to the console, so output captured
%   with evalc holds it: give 'progress', false there.
%   Workers ('workers', N): the resamples and their inner ones are drawn
%   in this process, as without workers, and the samples go to the
%   workers in chunks (a vectorized STAT's blocks are cut smaller so each
%   gets a share): the same SEED gives the same CI, BOOTSTAT and INFO for
%   every N, and an error of STAT on a worker names its sample as here.
%   In Octave the workers are the parallel package's parcellfun
%   processes (loaded here if installed; Debian: octave-parallel); in
%   MATLAB a parfor over the chunks, on the current parallel pool (the
%   Parallel Computing Toolbox; without it a warning says once that the
%   work runs here). STAT must be found by a worker: a function on the
%   path or an anonymous function, not a subfunction of your file; 'stderr'
%   runs here. Worth it where STAT is costly: 'cal' of the smoothed median
%   at n = 200 ran 1.83 times as fast on 2 workers (docs/parallel.md); a
%   cheap STAT is faster here (each round of chunks costs some 30 ms).
%   The MATLAB path was reasoned out from MathWorks' documentation, not
%   run.
%
%   Clusters ('cluster', LABELS): for repeated measures (trials within
%   subjects, pupils within schools), where rows of one cluster are not
%   independent and resampling rows makes the interval far too short. A
%   resample is G whole clusters drawn balanced at the cluster level
%   (every cluster appears exactly NBOOT times over the resamples: boot
%   of the cluster numbers, I = boot(G, NBOOT, false, SEED), clusters
%   numbered in the order of their sorted labels), each cluster's rows
%   together and in their order. With 'strata' clusters are drawn within
%   each stratum (a cluster must lie in one; strata after each other as
%   for rows). Clusters of several sizes make resamples of several sizes:
%   STAT gets them one at a time (a vectorized STAT of clusters of one
%   size still gets many at once). 'bca' leaves out one cluster at a
%   time (G jackknife values; with strata the stratified formula over
%   clusters); 'stud' and 'cal' draw each resample's inner resamples from
%   its clusters. Only clusters are resampled, not also rows within them:
%   resampling at the top level alone reproduces the variance of a
%   cluster mean well and the second stage would add the within-cluster
%   variance twice (Davison and Hinkley 1997, 3.8; Field and Welsh, JRSS
%   B 69, 2007).
%
%   Several samples (X = {x1, x2, ...}): each sample is resampled on its
%   own, balanced within itself. The draws are those of stacking the
%   samples with one stratum per sample, in the cell's order: the same
%   SEED gives the same resamples, BOOTSTAT and interval as that stacked
%   call with a STAT that splits the stacked rows (tested for every
%   type). 'bca' leaves out one observation of one sample at a time
%   (observations numbered through the samples in order), with the
%   strata formula. A vectorized STAT gets n_i x m matrices, one per
%   sample. Not with 'strata' or 'cluster'.
%
%   The simultaneous band ('simultaneous', true; the sup-t band of
%   Montiel Olea and Plagborg-Moller, J. Applied Econometrics 2019, and
%   the older max-t idea): se_j the bootstrap standard deviation of value
%   j, M_b = max over j of |t*_jb - t^_j| / se_j for resample b, c the
%   order statistic of the M_b at 1 - alpha (the rule below), and the
%   band t^_j -/+ c se_j. It covers all k true values together at the
%   level asked, where k intervals of 95% each cover them all together
%   far less often (ten independent ones about 60% of the time; in a
%   simulation of ten means, 0.59 against the band's 0.93: docs/
%   coverage.md). Use it when the values are read together (a curve, a
%   set of coefficients); read one value's own interval alone. One-sided,
%   M_b takes the signed distance on the side the bound guards. With
%   'null', INFO.p is one joint p-value: the smallest alpha at which the
%   band leaves some THETA0 out.
%
%   Definitions (t^ the estimate, t*(q) the order statistic at level q
%   of the B values of BOOTSTAT that are not NaN, Phi the normal
%   distribution):
%   - Order statistic: t*(q) is t*_((B+1)q) of the sorted values. When
%     (B+1)q is whole that value; otherwise, with k = floor((B+1)q),
%     interpolated on the normal scale: t_(k) + (Phi^-1(q) -
%     Phi^-1(k/(B+1))) / (Phi^-1((k+1)/(B+1)) - Phi^-1(k/(B+1))) *
%     (t_(k+1) - t_(k)); between an infinite value and another the end
%     is the infinite one. When (B+1)q <= 1 or >= B a warning says that
%     extreme order statistics were used: k = 0 takes t_(1), k >= B takes
%     t_(B).
%   - 'per': t*(alpha/2), t*(1 - alpha/2).
%   - 'basic': 2 t^ - t*(1 - alpha/2), 2 t^ - t*(alpha/2).
%   - 'norm': t^ - bias -/+ z(1 - alpha/2) se.
%   - 'bca': z0 = Phi^-1((#{t* < t^} + #{t* = t^}/2) / B), ties with the
%     estimate counting one half; a = sum(L.^3) / (6 sum(L.^2)^1.5)
%     with L_i = (n - 1)(mean of the t_(-j) - t_(-i)), t_(-i) the
%     statistic without observation i; the ends are t*(q') at the levels
%     q' = Phi(z0 + (z0 + z_q) / (1 - a (z0 + z_q))), q = alpha/2 and
%     1 - alpha/2. With strata, L is centred within each stratum
%     (L_ij = (n_i - 1)(mean over stratum i of the t_(-ij) - t_(-ij)))
%     and a = sum_i n_i^-3 sum_j L_ij^3 / (6 (sum_i n_i^-2 sum_j
%     L_ij^2)^1.5) (Davison and Hinkley, 3.7 and 5.3).
%   - 'bc': 'bca' with a = 0.
%   - 'stud': z*_b = (t*_b - t^) / se*_b; t^ - se z*(1 - alpha/2),
%     t^ - se z*(alpha/2), se from 'stderr' or the nested bootstrap on X.
%     The nested bootstrap: for b = 1..NBOOT in order, nbootstd inner
%     resamples of resample b, drawn by boot with the generator going on
%     (with strata, within each stratum in the strata's order; for a
%     matrix X, its rows), se*_b their standard deviation (N - 1); then
%     the same for X itself.
%   - 'cal' (Davison and Hinkley 5.6; Hall 1986; Beran 1987): the same
%     inner resamples, nbootcal of them per resample b, and u_b =
%     (#{t** < t^} + #{t** = t^}/2) / nbootcal over their values t**.
%     The calibrated levels are the order statistics of the u_b at
%     alpha/2 and 1 - alpha/2 (the rule above); the ends are t* at those
%     levels. To repeat u_b with boot: I = boot(n, NBOOT, false, SEED);
%     then for b = 1..NBOOT, J = boot(n, nbootcal, false, []) and the
%     inner resamples X(I(J(:, j), b)) (rows of a matrix X).
%   - One-sided: the open end is -Inf or Inf, the other end is that of
%     the two-sided interval at level 2 alpha.
%   - P-values, by inverting the interval: p is the smallest alpha at
%     which this type's interval (two-sided, or as 'alternative' says)
%     leaves THETA0 out, so p < alpha exactly when the interval at alpha
%     does. With A = sup{q : lower end at level q <= THETA0} and
%     C = inf{q : upper end at level q >= THETA0}, p = min(1, 2A, 2(1-C))
%     two-sided, 1 - C for 'less', A for 'greater': the order statistic
%     rule inverted ('per'; 'basic' and 'stud' reflected about t^), the
%     BCa and calibrated levels inverted, 'norm' in closed form. Below
%     2/(B+1) (one-sided 1/(B+1)) the ends are extreme order statistics:
%     such a p is bounded by the resamples, with a warning; THETA0 beyond
%     every bootstrap value gives p = 0. The ends are computed in floating
%     point (2 t^ - t* rounds), so p is then settled against them: it is
%     the largest alpha at which the interval, computed as CI is, keeps
%     THETA0, also where THETA0 is a bootstrap value among ties. About a
%     millisecond per THETA0.
%   - Levels: a level within rounding of a ratio k/(B+1) is that ratio
%     (so alpha = 0.1 with B = 999 ends on t_(50) itself).
%   - Scale: every end, INFO and p follow a scaling of X (for a STAT with
%     STAT(c X) = c STAT(X)) from 1e-300 to 1e300: sums of squares and
%     cubes (se, the acceleration, the nested standard errors) are taken
%     of values divided by a power of two, so none over- or underflows;
%     a power of two c gives c times the results bit for bit.
%   Phi^-1 is computed with erfcinv: no toolbox is needed.
%
%   Where R's boot.ci differs: R counts only t* < t^ in z0 (the same
%   when no bootstrap value equals the estimate, as for the mean; for a
%   statistic with ties, such as the median, R's z0 leans low and its
%   BCa upper end misses more often) and R drops infinite bootstrap
%   values, which bootconf keeps as order statistics.
%
%   Which type (a coverage study of 90% intervals, 1000 data sets per
%   case, normal and exponential data, n = 15 and 40: docs/coverage.md in
%   the source tree; each cell's coverage has a Monte Carlo error of
%   about 0.01): for the smoothed median 'per', 'bca' and 'stud' cover
%   within 1.5 points of nominal in every case and 'cal' up to 2 points
%   above (at n = 15); pooled over the cases 'stud' is on target, 'cal'
%   on the safe side, 'per' and 'bca' about a point under, at 1/20 to
%   1/40 of the cost of 'stud' and 'cal'. For the plain median use 'per'
%   (or 'bca', nearly the same with ties counted one half): 'stud' fails
%   on it (0.82 to 0.86), and its jackknife takes only two values at odd
%   n. For smooth statistics (mean, variance) 'bca' is the usual choice.
%
%   Warnings, not errors (the work goes on):
%   - STAT(X) NaN or infinite: every end is NaN, with one warning; no
%     interval is made from the resamples that avoid the cause.
%   - NaN values of BOOTSTAT (or of the studentized values) are left out,
%     with a warning that says how many, and how many resamples hold only
%     NaN values (X with NaN values: quorvane prints its convergence line
%     for such a sample; it is not counted as a failure to converge). Infinite ones stay: an end that
%     falls on one is -Inf or Inf, and they count in z0. 'norm', which
%     needs their mean and variance, gives NaN.
%   - Degenerate cases give NaN ends and a warning: fewer than 2 values;
%     z0 infinite (every bootstrap value below t^, or every one above);
%     for 'bca' leave-one-out values all equal or not finite, or levels
%     where 1 - a (z0 + z) <= 0 or that come out of order (those levels
%     only); for 'stud' a standard error of STAT on X that is 0, NaN or
%     infinite. Warned, with the interval given: 'stud' where resamples
%     have a standard error of 0 or below 1e-8 of X's (their studentized
%     values are infinite or huge: a sample of 2 has many such
%     resamples, a median many more); 'norm' from so few resamples that
%     the other types would use extreme order statistics.
%     When all bootstrap values are equal a warning says so:
%     'per', 'basic' and 'norm' give the point their formulas give
%     ([c; c] for a constant sample), 'bca', 'bc' and 'stud' NaN.
%   - quorvane's convergence lines (see help quorvane) are not printed
%     one by one: one warning counts them, for the resamples, the
%     leave-one-out samples and the sample itself. Anything else STAT
%     prints reaches the console, also when STAT then fails.
%
%   Costs: STAT is called once on X, once per resample and (for 'bca')
%   once per left-out observation; a vectorized STAT once for the
%   resamples and once for the leave-one-out samples, or in blocks of at
%   most 2^21 values (16 MB) when they are larger. 'stud' without
%   'stderr' costs nbootstd times more, 'cal' nbootcal times more; a
%   vectorized STAT gets the inner resamples of many resamples at once,
%   in blocks. Memory: the resamples take
%   8 n NBOOT bytes (1.6 GB for n = 100 000 and 2000 resamples); beyond
%   them bootconf holds at most one block. The leave-one-out samples are
%   never all held: at n = 100 000 they are 80 GB of values, which a
%   vectorized STAT gets block by block.
%
%   Examples:
%     x = exp(randn(40, 1));
%     ci = bootconf(x, [], 'seed', 1)   % BCa interval of the smoothed median
%
%     % The correlation of paired data (rows resampled together):
%     xy = [x, x + randn(40, 1)];
%     r = @(d) sum((d(:, 1) - mean(d(:, 1))) .* (d(:, 2) - mean(d(:, 2)))) / ...
%              sqrt(sum((d(:, 1) - mean(d(:, 1))) .^ 2) * sum((d(:, 2) - mean(d(:, 2))) .^ 2));
%     ci = bootconf(xy, r, 'seed', 2)
%
%     % A one-sided 95% upper bound for the mean, percentile method:
%     ub = bootconf(x, @mean, 'alternative', 'less', 'type', 'per', ...
%                   'vectorized', true, 'seed', 3);
%     ub = ub(2)
%
%     % How far the ends move from one SEED to another, and enough
%     % resamples for every end within 10% of its distance from the estimate:
%     [ci, ~, info] = bootconf(x, [], 'seed', 1);  info.mcse
%     [ci, ~, info] = bootconf(x, [], 'nboot', 'auto', 'seed', 1);  info.nbootsteps
%
%     % A long calibrated interval on 2 worker processes (the same result):
%     ci = bootconf(x, [], 'type', 'cal', 'seed', 1, 'workers', 2)
%
%     % Blocks computed apart (on workers, each with its own SEED), one
%     % interval from all of them:
%     t = [quorvane(boot(x, 1000, false, 11)), quorvane(boot(x, 1000, false, 12))];
%     ci = bootconf(x, [], 'bootstat', t)
%
%     % Regression coefficients (rows resampled together), an interval
%     % each, and a band that covers both at once:
%     d = [x, 2 * x + randn(40, 1)];
%     coef = @(d) [ones(size(d, 1), 1), d(:, 1)] \ d(:, 2);
%     ci = bootconf(d, coef, 'seed', 5)              % 2 x 2: a column each
%     band = bootconf(d, coef, 'simultaneous', true, 'seed', 5)
%
%     % Several summaries of one sample, vectorized (a column per sample):
%     ci = bootconf(x, @(y) [mean(y); std(y)], 'vectorized', true, 'seed', 6)
%
%     % Repeated measures: 20 subjects, 5 trials each; whole subjects are
%     % resampled.
%     subject = repmat(1:20, 5, 1);
%     y = randn(20, 1)' + randn(5, 20);
%     ci = bootconf(y(:), @mean, 'cluster', subject(:), 'vectorized', true, 'seed', 7)
%
%     % Two independent groups, the difference of their smoothed medians:
%     a = exp(randn(15, 1));
%     b = 1.5 * exp(randn(25, 1));
%     ci = bootconf({a, b}, @(a, b) quorvane(b) - quorvane(a), 'vectorized', true, 'seed', 8)
%
%     % Two groups sampled apart: resample within each group.
%     g = [ones(20, 1); 2 * ones(20, 1)];
%     ci = bootconf(x, @mean, 'strata', g, 'vectorized', true, 'seed', 4)
%
%   Errors name bootconf and the argument (MATLAB heads them "Error using
%   bootconf"): X missing, empty or of fewer than 2
%   observations, X after NBOOT (MATLAB's order), an unknown or repeated
%   option or an unknown type, an 'nboot' below 2 or not whole, an
%   'alpha' outside (0, 1), strata of the wrong length, 'stderr' without
%   'stud', 'nbootcal' without 'cal', a 'null' empty or of NaN, a 'seed'
%   that boot would fold (above), n times 'nboot' (or the inner
%   resamples) above 2^31 - 1, what boot draws in one call, a negative
%   standard error from 'stderr' or not one per value, 'bootstat' or
%   'null' that do not match STAT's number of values, 'simultaneous'
%   with a 'type', 'cluster' labels of the wrong length or NaN, fewer
%   than 2 clusters, a cluster in two strata, a cell X of fewer than 2
%   samples or a sample of fewer than 2 observations. STAT must give real
%   numeric values of one size for every sample. When
%   STAT fails, or gives no real scalar (a complex one included), the
%   error says on which samples: the sample X, resample b, the
%   leave-one-out sample without observation i (n - 1 rows), a nested
%   resample, or the block of a vectorized call; STAT's own message and
%   identifier are kept in it (identifier bootconf:statFailed).
%
%   References: Davison and Hinkley, "Bootstrap methods and their
%   application", Cambridge University Press (1997), ch. 5; Efron and
%   Tibshirani, "An introduction to the bootstrap", Chapman and Hall
%   (1993), ch. 12-14; Davison, Hinkley and Schechtman, "Efficient
%   bootstrap simulation", Biometrika 73 (1986).
%
%   See also boot, quorvane, demo_bootstrap.

if nargin == 1 && isstruct(x) && isfield(x, 'bootconfJob')
  % A chunk of STAT evaluations sent to a worker process ('workers').
  ci = workerJob(x);
  return;
end
if nargin < 1
  x = [];
end
if nargin < 2
  stat = [];
end
% bootconf's own errors are raised again from here, so that MATLAB heads
% them "Error using bootconf" (not the part that found them) and their
% stack starts here; others (boot's, an interrupt) pass unchanged.
try
  [ci, bootstat, info] = intervals(x, stat, varargin, nargin);
catch err
  if strncmp(err.identifier, 'bootconf:', 9)
    error(struct('message', err.message, 'identifier', err.identifier));
  end
  rethrow(err);
end
end

function [ci, bootstat, info] = intervals(x, stat, args, nargs)
[x, stat, opt] = checkArguments(nargs, x, stat, args);
n = size(x, 1);
% The progress line and the workers serve this call; a bootconf inside
% STAT has its own, and this call's come back after it. Both end with the
% call, also by an error or Ctrl-C.
before = {progressLine('start', opt.progress, 1 + work(opt, n, opt.nboot * isempty(opt.bootstat))), ...
          workerPool(opt.pool)};
callDone = onCleanup(@() endCall(before));
counts = zeros(1, 4);   % convergence lines: sample, resamples, leave-one-out, nested
nested = opt.inner > 0;   % 'cal', or 'stud' without 'stderr'
% STAT(X) fixes how many values STAT gives (k) and their shape.
[estimate, counts(1), shape] = statValues(stat, sampleSource('sample', x), opt.vectorized);
k = numel(estimate);
checkAgainstStat(opt, k);
drawn = struct('bootstat', opt.bootstat, 'seStar', [], 'calib', [], 'lines', [0, 0], 'nanNested', 0);
if isempty(opt.bootstat)
  drawn = resamples(x, stat, opt, shape, estimate, nested, opt.nboot, opt.seed);
end
jack = [];
if strcmp(opt.type, 'bca')
  % Leave out one observation, or one cluster, at a time.
  [jack, counts(3)] = statValues(stat, sampleSource('loo', x, [], 0, 1, opt.members), opt.vectorized, shape);
  jack = jack';
end
seHat = [];
opt.seHatVar = zeros(k, 1);
if nested && strcmp(opt.type, 'stud')
  % X itself, drawn after the resamples' inner ones, labelled 0; its rows
  % are not ordered by strata: its own rows of each stratum.
  own = x;
  groups = opt.groups;
  if ~isempty(opt.members)
    own = (1:numel(opt.members))';
    groups = opt.clusterGroups;
  elseif size(x, 2) > 1
    own = (1:n)';
  end
  [T, found] = nestedValues(x, own, groups, stat, opt, opt.nbootstd, shape, 0);
  [seHat, opt.seHatVar] = columnStd(T);
  drawn.lines(2) = drawn.lines(2) + found;
  drawn.nanNested = drawn.nanNested + sum(isnan(T(:)));
elseif strcmp(opt.type, 'stud')
  [~, seHat] = studentErrors(x, [], opt, k);
end
steps = [];
if opt.auto
  % Step two of Andrews and Buchinsky: the Monte Carlo errors of the ends
  % from the first B1 resamples tell how many the precision needs; the
  % others are drawn with the generator going on.
  steps = [opt.nboot, autoCount(drawn, estimate, jack, seHat, opt, shape, n)];
  progressLine('total', work(opt, n, steps(2) - steps(1)) - work(opt, n, 0));
  if steps(2) > steps(1)
    more = resamples(x, stat, opt, shape, estimate, nested, steps(2) - steps(1), []);
    for name = {'bootstat', 'seStar', 'calib'}
      drawn.(name{1}) = [drawn.(name{1}), more.(name{1})];
    end
    drawn.lines = drawn.lines + more.lines;
    drawn.nanNested = drawn.nanNested + more.nanNested;
  end
end
bootstat = drawn.bootstat;
counts([2 4]) = drawn.lines;
% quorvane gives NaN, and prints its convergence line, exactly for a sample
% of NaN values only or one that holds both -Inf and Inf: where X cannot
% give the latter, its NaN values are samples of NaN values only, which
% did not fail to converge.
nanOnly = zeros(k, 1);
if any(isnan(x(:))) && strcmp(func2str(stat), 'quorvane') && ~(any(x(:) == Inf) && any(x(:) == -Inf))
  nanOnly = sum(isnan(bootstat), 2) * isempty(opt.bootstat);
  counts = counts - [sum(isnan(estimate)), sum(nanOnly), sum(isnan(jack(:))), drawn.nanNested];
end
progressLine('clear');   % STAT's work is done: the warnings start on a clean line
warnConvergence(counts, size(bootstat, 2), n, strcmp(opt.type, 'bca'), nested);
[ci, info] = fromValues(drawn, estimate, jack, seHat, opt, shape, nanOnly);
info.nbootsteps = steps;
end

function endCall(before)
% The call is over (or stopped): the progress line erased, the progress
% and the workers of an enclosing call back.
progressLine('finish', before{1});
workerPool(before{2});
end

function count = work(opt, n, nboot)
% The samples STAT gets beside X: NBOOT resamples and their inner ones,
% the leave-one-out samples ('bca') and X's inner ones ('stud').
count = nboot * (1 + opt.inner);
if strcmp(opt.type, 'bca')
  count = count + n;
  if ~isempty(opt.members)
    count = count - n + numel(opt.members);
  end
elseif opt.inner > 0 && strcmp(opt.type, 'stud')
  count = count + opt.inner;
end
end

function r = workerJob(job)
% On a worker: STAT of one chunk of samples, as bootconf runs it here
% (STAT as given, split again for the samples of a cell X); what it
% printed and its error go back to the call with the values.
stat = job.stat;
if ~isempty(job.samples)
  stat = sampleSplit(stat, job.samples);
end
r = struct('t', [], 'err', [], 'out', '');
[r.t, ~, r.err, r.out] = statChunk(stat, job.src, job.vectorized, job.shape);
end

function drawn = resamples(x, stat, opt, shape, estimate, nested, nboot, seed)
% NBOOT resamples drawn from SEED (or the generator going on), STAT of
% each, and what the type needs of each resample: the standard errors for
% 'stud', the inner ranks for 'cal'.
opt.nboot = nboot;
opt.seed = seed;
k = numel(estimate);
drawn = struct('bootstat', [], 'seStar', [], 'calib', [], 'lines', [0, 0], 'nanNested', 0);
[drawn.bootstat, drawn.lines(1), Y, groups] = statOfResamples(x, stat, opt, shape);
if nested
  % STAT of the inner resamples of every resample: their spread for
  % 'stud', where the estimate falls among them for 'cal'.
  [T, drawn.lines(2)] = nestedValues(x, Y, groups, stat, opt, opt.inner, shape);
  drawn.nanNested = sum(isnan(T(:)));
  if strcmp(opt.type, 'cal')
    drawn.calib = innerRank(T, estimate);
  else
    drawn.seStar = columnStd(T);
  end
elseif strcmp(opt.type, 'stud')
  drawn.seStar = studentErrors(x, Y, opt, k);
end
end

function [ci, info] = fromValues(drawn, estimate, jack, seHat, opt, shape, nanOnly)
% The band, or the interval of every component, from the bootstrap values.
bootstat = drawn.bootstat;
if opt.simultaneous
  [ci, info] = supBand(bootstat, estimate, opt);
  ci = reshape(ci, componentDims(shape, numel(opt.alpha)));
  info.mcse = reshape(info.mcse, size(ci));
  for name = {'estimate', 'bias', 'se', 'z0', 'a'}
    info.(name{1}) = reshape(info.(name{1}), shape);
  end
  return;
end
opt.label = '';
opt.nanOnly = nanOnly;
k = numel(estimate);
if k == 1
  [ci, info] = bootInterval(bootstat, estimate, jack, drawn.seStar, seHat, drawn.calib, opt);
  return;
end
% Each component on its own, from the same resamples: component j is what
% a STAT giving only that value would give.
parts = cell(k, 1);
for j = 1:k
  part = opt;
  part.label = sprintf('component %d: ', j);
  if ~isempty(opt.null)
    part.null = opt.null(min(j, numel(opt.null)));
  end
  part.nanOnly = nanOnly(j);
  part.seHatVar = opt.seHatVar(j);
  [parts{j}.ci, parts{j}.info] = bootInterval(bootstat(j, :), estimate(j), rowOf(jack', j)', ...
                                              rowOf(drawn.seStar, j), rowOf(seHat, j), rowOf(drawn.calib, j), part);
end
[ci, info] = assemble(parts, shape, opt);
end

function B = autoCount(drawn, estimate, jack, seHat, opt, shape, n)
% Andrews and Buchinsky's step two: B1 (z_tau se_B1 / (PDB% of |end - t^|))^2
% for the end that needs most, se_B1 the Monte Carlo error of the end from
% the B1 resamples; at least B1, at most the ceiling (with a warning).
% For 'stud' the error of X's own standard error, which more resamples
% do not reduce, is left out here.
B1 = opt.nboot;
opt.seHatVar(:) = 0;
opt.null = [];   % the ends alone: no p-values of the first resamples
[ci, info] = quietly(drawn, estimate, jack, seHat, opt, shape);
k = numel(estimate);
far = abs(bsxfun(@minus, reshape(ci, 2, k, []), estimate(:)'));
z = normalQuantile(1 - opt.precision(2) / 2);
ratio = (z * reshape(info.mcse, 2, k, []) ./ (opt.precision(1) / 100 * far)) .^ 2;
ratio = ratio(~isnan(ratio) & reshape(info.mcse, 2, k, []) > 0);
B = B1;
if ~isempty(ratio)
  B = max(B1, ceil(B1 * max(ratio)));
end
ceiling = min(10 * B1, B1 + floor(2147483647 / n));
if B > ceiling
  warning('bootconf:autoCeiling', ['bootconf: ''nboot'' ''auto'' would need %.0f resamples for a precision of %g%% ' ...
                                   'with probability %g: the interval is from %d, the ceiling (10 times the %d of ' ...
                                   'step one); an end lies close to the estimate or the bootstrap values are ' ...
                                   'sparse there (see INFO.mcse)'], ...
          B, opt.precision(1), 1 - opt.precision(2), ceiling, B1);
  B = ceiling;
end
end

function [ci, info] = quietly(drawn, estimate, jack, seHat, opt, shape)
% The interval of the first resamples, without its warnings: the interval
% of all the resamples gives them.
state = warning();
restore = onCleanup(@() warning(state));
warning('off', 'all');
[ci, info] = fromValues(drawn, estimate, jack, seHat, opt, shape, zeros(numel(estimate), 1));
end

function r = rowOf(M, j)
% Row j of what a type computed for every component; [] where it computed
% nothing.
r = [];
if ~isempty(M)
  r = M(j, :);
end
end

function checkAgainstStat(opt, k)
% What the options ask of the number k of values STAT gives.
if ~isempty(opt.bootstat) && size(opt.bootstat, 1) ~= k
  bootconfError('badBootstat', ['''bootstat'' must have a row for each of the %d values STAT gives, a ' ...
                                'column per resample (it is %d x %d)'], k, size(opt.bootstat, 1), ...
                size(opt.bootstat, 2));
end
if k > 1 && numel(opt.null) > 1 && numel(opt.null) ~= k
  bootconfError('badNull', ['''null'' must give one THETA0 for every component, or one for each of the %d ' ...
                            'values STAT gives (it gives %d)'], k, numel(opt.null));
end
end

function [ci, info] = assemble(parts, shape, opt)
% The components' intervals and INFO fields in the shape of STAT's value:
% CI 2 x m (x L) for m values in a row or column,
% 2 x SHAPE (x L) for an array; INFO's values in SHAPE, the jackknife
% n x k, bootstderr k x NBOOT, calibrated as CI, p per component.
L = numel(opt.alpha);
info = parts{1}.info;
dims = componentDims(shape, L);
ends = cellfun(@(p) reshape(p.ci, 2, 1, L), parts', 'UniformOutput', false);
ci = reshape(cat(2, ends{:}), dims);
for name = {'estimate', 'bias', 'se', 'z0', 'a'}
  info.(name{1}) = reshape(cellfun(@(p) p.info.(name{1}), parts), shape);
end
jack = cellfun(@(p) p.info.jackknife, parts', 'UniformOutput', false);
info.jackknife = cat(2, jack{:});
if ~isempty(info.stderr)
  info.stderr = reshape(cellfun(@(p) p.info.stderr, parts), shape);
  rows = cellfun(@(p) p.info.bootstderr, parts, 'UniformOutput', false);
  info.bootstderr = cat(1, rows{:});
end
if ~isempty(info.calibrated)
  levels = cellfun(@(p) reshape(p.info.calibrated, 2, 1, L), parts', 'UniformOutput', false);
  info.calibrated = reshape(cat(2, levels{:}), dims);
end
errors = cellfun(@(p) reshape(p.info.mcse, 2, 1, L), parts', 'UniformOutput', false);
info.mcse = reshape(cat(2, errors{:}), dims);
if ~isempty(opt.null)
  info.p = reshape(cellfun(@(p) p.info.p, parts), shape);
  info.pmcse = reshape(cellfun(@(p) p.info.pmcse, parts), shape);
end
end

function dims = componentDims(shape, L)
% The size of CI for STAT values of this shape and L levels: 2 x L for one
% value, 2 x m x L for m in a row or column, 2 x SHAPE x L for an array.
dims = [2, prod(shape), L];
if prod(shape) == 1
  dims = [2, L];
elseif numel(shape) > 2 || all(shape > 1)
  dims = [2, shape, L];
end
end

% ---- Arguments ---------------------------------------------------------------

function [x, stat, opt] = checkArguments(nargs, x, stat, args)
% Every check of the call, in one place: clean values or an error naming
% bootconf and the argument. Each option is checked beside its name.
if nargs < 1
  bootconfError('noX', 'X is missing: CI = bootconf(X), bootconf(X, STAT) or bootconf(X, STAT, name, value, ...)');
end
if isempty(x)
  bootconfError('emptyX', 'X must not be empty');
end
args = charArgs(args);
samples = {};
if iscell(x)
  % Several independent samples: resampled as strata of their stacked
  % rows, STAT given the samples apart (sampleSplit).
  [x, samples] = separateSamples(x, stat);
end
if ~(isnumeric(x) || islogical(x)) || ~isreal(x) || issparse(x) || ndims(x) > 2
  bootconfError('badX', 'X must be a real, full numeric vector or matrix');
end
if isscalar(x) && isa(stat, 'function_handle') && ~isempty(args) && ...
   (isnumeric(args{1}) || islogical(args{1}))
  bootconfError('badX', ['X comes first: bootconf(X, STAT, ''nboot'', NBOOT, name, value, ...); ' ...
                'MATLAB''s bootci(NBOOT, BOOTFUN, X) order is not bootconf''s']);
end
x = double(x);
if size(x, 1) == 1 || size(x, 2) == 1
  x = x(:);
end
n = size(x, 1);
if n < 2
  bootconfError('badX', 'X must hold at least 2 observations (it holds %d): a bootstrap of one value has no spread', n);
end
opt.samples = samples;
opt.defaultStat = isempty(stat);
if opt.defaultStat
  if size(x, 2) > 1
    bootconfError('badStat', 'the smoothed median, the default STAT, needs a vector X: give STAT for a matrix X');
  end
  stat = @quorvane;
elseif ~isa(stat, 'function_handle')
  bootconfError('badStat', 'STAT must be a function handle (or empty for the smoothed median)');
end
if mod(numel(args), 2) ~= 0
  bootconfError('badOption', 'options must come in name-value pairs');
end

opt.nboot = 2000;
opt.auto = false;
opt.precision = [10, 0.05];
opt.alpha = 0.05;
opt.type = 'bca';
opt.alternative = 'two-sided';
opt.seed = [];
opt.groups = {(1:n)'};
opt.members = {};
if ~isempty(samples)
  sizes = cellfun(@(v) size(v, 1), samples);
  opt.groups = labelGroups(repelem(1:numel(sizes), sizes), n, 'strata');
end
opt.vectorized = opt.defaultStat;
opt.stderr = [];
opt.nbootstd = 50;
opt.nbootcal = 200;
opt.bootstat = [];
opt.null = [];
opt.simultaneous = false;
opt.workers = 1;
opt.progress = [];
given = {};
for k = 1:2:numel(args)
  name = args{k};
  value = args{k + 1};
  if ~ischar(name)
    bootconfError('badOption', 'option names must be strings');
  end
  name = lower(name);
  if any(strcmp(given, name))
    bootconfError('badOption', 'option ''%s'' is given twice', name);
  end
  given{end + 1} = name; %#ok<AGROW>
  switch name
    case 'nboot'
      opt.auto = ischar(value) && strcmpi(value, 'auto');
      if ~opt.auto
        opt.nboot = resampleCount(value, name, ', or ''auto''');
      end
    case {'nbootstd', 'nbootcal'}
      opt.(name) = resampleCount(value, name, '');
    case 'precision'
      if ~isnumeric(value) || ~isreal(value) || ~any(numel(value) == [1 2]) || ~(value(1) > 0 && value(1) < Inf) || ...
         (numel(value) == 2 && ~(value(2) > 0 && value(2) < 1))
        bootconfError('badPrecision', ['''precision'' must be PDB, a percentage above 0, or [PDB, TAU] with TAU ' ...
                                       'between 0 and 1, both excluded']);
      end
      opt.precision(1:numel(value)) = double(value);
    case 'alpha'
      if isempty(value) || ~isnumeric(value) || ~isreal(value) || ~isvector(value) || any(~(value > 0 & value < 1))
        bootconfError('badAlpha', '''alpha'' must lie between 0 and 1, both excluded');
      end
      opt.alpha = double(value(:)');
    case 'type'
      opt.type = typeName(value);
    case 'alternative'
      opt.alternative = oneOf(value, 'alternative', {'two-sided', 'less', 'greater'});
    case 'seed'
      opt.seed = seedValue(value);
    case 'strata'
      if ~isempty(samples)
        bootconfError('badStrata', 'with several samples (a cell X) each sample is a stratum: give no ''strata''');
      end
      opt.groups = labelGroups(value, n, 'strata');
    case 'cluster'
      if ~isempty(samples)
        bootconfError('badCluster', '''cluster'' serves one sample X, not a cell of samples');
      end
      opt.members = clusterMembers(value, n);
    case {'vectorized', 'simultaneous'}
      if ~(islogical(value) || isnumeric(value)) || ~isscalar(value) || ~(value == 0 || value == 1)
        bootconfError(['bad' upper(name(1)) name(2:end)], '''%s'' must be true or false', name);
      end
      opt.(name) = logical(value);
    case 'stderr'
      if ~isa(value, 'function_handle')
        bootconfError('badStderr', '''stderr'' must be a function handle');
      end
      opt.stderr = value;
    case 'null'
      if isempty(value)
        bootconfError('badNull', '''null'' must not be empty: give THETA0, a value or a vector of values');
      end
      if ~isnumeric(value) || ~isreal(value) || ~isvector(value) || any(isnan(value))
        bootconfError('badNull', '''null'' must be a real value or vector of values (THETA0), not NaN');
      end
      opt.null = double(value(:)');
    case 'workers'
      if isa(value, 'pconnections')
        opt.workers = value;   % servers of Octave's parallel package (pconnect)
      elseif ~isnumeric(value) || ~isreal(value) || ~isscalar(value) || ~isfinite(value) || value ~= fix(value) || ...
             value < 1
        bootconfError('badWorkers', ['''workers'' must be a whole number of at least 1, or the connections ' ...
                                     'pconnect gives (Octave''s parallel package)']);
      else
        opt.workers = double(value);
      end
    case 'progress'
      if ~(islogical(value) || isnumeric(value)) || ~isscalar(value) || ~(value == 0 || value == 1)
        bootconfError('badProgress', '''progress'' must be true or false');
      end
      opt.progress = logical(value);
    case 'bootstat'
      if isempty(value) || ~isnumeric(value) || ~isreal(value) || ndims(value) > 2
        bootconfError('badBootstat', ['''bootstat'' must be a non-empty real vector (a matrix, a row per ' ...
                                      'component, for a STAT of several values)']);
      end
      opt.bootstat = double(value);
      if isvector(value)
        opt.bootstat = opt.bootstat(:)';
      end
    otherwise
      bootconfError('badOption', 'unknown option ''%s''%s', args{k}, otherToolsName(name));
  end
end

% What the options ask of each other.
opt.rawStat = stat;   % what a worker gets: STAT as given
opt.jackGroups = opt.groups;
if ~isempty(opt.members)
  [opt.clusterGroups, opt.jackGroups] = clusterStrata(opt.members, opt.groups);
end
if ~isempty(samples)
  if opt.vectorized && any(cellfun(@(v) size(v, 2), samples) > 1)
    bootconfError('badVectorized', '''vectorized'' serves samples that are vectors only');
  end
  stat = sampleSplit(stat, samples);
  if ~isempty(opt.stderr)
    opt.stderr = sampleSplit(opt.stderr, samples);
  end
end
if opt.vectorized && size(x, 2) > 1
  bootconfError('badVectorized', '''vectorized'' serves a vector X only: for a matrix X STAT gets one resample at a time');
end
if opt.simultaneous && any(strcmp(given, 'type'))
  bootconfError('badSimultaneous', ['''simultaneous'' gives the sup-t band, which has no ''type'': ' ...
                                    'leave ''type'' out']);
end
if opt.simultaneous
  opt.type = 'sup-t';
end
if ~isempty(opt.stderr) && ~strcmp(opt.type, 'stud')
  bootconfError('badStderr', '''stderr'' is used only with type ''stud''');
end
if any(strcmp(given, 'nbootstd')) && (~strcmp(opt.type, 'stud') || ~isempty(opt.stderr))
  bootconfError('badNbootstd', '''nbootstd'' is used only with type ''stud'' without ''stderr''');
end
if any(strcmp(given, 'nbootcal')) && ~strcmp(opt.type, 'cal')
  bootconfError('badNbootcal', '''nbootcal'' is used only with type ''cal''');
end
if any(strcmp(given, 'precision')) && ~opt.auto
  bootconfError('badPrecision', '''precision'' is used only with ''nboot'', ''auto''');
end
if opt.auto
  opt.nboot = stepOne(opt);
end
if ~isempty(opt.bootstat)
  if any(strcmp(given, 'nboot')) || ~isempty(opt.seed)
    bootconfError('badBootstat', '''bootstat'' is a bootstrap distribution already drawn: ''nboot'' and ''seed'' cannot be given with it');
  end
  if strcmp(opt.type, 'stud')
    bootconfError('badBootstat', 'type ''stud'' needs the standard error of every resample and cannot use ''bootstat''');
  end
  if strcmp(opt.type, 'cal')
    bootconfError('badBootstat', 'type ''cal'' resamples every resample again and cannot use ''bootstat''');
  end
end
% boot draws at most 2^31 - 1 values in one call: the resamples, and each
% resample's inner ones.
limit = 2147483647;
if isempty(opt.bootstat) && n * opt.nboot > limit
  bootconfError('badCount', ['%d observations times ''nboot'' %d is %.0f resampled values, more than boot draws in one ' ...
                    'call (2147483647): draw blocks of resamples apart and give their values with ''bootstat'''], ...
       n, opt.nboot, n * opt.nboot);
end
% The inner resamples of each resample: 'cal''s, or 'stud''s without 'stderr'.
opt.inner = 0;
if strcmp(opt.type, 'cal')
  opt.inner = opt.nbootcal;
elseif strcmp(opt.type, 'stud') && isempty(opt.stderr)
  opt.inner = opt.nbootstd;
end
if n * opt.inner > limit
  bootconfError('badCount', '%d observations times %d inner resamples is more than boot draws in one call (2147483647)', ...
                n, opt.inner);
end
opt.pool = [];
if isa(opt.workers, 'pconnections')
  % Two chunks a round for each server, which runs them on its own cores.
  opt.pool = struct('n', 2 * max(1, numel(opt.workers) - 1), 'stat', opt.rawStat, 'samples', {samples}, ...
                    'sockets', opt.workers);
elseif opt.workers > 1 && canUseWorkers()
  opt.pool = struct('n', opt.workers, 'stat', opt.rawStat, 'samples', {samples}, 'sockets', []);
end
large = opt.alpha(opt.alpha > 0.5);
if ~isempty(large)
  more = '';
  if numel(large) > 1
    more = sprintf(' (and %d more levels above 0.5)', numel(large) - 1);
  end
  a = large(1);
  warning('bootconf:largeAlpha', ...
          ['bootconf: ''alpha'' %g gives a %g%% interval: ''alpha'' is 1 minus the confidence level, ' ...
           'so a %g%% interval is ''alpha'', %g%s'], a, 100 * (1 - a), 100 * a, 1 - a, more);
end
end

function ok = canUseWorkers()
% Worker processes: Octave's parallel package (parcellfun), loaded here if
% it is installed; MATLAB's Parallel Computing Toolbox (parfor). Without
% them the work runs in this process, said once a session.
persistent said
if exist('OCTAVE_VERSION', 'builtin')
  ok = exist('parcellfun') > 0; %#ok<EXIST>
  if ~ok
    try
      pkg('load', 'parallel');
      ok = exist('parcellfun') > 0; %#ok<EXIST>
    catch
      ok = false;
    end
  end
  need = 'the parallel package (parcellfun; Debian: octave-parallel, else pkg install -forge parallel)';
else
  ok = license('test', 'Distrib_Computing_Toolbox') && ~isempty(ver('parallel'));
  need = 'the Parallel Computing Toolbox (parfor)';
end
if ~ok && isempty(said)
  said = true;
  warning('bootconf:noWorkers', 'bootconf: ''workers'' needs %s: without it the work runs in this process', need);
end
end

function [x, samples] = separateSamples(x, stat)
% A cell X: each sample a vector (taken as a column) or a matrix of rows,
% at least 2 observations each. X becomes the stacked observation numbers.
if ~isvector(x) || numel(x) < 2
  bootconfError('badX', 'a cell X must hold 2 or more samples, {x1, x2, ...}');
end
if isempty(stat)
  bootconfError('badStat', 'several samples need a STAT of them all, STAT(x1, x2, ...)');
end
samples = x(:)';
for g = 1:numel(samples)
  v = samples{g};
  if ~(isnumeric(v) || islogical(v)) || ~isreal(v) || issparse(v) || ndims(v) > 2 || isempty(v)
    bootconfError('badX', 'sample %d of X must be a real, full numeric vector or matrix', g);
  end
  v = double(v);
  if size(v, 1) == 1 || size(v, 2) == 1
    v = v(:);
  end
  if size(v, 1) < 2
    bootconfError('badX', 'sample %d of X must hold at least 2 observations (it holds %d)', g, size(v, 1));
  end
  samples{g} = v;
end
x = (1:sum(cellfun(@(v) size(v, 1), samples)))';
end

function members = clusterMembers(labels, n)
% The row numbers of each cluster, in the order of the sorted labels.
members = labelGroups(labels, n, 'cluster');
if numel(members) < 2
  bootconfError('badCluster', '''cluster'' must give at least 2 clusters (it gives 1): resampling whole clusters needs several');
end
end

function [clusterGroups, jackGroups] = clusterStrata(members, groups)
% The clusters of each stratum (each cluster must lie in one), in order.
stratum = zeros(sum(cellfun(@numel, groups)), 1);
for s = 1:numel(groups)
  stratum(groups{s}) = s;
end
G = numel(members);
of = zeros(G, 1);
for c = 1:G
  in = unique(stratum(members{c}));
  if numel(in) > 1
    bootconfError('badCluster', 'cluster %d (in the order of the sorted labels) lies in %d strata: a cluster must lie in one', ...
                  c, numel(in));
  end
  of(c) = in;
end
clusterGroups = cell(numel(groups), 1);
for s = 1:numel(groups)
  clusterGroups{s} = find(of == s);
end
jackGroups = clusterGroups;
end

function args = charArgs(args)
% MATLAB's strings as the char arrays (a string scalar) and cell arrays of
% them (a string array) that the checks take; a name=value call (MATLAB
% R2021a on) passes its name as a string. Octave has no string class: there
% nothing changes.
for k = 1:numel(args)
  if isa(args{k}, 'string')
    if isscalar(args{k})
      args{k} = char(args{k});
    else
      args{k} = cellstr(args{k});
    end
  end
end
end

function type = typeName(value)
% bootconf's type names, and the names MATLAB's bootci and R's boot.ci use
% for the same intervals.
names = {'bca', 'bca'; 'per', 'per'; 'percentile', 'per'; 'perc', 'per'; 'basic', 'basic'; ...
         'norm', 'norm'; 'normal', 'norm'; 'bc', 'bc'; 'cper', 'bc'; 'corrected percentile', 'bc'; ...
         'stud', 'stud'; 'student', 'stud'; 'cal', 'cal'; 'calibrated', 'cal'};
if ischar(value)
  k = find(strcmpi(value, names(:, 1)), 1);
  if ~isempty(k)
    type = names{k, 2};
    return;
  end
end
bootconfError('badOption', ['unknown ''type'': use ''bca'', ''per'', ''basic'', ''norm'', ''bc'', ''stud'', ''cal'' ' ...
                   '(or ''percentile'', ''perc'', ''normal'', ''cper'', ''corrected percentile'', ''student'', ''calibrated'')']);
end

function hint = otherToolsName(name)
% What a name from R's boot, scipy's bootstrap or MATLAB's bootci is called
% here, or how bootconf does what it asks.
switch name
  case {'conf', 'confidence_level', 'level'}
    hint = ': bootconf''s ''alpha'' is 1 minus the confidence level (''alpha'', 0.05 for 95%)';
  case {'r', 'n_resamples'}
    hint = ': bootconf''s ''nboot'' is the number of resamples';
  case 'method'
    hint = ': bootconf''s ''type'' names the interval (''bca'', ''per'', ''basic'', ''norm'', ''bc'', ''stud'', ''cal'')';
  case 'random_state'
    hint = ': bootconf''s ''seed'' (boot''s SEED) makes the resamples reproducible';
  case {'options', 'useparallel', 'parallel', 'ncpus'}
    hint = ': bootconf''s ''workers'', N runs STAT on N worker processes (MATLAB''s UseParallel, R''s ncpus)';
  case 'weights'
    hint = [': weighted resamples come from boot''s WEIGHTS, boot(X, NBOOT, false, SEED, WEIGHTS); ' ...
            'give STAT of them with ''bootstat'''];
  case 'batch'
    hint = ': bootconf calls a vectorized STAT on blocks of bounded memory by itself';
  otherwise
    hint = '';
end
end

function groups = labelGroups(labels, n, name)
% The row numbers of each group of LABELS (strata or clusters: one label per
% observation), in the order of the sorted labels.
id = ['bad' upper(name(1)) name(2:end)];
if ~(isnumeric(labels) || islogical(labels) || iscellstr(labels)) || ~isvector(labels)
  bootconfError(id, '''%s'' must be a vector of numbers or logicals, or a cell array of strings', name);
end
if numel(labels) ~= n
  bootconfError(id, '''%s'' must hold one label for each of the %d observations (it holds %d)', name, n, numel(labels));
end
if isnumeric(labels) && any(isnan(labels(:)))
  bootconfError(id, '''%s'' must not contain NaN', name);
end
[~, ~, g] = unique(labels(:));
groups = cell(max(g), 1);
for k = 1:max(g)
  groups{k} = find(g == k);
end
end

function value = oneOf(value, name, choices)
if ~ischar(value) || ~any(strcmpi(value, choices))
  bootconfError('badOption', 'unknown ''%s'': use %s', name, strjoin(strcat('''', choices, ''''), ', '));
end
value = lower(value);
end

function seed = seedValue(value)
% boot's SEED, from a value of any real numeric class. boot takes the whole
% part as an unsigned 32-bit number, so fractions, negative values and
% values above 2^32 - 1 would give the resamples of another SEED: they are
% refused. 0 is taken, with a warning: the C library seeds 0 as 1.
seed = [];
if isempty(value)
  return;
end
if ~isnumeric(value) || ~isreal(value) || ~isscalar(value) || ~isfinite(value)
  bootconfError('badSeed', '''seed'' must be a finite real scalar (boot''s SEED)');
end
seed = double(value);
if seed ~= fix(seed) || seed < 0 || seed > 4294967295
  fold = min(max(fix(seed), 0), 4294967295);
  bootconfError('badSeed', ['''seed'' must be a whole number from 0 to 4294967295: boot would take %.17g as %d, ' ...
                   'the resamples of ''seed'' %d'], seed, fold, fold);
end
if seed == 0
  warning('bootconf:seedZero', ['bootconf: ''seed'' 0 gives the resamples of ''seed'' 1 on Linux and Windows ' ...
                                '(the C library seeds 0 as 1): use seeds from 1 up for resamples of their own']);
end
end

function value = resampleCount(value, name, other)
if ~isnumeric(value) || ~isreal(value) || ~isscalar(value) || ~isfinite(value) || value ~= fix(value) || value < 2
  bootconfError('badCount', '''%s'' must be a whole number of at least 2%s', name, other);
end
value = double(value);
end

function B1 = stepOne(opt)
% Andrews and Buchinsky's step one: B1 = 10000 z_tau^2 omega / PDB^2
% (z_tau = Phi^-1(1 - tau/2)), omega the variance of the end per resample
% over its squared distance from the estimate, for a normal bootstrap
% distribution: at the level q = 1 - alpha/2 (1 - alpha one-sided),
% z = Phi^-1(q), q (1 - q) / (phi(z)^2 z^2) for an order statistic of the
% values or of studentized ones; for 'bca' and 'bc' with z0 = a = 0 the
% level moves with z0's share P = 1/2 too, g = dq'/dP = 2 phi(z) / phi(0),
% (g^2 / 4 + q (1 - q) - g (1 - q)) / (phi(z)^2 z^2); for 'norm' the mean
% and the standard deviation, (1 + z^2 / 2) / z^2. The band and 'cal' take
% the percentile's. The largest over the levels.
level = opt.alpha;
if ~strcmp(opt.alternative, 'two-sided')
  level = 2 * level;
end
q = 1 - level / 2;
z = normalQuantile(q);
phi = normalDensity(z);
switch opt.type
  case {'bca', 'bc'}
    g = 2 * phi / normalDensity(0);
    v = g .^ 2 / 4 + q .* (1 - q) - g .* (1 - q);
  case 'norm'
    v = phi .^ 2 .* (1 + z .^ 2 / 2);
  otherwise
    v = q .* (1 - q);
end
omega = max(v ./ (phi .^ 2 .* z .^ 2));
B1 = max(2, ceil(10000 * normalQuantile(1 - opt.precision(2) / 2) ^ 2 * omega / opt.precision(1) ^ 2));
end

% ---- The nested values and the convergence lines ------------------------------

function u = innerRank(T, estimate)
% Where each component's estimate falls among each resample's inner values
% (T inner x NBOOT x k): the share below it, values equal to it counting
% one half (NaN values left out); k x NBOOT.
e = reshape(estimate, 1, 1, numel(estimate));
kept = sum(~isnan(T), 1);
u = (sum(bsxfun(@lt, T, e), 1) + sum(bsxfun(@eq, T, e), 1) / 2) ./ kept;
u = permute(u, [3 2 1]);
end

function [v, err] = columnStd(T)
% The standard deviation (N - 1) of each column of T (inner x NBOOT x k),
% as std gives it, k x NBOOT; the squares are taken of the deviations
% divided by a power of two near their largest in the column: the same
% bits where std does not over- or underflow, and no overflow or underflow
% where it does. err: the variance of each as an estimate from its inner
% values, v^2 (kurtosis - (m - 3) / (m - 1)) / (4 m), m = inner.
[inner, nboot, k] = size(T);
T = reshape(T, inner, nboot * k);
d = bsxfun(@minus, T, sum(T, 1) / inner);
s = binaryScale(d);
d = bsxfun(@rdivide, d, s);
v = sqrt(sum(d .^ 2, 1) / (inner - 1)) .* s;
if nargout > 1
  m2 = sum(d .^ 2, 1) / inner;
  err = v .^ 2 .* max(0, sum(d .^ 4, 1) / inner ./ m2 .^ 2 - (inner - 3) / (inner - 1)) / (4 * inner);
  err(m2 == 0) = 0;
  err = reshape(err, nboot, k)';
end
v = reshape(v, nboot, k)';
end

function warnConvergence(counts, nboot, n, loo, nested)
% One warning for quorvane's convergence lines, naming only the samples
% this call computed.
if sum(counts) == 0
  return;
end
if loo
  text = sprintf('%d in the %d resamples, %d in the %d leave-one-out samples and %d in the sample itself', ...
                 counts(2), nboot, counts(3), n, counts(1));
else
  text = sprintf('%d in the %d resamples and %d in the sample itself', counts(2), nboot, counts(1));
end
if nested
  text = sprintf('%s, and %d in the nested resamples', text, counts(4));
end
warning('bootconf:noConvergence', ...
        'bootconf: quorvane did not converge within 25 iterations for %d slices: %s (see help quorvane)', ...
        sum(counts), text);
end

%!demo
%! x = exp (randn (40, 1));
%! [ci, t, info] = bootconf (x, [], "seed", 1);
%! printf ("smoothed median %.4f, 95%% BCa interval [%.4f, %.4f], se %.4f\n", ...
%!         info.estimate, ci, info.se);
%! ci_per = bootconf (x, [], "type", "per", "bootstat", t)'

%!shared A, var_plugin
%! ## Efron and Tibshirani (1993), table 14.1: spatial test data A.
%! A = [48 36 20 29 42 42 20 42 22 41 45 14 6 0 33 28 34 4 32 24 47 41 24 26 30 41]';
%! var_plugin = @(y) sum ((y - mean (y)) .^ 2) / size (y, 1);

%!test
%! ## Efron and Tibshirani (1993), table 14.2: the plug-in variance, 90%.
%! [ci, t, info] = bootconf (A, var_plugin, "alpha", 0.1, "nboot", 4000, "seed", 1);
%! assert (round (info.a * 1000) / 1000, 0.061);
%! assert (info.estimate, 171.5, 0.05);
%! assert (abs (ci ./ [115.8; 259.6] - 1) < 0.03);
%! ci_per = bootconf (A, var_plugin, "alpha", 0.1, "type", "per", "bootstat", t);
%! assert (abs (ci_per ./ [100.8; 233.9] - 1) < 0.05);

%!test
%! ## A vectorized STAT gives the same as one call per resample.
%! [ci1, t1] = bootconf (A, var_plugin, "nboot", 300, "seed", 5);
%! [ci2, t2] = bootconf (A, var_plugin, "nboot", 300, "seed", 5, "vectorized", true);
%! assert (t1, t2, 1e-9);
%! assert (ci1, ci2, 1e-9);

%!test
%! ## BOOTSTAT is reproducible from boot, as the help says.
%! x = exp (sin (1:30)');
%! [~, t] = bootconf (x, [], "nboot", 500, "seed", 7);
%! assert (t, quorvane (boot (x, 500, false, 7)));
%! [~, t] = bootconf (x', @median, "nboot", 200, "seed", 8);
%! B = boot (x, 200, false, 8);
%! assert (t, arrayfun (@(b) median (B(:, b)), 1:200));
%! xy = [x, cos(1:30)'];
%! r = @(d) corr (d(:, 1), d(:, 2));
%! [ci, t, info] = bootconf (xy, r, "nboot", 300, "seed", 9);
%! I = boot (30, 300, false, 9);
%! assert (t, arrayfun (@(b) r (xy(I(:, b), :)), 1:300));
%! assert (info.estimate, r (xy));
%! assert (ci(1) < info.estimate && info.estimate < ci(2));
%! ## With strata: the strata in the order of their sorted labels, the
%! ## first drawn with SEED, the others continuing the generator.
%! g = [2 1 2 1 1 2 2 2 1 1 2 2 1 1 2 1 2 2 1 1 2 1 2 1 2 2 1 2 1 1]';
%! warning ("off", "bootconf:extremeOrder", "local");
%! [~, t] = bootconf (x, @(y) y(1) + 10 * y(end), "nboot", 50, "seed", 3, "strata", g);
%! r1 = find (g == 1); r2 = find (g == 2);
%! Y = [x(r1(boot(numel (r1), 50, false, 3))); x(r2(boot(numel (r2), 50, false, [])))];
%! assert (t, Y(1, :) + 10 * Y(end, :));

%!test
%! ## 'bootstat' gives the interval of the resamples it came from.
%! x = exp (cos (1:25)');
%! for type = {"bca", "per", "basic", "norm", "bc"}
%!   [ci, t] = bootconf (x, [], "nboot", 999, "seed", 2, "type", type{1});
%!   assert (bootconf (x, [], "bootstat", t, "type", type{1}), ci);
%! end

%!test
%! ## The order statistic rule, against values worked out by hand: with
%! ## B = 9, level 0.2 is t_(2); level 0.25 is interpolated between t_(2)
%! ## and t_(3) on the normal scale.
%! t = [9 2 7 4 5 6 3 8 1];
%! ci = bootconf ([5 5], @(y) 5, "bootstat", t, "type", "per", "alpha", [0.4 0.5]);
%! assert (ci, [2 2.526861810669756; 8 7.473138189330244], 1e-12);
%! ## basic: 2 t^ - t*(1 - alpha/2), 2 t^ - t*(alpha/2), with t^ = 5.
%! ci = bootconf ([5 5], @(y) 5, "bootstat", t, "type", "basic", "alpha", 0.4);
%! assert (ci, [2; 8]);
%! ## norm: t^ - bias -/+ z se; the mean of t is 5, so no bias.
%! [ci, ~, info] = bootconf ([5 5], @(y) 4, "bootstat", t, "type", "norm", "alpha", 0.05);
%! assert (info.bias, 1);
%! assert (info.se, std (t), 1e-14);
%! assert (ci, 3 + [-1; 1] * 1.9599639845400536 * std (t), 1e-12);
%! ## z0: 3 of the 9 values lie below 4 and one equals it, which counts
%! ## one half: Phi^-1(3.5 / 9) (Python's statistics.NormalDist).
%! assert (info.z0, -0.2822161470625081, 1e-12);
%! ## Without a tie the count is the strict one: 4 of 9 below 4.5.
%! [~, ~, info] = bootconf ([5 5], @(y) 4.5, "bootstat", t, "type", "norm");
%! assert (info.z0, -0.13971029888186212, 1e-12);

%!test
%! ## Monotone transformations: the percentile interval of exp(STAT) is
%! ## exp of the interval at whole (B + 1) q; BCa turns over with the sign
%! ## of the statistic and moves with an affine map.
%! x = exp (sin (3 * (1:40))');
%! [ci, t] = bootconf (x, @mean, "nboot", 1999, "seed", 4, "type", "per", ...
%!                     "alpha", 0.1, "vectorized", true);
%! ci_exp = bootconf (x, @(y) exp (mean (y)), "bootstat", exp (t), "type", "per", "alpha", 0.1);
%! assert (ci_exp, exp (ci), 1e-12);
%! [ci, t] = bootconf (x, @mean, "nboot", 1999, "seed", 4, "vectorized", true);
%! ci_neg = bootconf (x, @(y) -mean (y), "bootstat", -t);
%! assert (ci_neg, -flipud (ci), 1e-10);
%! ci_aff = bootconf (x, @(y) 3 * mean (y) + 7, "bootstat", 3 * t + 7);
%! assert (ci_aff, 3 * ci + 7, 1e-10);

%!test
%! ## Coverage: the 90% BCa interval for the mean of exponential samples
%! ## of 30 covers the true mean 1 about 90% of the time.
%! rand ("state", 42);
%! covered = 0; sets = 300;
%! for k = 1:sets
%!   y = -log (rand (30, 1));
%!   ci = bootconf (y, @mean, "alpha", 0.1, "nboot", 1000, "seed", k, "vectorized", true);
%!   covered += ci(1) <= 1 && 1 <= ci(2);
%! end
%! assert (covered / sets > 0.84 && covered / sets < 0.95);

%!test
%! ## Several levels; one-sided bounds are the two-sided ends at 2 alpha.
%! x = exp (cos (2 * (1:35))');
%! ci = bootconf (x, [], "seed", 6, "alpha", [0.05 0.1 0.2]);
%! assert (size (ci), [2 3]);
%! assert (ci(:, 2), bootconf (x, [], "seed", 6, "alpha", 0.1));
%! assert (all (ci(1, :) < ci(2, :)) && issorted (ci(1, :)) && issorted (fliplr (ci(2, :))));
%! up = bootconf (x, [], "seed", 6, "alternative", "less");
%! low = bootconf (x, [], "seed", 6, "alternative", "greater");
%! assert (up, [-Inf; ci(2, 2)]);
%! assert (low, [ci(1, 2); Inf]);

%!test
%! ## Strata: every resample keeps the strata's sizes, and the acceleration
%! ## of the mean is the stratified one worked out by hand:
%! ## L_ij = (n_i - 1) (x_ij - mean_i) / (n - 1).
%! g = [1 1 1 2 2 2 2 2 3 3 3 3]';
%! x = [0.3 1.9 0.7 2.2 5.1 3.3 2.8 9.0 0.1 0.4 0.2 1.5]';
%! out = evalc ("[~, t] = bootconf (g, @(y) sum (y == 1) + 10 * sum (y == 2), 'strata', g, 'nboot', 200, 'type', 'per');");
%! assert (all (t == 53));
%! assert (! isempty (strfind (out, "all 200 bootstrap values are equal (53): the interval is that one point")));
%! [ci, ~, info] = bootconf (x, @mean, "strata", g, "vectorized", true, "seed", 1);
%! n = 12; third = 0; second = 0;
%! for k = 1:3
%!   u = x(g == k); m = numel (u);
%!   L = (m - 1) * (u - mean (u)) / (n - 1);
%!   third += sum (L .^ 3) / m ^ 3;
%!   second += sum (L .^ 2) / m ^ 2;
%! end
%! assert (info.a, third / (6 * second ^ 1.5), 1e-12);
%! ## One stratum is no strata.
%! [ci1, ~, info1] = bootconf (x, @mean, "strata", ones (12, 1), "vectorized", true, "seed", 2);
%! [ci2, ~, info2] = bootconf (x, @mean, "vectorized", true, "seed", 2);
%! assert (ci1, ci2);
%! assert (info1.a, info2.a);

%!test
%! ## Studentized: with the textbook standard error, a normal sample's
%! ## interval for the mean comes close to Student's t interval.
%! randn ("state", 3);
%! y = 10 + 2 * randn (60, 1);
%! se = @(v) std (v) / sqrt (numel (v));
%! ci = bootconf (y, @mean, "type", "stud", "stderr", se, "seed", 1, "vectorized", true);
%! tint = mean (y) + [-1; 1] * 2.000995378 * se (y);     % t(0.975, 59)
%! assert (abs (ci - tint) < 0.1 * 2 * se (y));
%! ## The nested bootstrap instead of 'stderr'.
%! ci = bootconf (y, @mean, "type", "stud", "nboot", 300, "nbootstd", 30, "seed", 1, "vectorized", true);
%! assert (abs (ci - tint) < 0.5 * 2 * se (y));

%!function y = counted (x)
%! global bootconf_calls
%! bootconf_calls += 1;
%! y = mean (x);
%!endfunction

%!test
%! ## STAT is called once on X, once per resample and once per left-out
%! ## observation.
%! global bootconf_calls
%! bootconf_calls = 0;
%! bootconf ((1:20)', @counted, "nboot", 100, "seed", 1);
%! assert (bootconf_calls, 1 + 100 + 20);
%! bootconf_calls = 0;
%! bootconf ((1:20)', @counted, "nboot", 100, "seed", 1, "type", "per");
%! assert (bootconf_calls, 1 + 100);
%! clear -global bootconf_calls

%!test
%! ## Degenerate cases: NaN ends and a warning, never an error.
%! out = evalc ("ci = bootconf (3 * ones (10, 1), [], 'nboot', 99);");
%! assert (! isempty (strfind (out, "all 99 bootstrap values are equal (3): the interval is NaN")));
%! warning ("off", "bootconf:degenerate", "local");
%! assert (bootconf (3 * ones (10, 1), [], "type", "per", "nboot", 99), [3; 3]);
%! assert (isnan (bootconf (3 * ones (10, 1), [], "nboot", 99)), [true; true]);
%! warning ("off", "bootconf:nonFinite", "local");
%! assert (isnan (bootconf ([5 5], @(y) 5, "bootstat", [1 NaN NaN])), [true; true]);
%! ## Leave-one-out values all equal: the acceleration is 0/0.
%! assert (isnan (bootconf ([1 2 9 9]', @max, "bootstat", [2 9 9 9 9 9 9 1 2])), [true; true]);

%!test
%! ## STAT(X) not finite: every end NaN and one warning, never an interval
%! ## from the resamples that happened to miss the NaN.
%! x = exp (sin (1:20)'); x(3) = NaN;
%! for type = {"per", "bca", "norm", "basic"}
%!   out = evalc ("[ci, t] = bootconf (x, @mean, 'seed', 1, 'type', type{1});");
%!   assert (ci, NaN (2, 1));
%!   assert (numel (strfind (out, "warning: bootconf")), 1);
%!   assert (! isempty (strfind (out, "STAT(X) is NaN: every end is NaN")));
%!   assert (any (isfinite (t)));
%! end
%! out = evalc ("ci = bootconf ([1 2 Inf]', @mean, 'bootstat', 1:10, 'alternative', 'less');");
%! assert (ci, NaN (2, 1));
%! assert (! isempty (strfind (out, "STAT(X) is Inf")));

%!test
%! ## Infinite bootstrap values are order statistics: an end that falls on
%! ## one is infinite, and they count in z0. Only NaN values are left out.
%! [ci, t] = bootconf ([1 2 3 Inf 5 6]', [], "seed", 1, "type", "per");
%! assert (ci(2), Inf);
%! assert (ci(1), bootconf ([1 2 3 Inf 5 6]', [], "bootstat", t, "type", "per")(1));
%! ## By hand, B = 10: level 0.9 lies between t_(9) = 9 and t_(10) = Inf;
%! ## level 0.1 between t_(1) and t_(2) on the normal scale.
%! t = [Inf 1:9];
%! ci = bootconf ([5 5], @(y) 5, "bootstat", t, "type", "per", "alpha", 0.2);
%! assert (ci, [1.1256706674527805; Inf], 1e-12);
%! assert (bootconf ([5 5], @(y) 5, "bootstat", t, "type", "basic", "alpha", 0.2), [-Inf; 10 - 1.1256706674527805], 1e-12);
%! [~, ~, info] = bootconf ([5 5], @(y) 4.5, "bootstat", t, "type", "bc");
%! assert (info.z0, -0.2533471031357997, 1e-12);   # Phi^-1(4/10): Inf lies above
%! out = evalc ("ci = bootconf ([5 5], @(y) 5, 'bootstat', [t, NaN], 'type', 'per', 'alpha', 0.2);");
%! assert (ci, [1.1256706674527805; Inf], 1e-12);
%! assert (! isempty (strfind (out, "1 of the 11 bootstrap values are NaN and are left out")));
%! ## 'norm' needs their mean and variance.
%! out = evalc ("[ci, ~, info] = bootconf ([5 5], @(y) 5, 'bootstat', t, 'type', 'norm');");
%! assert (ci, NaN (2, 1));
%! assert (info.bias, Inf);
%! assert (! isempty (strfind (out, "1 bootstrap values are infinite")));
%! ## Too few values for the levels asked: the extreme order statistics.
%! out = evalc ("ci = bootconf ([5 5], @(y) 5, 'bootstat', 1:9, 'type', 'per', 'alpha', 0.01);");
%! assert (ci, [1; 9]);
%! assert (! isempty (strfind (out, "extreme order statistics were used as endpoints (9 bootstrap values)")));
%! ## Between -Inf and Inf there is no value.
%! warning ("off", "bootconf:extremeOrder", "local");
%! ci = bootconf ([5 5], @(y) 5, "bootstat", [-Inf Inf], "type", "per", "alpha", 0.5);
%! assert (ci, [-Inf; Inf]);

%!test
%! ## Studentized: the standard errors in INFO, each from 'stderr' on the
%! ## resample boot gives; a standard error of 0 on X gives NaN.
%! x = exp (cos (1:25)');
%! se = @(v) std (v) / sqrt (numel (v));
%! [ci, t, info] = bootconf (x, @mean, "type", "stud", "stderr", se, "nboot", 200, "seed", 4);
%! Y = boot (x, 200, false, 4);
%! assert (info.bootstderr, arrayfun (@(b) se (Y(:, b)), 1:200));
%! assert (info.stderr, se (x));
%! assert (ci, mean (x) - se (x) * flipud (bootconf ([0 0], @(y) 0, "bootstat", (t - mean (x)) ./ info.bootstderr, "type", "per")));
%! [~, ~, info] = bootconf (x, @mean, "type", "stud", "nboot", 20, "nbootstd", 10, "seed", 4);
%! assert (size (info.bootstderr), [1 20]);
%! assert (isscalar (info.stderr) && info.stderr > 0);
%! [~, ~, info] = bootconf (x, @mean, "nboot", 20, "seed", 4);
%! assert (isempty (info.stderr) && isempty (info.bootstderr));
%! out = evalc ("ci = bootconf (x, @mean, 'type', 'stud', 'stderr', @(v) (numel (v) < 30) * 0, 'nboot', 20);");
%! assert (ci, NaN (2, 1));
%! assert (! isempty (strfind (out, "the standard error of STAT on X is 0: the interval is NaN")));
%! out = evalc ("ci = bootconf (x, @mean, 'type', 'stud', 'stderr', @(v) Inf, 'nboot', 20);");
%! assert (ci, NaN (2, 1));

%!error <bootconf: 'stderr' gave a negative standard error \(-1\) for resample 1> bootconf (1:9, @mean, "type", "stud", "stderr", @(v) -1, "nboot", 20)
%!error <bootconf: 'stderr' gave a negative standard error \(-1\) for the sample X> bootconf (1:9, @mean, "type", "stud", "stderr", @(v) -1 + 2 * (numel (v) == 9 && ! issorted (v)), "nboot", 20)
%!error <bootconf: 'stderr' must give one real scalar for each sample: it gave a double of size 1x2 for resample 1> bootconf (1:9, @mean, "type", "stud", "stderr", @(v) [1 2], "nboot", 20)
%!error <bootconf: 'stderr' failed on resample 1: oops> bootconf (1:9, @mean, "type", "stud", "stderr", @(v) error ("oops"), "nboot", 20)

%!function y = failsBelow (v, n)
%! printf ("STAT saw %d values\n", numel (v));
%! if (numel (v) < n)
%!   error ("mine:short", "too short: %d", numel (v));
%! endif
%! y = mean (v);
%!endfunction

%!test
%! ## Errors from STAT say which samples it was given and keep STAT's own
%! ## message and identifier; what STAT printed before failing is shown.
%! x = exp (sin (1:20)');
%! try
%!   out = evalc ("bootconf (x, @(v) failsBelow (v, 20), 'nboot', 30, 'seed', 1);");
%! catch err
%! end
%! assert (err.identifier, "bootconf:statFailed");
%! assert (err.message, "bootconf: STAT failed on the leave-one-out sample without observation 1 (19 rows): too short: 19 (mine:short)");
%! out = evalc ("try, bootconf (x, @(v) failsBelow (v, 20), 'nboot', 30, 'seed', 1); catch, end");
%! assert (numel (strfind (out, "STAT saw 20 values")), 31);
%! assert (! isempty (strfind (out, "STAT saw 19 values")));
%! ## Vectorized: the block of leave-one-out samples.
%! err = [];
%! try
%!   evalc ("bootconf (x, @(Y) mean (Y) + 0 * failsBelow (Y(:, 1), 20), 'nboot', 30, 'vectorized', true);");
%! catch err
%! end
%! assert (err.message, ["bootconf: STAT failed on the leave-one-out samples without observations 1 to 20 ", ...
%!                       "(one vectorized call on a 19 x 20 matrix: column j without observation j): too short: 19 (mine:short)"]);
%! ## The first resample whose first value exceeds 2.5, as boot draws them.
%! Y = boot (x, 40, false, 3);
%! b = find (Y(1, :) > 2.5, 1);
%! err = [];
%! try
%!   bootconf (x, @(v) sqrt (2.5 - v(1)), "nboot", 40, "seed", 3, "type", "per");
%! catch err
%! end
%! assert (err.message, sprintf ("bootconf: STAT must give real numeric values: it gave a complex double of size 1x1 for resample %d", b));
%! ## A matrix X: resample b of its rows.
%! err = [];
%! try
%!   bootconf ([x, x], @(d) error ("no"), "nboot", 20);
%! catch err
%! end
%! assert (err.message, "bootconf: STAT failed on the sample X: no");

%!function y = sizesSeen (Y)
%! global bootconf_sizes
%! bootconf_sizes(end + 1, :) = size (Y);
%! y = sum (Y .^ 2, 1);
%!endfunction

%!test
%! ## A vectorized STAT gets blocks of at most 2^21 values: here the 1500 x
%! ## 1500 resamples in two blocks and the 1499 x 1500 leave-one-out
%! ## samples in two (columns 1 to 1399, 1400 to 1500), with the values of
%! ## one call per sample.
%! global bootconf_sizes
%! bootconf_sizes = zeros (0, 2);
%! x = exp (sin (1:1500)');
%! [~, t, info] = bootconf (x, @sizesSeen, "vectorized", true, "nboot", 1500, "seed", 1);
%! assert (t, sum (boot (x, 1500, false, 1) .^ 2, 1));
%! assert (all (prod (bootconf_sizes, 2) <= 2 ^ 21));
%! assert (bootconf_sizes, [1500 1; 1500 1398; 1500 102; 1499 1399; 1499 101]);
%! for i = [1 2 700 1398 1399 1400 1401 1499 1500]
%!   assert (info.jackknife(i), sum (x([1:i-1, i+1:end]) .^ 2));
%! end
%! clear -global bootconf_sizes

%!test
%! ## The default statistic's leave-one-out values are quorvane of the
%! ## samples without each observation.
%! x = exp (sin (1:30)');
%! [~, ~, info] = bootconf (x, [], "nboot", 20, "seed", 1);
%! for i = [1 17 30]
%!   assert (info.jackknife(i), quorvane (x([1:i-1, i+1:end])));
%! end

%!test
%! ## BCa levels past the pole of the adjustment (1 - a (z0 + z) <= 0):
%! ## that level's ends are NaN, with a warning. Here a = 0.1616 (the mean
%! ## of 49 zeros and a one) and z0 = Phi^-1(0.99999) = 4.265; the upper
%! ## end at alpha = 0.01 has 1 - a (z0 + 2.576) < 0. A lower bound needs
%! ## only the lower level, which is defined.
%! x = [zeros(49, 1); 1];
%! t = [zeros(1, 99999), 1];
%! out = evalc ("ci = bootconf (x, @mean, 'bootstat', t, 'alpha', [0.01 0.5]);");
%! assert (isnan (ci(:, 1)) && all (isfinite (ci(:, 2))));
%! assert (! isempty (strfind (out, "the BCa levels are not defined at alpha = 0.01")));
%! out = evalc ("ci = bootconf (x, @mean, 'bootstat', t, 'alpha', 0.01, 'alternative', 'greater');");
%! assert (ci, [1; Inf]);
%! assert (isempty (strfind (out, "not defined")));

%!test
%! ## Ties count one half in z0: the median's BCa interval of n = 15
%! ## exponential values, 90%, misses on either side about equally often
%! ## (counting only values below, the upper end misses about 15% of the
%! ## time and the lower 2%).
%! rand ("state", 7);
%! sets = 300; lowMiss = 0; highMiss = 0;
%! warning ("off", "bootconf:extremeOrder", "local");
%! for k = 1:sets
%!   y = -log (rand (15, 1));
%!   ci = bootconf (y, @median, "alpha", 0.1, "nboot", 1000, "seed", k, "vectorized", true);
%!   lowMiss += ci(1) > log (2);
%!   highMiss += ci(2) < log (2);
%! end
%! assert (lowMiss / sets < 0.11 && highMiss / sets < 0.11);

%!test
%! ## The names other tools use for the same intervals.
%! x = exp (cos (1:25)');
%! [~, t] = bootconf (x, @mean, "nboot", 999, "seed", 2, "vectorized", true);
%! names = {"percentile", "per"; "PERC", "per"; "normal", "norm"; "cper", "bc"; ...
%!          "Corrected Percentile", "bc"; "BCa", "bca"};
%! for k = 1:rows (names)
%!   assert (bootconf (x, @mean, "bootstat", t, "type", names{k, 1}), ...
%!           bootconf (x, @mean, "bootstat", t, "type", names{k, 2}));
%! end
%! [~, ~, info] = bootconf (x, @mean, "type", "student", "stderr", @std, "nboot", 20);
%! assert (info.type, "stud");
%! ## 'seed', [] is no SEED, also with 'bootstat'.
%! assert (bootconf (x, @mean, "bootstat", t, "seed", []), bootconf (x, @mean, "bootstat", t));

%!test
%! ## 'alpha' above 0.5: the interval asked for, with a warning that says
%! ## which one it is.
%! x = exp (cos (1:25)');
%! [~, t] = bootconf (x, @mean, "nboot", 999, "seed", 2, "vectorized", true);
%! out = evalc ("ci = bootconf (x, @mean, 'bootstat', t, 'alpha', 0.95, 'type', 'per');");
%! assert (! isempty (strfind (out, "'alpha' 0.95 gives a 5% interval: 'alpha' is 1 minus the confidence level, so a 95% interval is 'alpha', 0.05")));
%! assert (ci(2) - ci(1) < 0.1 * diff (bootconf (x, @mean, "bootstat", t, "type", "per")));

%!function u = innerRanksByHand (x, stat, nboot, inner, seed, strata)
%! ## u_b as the help writes it: one boot call per resample, in resample
%! ## order, the generator going on; ties with the estimate count one half.
%! n = rows (x);
%! estimate = stat (x);
%! if (isempty (strata))
%!   I = boot (n, nboot, false, seed);
%! else
%!   r1 = find (strata == 1); r2 = find (strata == 2);
%!   I = [r1(boot(numel (r1), nboot, false, seed)); r2(boot(numel (r2), nboot, false, []))];
%! endif
%! u = zeros (1, nboot);
%! for b = 1:nboot
%!   y = x(I(:, b), :);
%!   if (isempty (strata))
%!     J = boot (n, inner, false, []);
%!   else
%!     m = numel (r1);
%!     J = [boot(m, inner, false, []); m + boot(n - m, inner, false, [])];
%!   endif
%!   tz = zeros (1, inner);
%!   for j = 1:inner
%!     tz(j) = stat (y(J(:, j), :));
%!   endfor
%!   u(b) = (sum (tz < estimate) + sum (tz == estimate) / 2) / inner;
%! endfor
%!endfunction

%!function v = orderStatAt (t, q)
%! ## t*(q) through the percentile interval, whose rule is tested by hand
%! ## above; the extreme levels take the extreme values.
%! if (q <= 0 || q >= 1)
%!   v = ifelse_extreme (t, q);
%! elseif (q < 0.5)
%!   v = bootconf ([0 1], @(y) 0, "bootstat", t, "type", "per", "alpha", 2 * q)(1);
%! else
%!   v = bootconf ([0 1], @(y) 0, "bootstat", t, "type", "per", "alpha", 2 * (1 - q))(2);
%! endif
%!endfunction

%!function v = ifelse_extreme (t, q)
%! if (q <= 0)
%!   v = min (t);
%! else
%!   v = max (t);
%! endif
%!endfunction

%!test
%! ## 'cal': the calibrated levels are the order statistics of the u_b
%! ## (worked out here with plain boot calls) at alpha/2 and 1 - alpha/2,
%! ## and the ends the resamples' order statistics at those levels; the
%! ## same for a vectorized STAT, with strata, and for a matrix X.
%! warning ("off", "bootconf:extremeOrder", "local");
%! x = exp (sin (1:25)');
%! u = innerRanksByHand (x, @mean, 150, 40, 3, []);
%! for vectorized = [false true]
%!   [ci, t, info] = bootconf (x, @mean, "type", "cal", "nboot", 150, "nbootcal", 40, ...
%!                             "seed", 3, "vectorized", vectorized, "alpha", 0.1);
%!   levels = bootconf ([0 1], @(v) 0, "bootstat", u, "type", "per", "alpha", 0.1);
%!   assert (info.calibrated, levels);
%!   assert (ci, [orderStatAt(t, levels(1)); orderStatAt(t, levels(2))], 1e-12);
%! end
%! g = [1 2 1 2 2 1 1 2 1 2 1 2 2 2 1 1 2 1 2 1 1 2 2 1 2]';
%! [~, ~, info] = bootconf (x, @mean, "type", "cal", "nboot", 60, "nbootcal", 20, ...
%!                          "seed", 5, "strata", g, "vectorized", true);
%! assert (info.calibrated, bootconf ([0 1], @(v) 0, "bootstat", ...
%!         innerRanksByHand (x, @mean, 60, 20, 5, g), "type", "per"));
%! xy = [x, cos(1:25)'];
%! r = @(d) sum (d(:, 1) .* d(:, 2)) / sum (d(:, 1));
%! [~, ~, info] = bootconf (xy, r, "type", "cal", "nboot", 40, "nbootcal", 15, "seed", 6);
%! assert (info.calibrated, bootconf ([0 1], @(v) 0, "bootstat", ...
%!         innerRanksByHand (xy, r, 40, 15, 6, []), "type", "per"));

%!test
%! ## 'cal' is invariant under a monotone map of the statistic: the same
%! ## levels, and the ends move with an affine map.
%! x = exp (cos (1:30)');
%! [ci, ~, info] = bootconf (x, @mean, "type", "cal", "nboot", 300, "nbootcal", 50, "seed", 8, "vectorized", true);
%! [ci_exp, ~, info_exp] = bootconf (x, @(Y) exp (mean (Y)), "type", "cal", "nboot", 300, "nbootcal", 50, "seed", 8, "vectorized", true);
%! assert (info_exp.calibrated, info.calibrated);
%! assert (log (ci_exp), ci, 1e-3);
%! ci_aff = bootconf (x, @(Y) 3 * mean (Y) - 2, "type", "cal", "nboot", 300, "nbootcal", 50, "seed", 8, "vectorized", true);
%! assert (ci_aff, 3 * ci - 2, 1e-12);
%! ## Inner values all equal (a statistic constant on most resamples):
%! ## still levels in [0, 1] and ends in order.
%! warning ("off", "bootconf:extremeOrder", "local");
%! [ci, ~, info] = bootconf ([zeros(19, 1); 1], @(Y) max (Y), "type", "cal", "nboot", 100, ...
%!                           "nbootcal", 20, "seed", 1, "vectorized", true);
%! assert (all (info.calibrated(:) >= 0 & info.calibrated(:) <= 1) && ci(1) <= ci(2));
%! assert (bootconf (5 * ones (8, 1), @mean, "type", "cal", "nboot", 20, "nbootcal", 10, "seed", 1), [5; 5]);

%!test
%! ## The nested bootstrap of 'stud', vectorized in blocks: the standard
%! ## errors of a plain loop of boot calls, bit for bit (inner resamples of
%! ## each resample in order, then of X).
%! x = exp (sin (2 * (1:30))');
%! [~, ~, info] = bootconf (x, @mean, "type", "stud", "nboot", 120, "nbootstd", 25, "seed", 2, "vectorized", true);
%! Y = boot (x, 120, false, 2);
%! se = zeros (1, 120);
%! for b = 1:120
%!   se(b) = std (mean (boot (Y(:, b), 25, false, [])));
%! end
%! assert (info.bootstderr, se);
%! assert (info.stderr, std (mean (boot (x, 25, false, []))));
%! [~, ~, info2] = bootconf (x, @mean, "type", "stud", "nboot", 120, "nbootstd", 25, "seed", 2);
%! assert (info2.bootstderr, se);
%! ## Errors in the nested calls name the resample.
%! err = [];
%! try
%!   bootconf (x, @(Y) mean (Y) + 1i * (size (Y, 2) > 200), "type", "cal", "nboot", 30, "nbootcal", 20, "vectorized", true);
%! catch err
%! end
%! assert (err.message, "bootconf: a vectorized STAT must give 1 x 600 real values for an n x 600 input: it gave a complex double of size 1x600 for the nested resamples of resamples 1 to 30 (one vectorized call on a 30 x 600 matrix)");

%!test
%! ## A small coverage check CI can afford: the 90% calibrated interval of
%! ## the smoothed median of 15 normal values (true value 0).
%! randn ("state", 11);
%! sets = 100; covered = 0;
%! warning ("off", "bootconf:extremeOrder", "local");
%! for k = 1:sets
%!   ci = bootconf (randn (15, 1), [], "type", "cal", "alpha", 0.1, "nboot", 200, "nbootcal", 50, "seed", k);
%!   covered += ci(1) <= 0 && 0 <= ci(2);
%! end
%! assert (covered / sets >= 0.8 && covered / sets <= 0.98);

%!error <bootconf: type 'cal' resamples every resample again and cannot use 'bootstat'> bootconf (1:5, @mean, "bootstat", 1:10, "type", "cal")
%!error <bootconf: 'nbootcal' is used only with type 'cal'> bootconf (1:5, @mean, "nbootcal", 20)
%!error <bootconf: 'nbootcal' must be a whole number of at least 2> bootconf (1:5, @mean, "type", "cal", "nbootcal", 1)

%!test
%! ## P-values by test inversion: for every type and alternative, p < alpha
%! ## exactly when the interval at alpha leaves THETA0 out, on a grid of
%! ## THETA0 (inside, beyond and at the estimate) and alpha.
%! warning ("off", "bootconf:extremeOrder", "local");
%! warning ("off", "bootconf:largeAlpha", "local");
%! x = exp (sin (1:30)');
%! rand ("state", 3);
%! thetas = [0.9 + 0.9 * rand(1, 12), 0.5, 3, mean(x)];
%! alphas = 0.01:0.01:0.99;
%! [~, t] = bootconf (x, @mean, "nboot", 400, "seed", 1, "vectorized", true);
%! se = @(v) std (v) / sqrt (numel (v));
%! calls = {{"per"}, {"basic"}, {"norm"}, {"bc"}, {"bca"}, {"stud", "stderr", se}, ...
%!          {"cal", "nbootcal", 30}};
%! for c = 1:numel (calls)
%!   for alt = {"two-sided", "less", "greater"}
%!     a = alphas(strcmp (alt{1}, "two-sided") | alphas < 0.5);
%!     if (any (strcmp (calls{c}{1}, {"stud", "cal"})))
%!       args = {"nboot", 400, "seed", 1, "vectorized", true};
%!     else
%!       args = {"bootstat", t};
%!     end
%!     args = [args, {"type"}, calls{c}, {"alternative", alt{1}}];
%!     ci = bootconf (x, @mean, args{:}, "alpha", a);
%!     [~, ~, info] = bootconf (x, @mean, args{:}, "null", thetas);
%!     for i = 1:numel (thetas)
%!       out = ci(1, :) > thetas(i) | ci(2, :) < thetas(i);
%!       assert (isequal (out, info.p(i) < a), "%s %s theta %g", calls{c}{1}, alt{1}, thetas(i));
%!     end
%!   end
%! end

%!test
%! ## The same where THETA0 sits on bootstrap values, among ties: integer
%! ## data, the median and the mean, THETA0 on every distinct bootstrap
%! ## value (and, for 'basic' and 'stud', on every reflected one), alpha on
%! ## the ratios k/100, which such p-values reach exactly. B + 1 = 200 and
%! ## 400 share factors with 2 nbootcal = 40 and 50, so calibrated levels
%! ## fall on ratios k/(B+1) too. Before, 'cal' gave p = 0.151 where the
%! ## interval kept THETA0 up to alpha 0.165, and 'basic' p = 0.36 where
%! ## its interval at 0.25 ended on 1.9000000000000004 > THETA0 = 1.9.
%! warning ("off", "bootconf:extremeOrder", "local");
%! warning ("off", "bootconf:largeAlpha", "local");
%! warning ("off", "bootconf:degenerate", "local");
%! rand ("state", 8);
%! y = floor (-log (rand (30, 1)) * 4);
%! alphas = (1:99) / 100;
%! se = @(v) std (v) / sqrt (numel (v));
%! for setup = {[199 20], [399 25]}
%!   calls = {{@median, "per"}, {@median, "basic"}, {@median, "bc"}, {@median, "bca"}, ...
%!            {@median, "cal", "nbootcal", setup{1}(2)}, {@mean, "stud", "stderr", se}, ...
%!            {@mean, "basic"}, {@mean, "bca"}};
%!   for c = calls
%!     args = {"nboot", setup{1}(1), "seed", 11, "vectorized", true, "type", c{1}{2:end}};
%!     [~, t, info] = bootconf (y, c{1}{1}, args{:});
%!     thetas = unique (t);
%!     if (strcmp (c{1}{2}, "basic"))
%!       thetas = [thetas, 2 * info.estimate - thetas];
%!     elseif (strcmp (c{1}{2}, "stud"))
%!       z = unique ((t - info.estimate) ./ info.bootstderr);
%!       thetas = [thetas, info.estimate - info.stderr * z];
%!     end
%!     for alt = {"two-sided", "less", "greater"}
%!       a = alphas(strcmp (alt{1}, "two-sided") | alphas < 0.5);
%!       ci = bootconf (y, c{1}{1}, args{:}, "alternative", alt{1}, "alpha", a);
%!       [~, ~, info] = bootconf (y, c{1}{1}, args{:}, "alternative", alt{1}, "null", thetas);
%!       for i = 1:numel (thetas)
%!         out = ci(1, :) > thetas(i) | ci(2, :) < thetas(i);
%!         assert (isequal (out, info.p(i) < a), "%s %s B %d theta %.17g p %.17g", ...
%!                 c{1}{2}, alt{1}, setup{1}(1), thetas(i), info.p(i));
%!       end
%!     end
%!   end
%! end

%!test
%! ## P-values worked out by hand. Percentile, B = 9 values 1..9: THETA0 = 5
%! ## is the median (p = 1); THETA0 = 2 is t_(2), level 2/10, so the
%! ## two-sided p is 0.4 and the one-sided ones 0.8 and 0.2.
%! t = 1:9;
%! [~, ~, info] = bootconf ([5 5], @(y) 5, "bootstat", t, "type", "per", "null", [5 2]);
%! assert (info.p, [1 0.4], 1e-12);
%! [~, ~, info] = bootconf ([5 5], @(y) 5, "bootstat", t, "type", "per", "null", 2, "alternative", "less");
%! assert (info.p, 0.8, 1e-12);
%! [~, ~, info] = bootconf ([5 5], @(y) 5, "bootstat", t, "type", "per", "null", 2, "alternative", "greater");
%! assert (info.p, 0.2, 1e-12);
%! ## Normal: 2 (1 - Phi(|THETA0 - (t^ - bias)| / se)).
%! [~, ~, info] = bootconf ([5 5], @(y) 4, "bootstat", t, "type", "norm", "null", 7);
%! assert (info.p, erfc ((7 - 3) / std (t) / sqrt (2)), 1e-12);
%! ## THETA0 beyond every bootstrap value: p = 0, with a warning that the
%! ## resamples bound it.
%! out = evalc ("[~, ~, info] = bootconf ([5 5], @(y) 5, 'bootstat', t, 'type', 'per', 'null', 12);");
%! assert (info.p, 0);
%! assert (! isempty (strfind (out, "a p-value below 0.2, where the interval's ends are extreme order statistics")));
%! [~, ~, info] = bootconf ([5 5], @(y) 5, "bootstat", t, "type", "per");
%! assert (isempty (info.p));

%!test
%! ## Every type follows a scaling of the data, from 1e-300 to 1e300: the
%! ## interval, BOOTSTAT and INFO scale with the data (a, z0, the levels
%! ## and p do not move). A power of two scales every operation exactly,
%! ## so there the results are the scaled ones bit for bit; a power of ten
%! ## within rounding. Before, BCa (L.^3), 'norm' and 'stud' (squares of
%! ## deviations) over- or underflowed from about 1e100 and 1e-110.
%! x = exp (2 * sin ((1:25)'));
%! theta0 = [0.8 1.9];
%! scaled = {"estimate", "bias", "se", "jackknife", "stderr", "bootstderr"};
%! same = {"z0", "a", "calibrated", "p"};
%! for type = {"per", "basic", "norm", "bc", "bca", "stud", "cal"}
%!   opts = {"type", type{1}, "nboot", 199, "seed", 3, "alpha", [0.05 0.3]};
%!   if (strcmp (type{1}, "stud"))
%!     opts(end+1:end+2) = {"nbootstd", 20};
%!   elseif (strcmp (type{1}, "cal"))
%!     opts(end+1:end+2) = {"nbootcal", 20};
%!   endif
%!   for stat = {@mean, []}
%!     [c1, t1, i1] = bootconf (x, stat{1}, opts{:}, "vectorized", true, "null", theta0);
%!     assert (all (isfinite (c1(:))));
%!     for c = [2^-990, 2^-500, 2^-200, 2^200, 2^500, 2^990, 10.^(-300:100:300)]
%!       exact = log2 (c) == round (log2 (c));
%!       [ci, t, info] = bootconf (x * c, stat{1}, opts{:}, "vectorized", true, "null", theta0 * c);
%!       if (exact)
%!         assert (ci, c1 * c);
%!         assert (t, t1 * c);
%!         for f = scaled
%!           assert (info.(f{1}), i1.(f{1}) * c);
%!         endfor
%!         for f = same
%!           assert (info.(f{1}), i1.(f{1}));
%!         endfor
%!       else
%!         ## The smoothed median within its tolerance, the mean within
%!         ## rounding; p may move where THETA0 is that close to an end.
%!         tol = 1e-9;
%!         if (isempty (stat{1}))
%!           tol = 1e-3;
%!         endif
%!         assert (ci / c, c1, tol * max (abs (c1(:))));
%!         assert (info.se / c, i1.se, tol * i1.se);
%!         assert (info.a, i1.a, 1e-6);
%!         assert (info.p, i1.p, 1e-2);
%!       endif
%!     endfor
%!   endfor
%! endfor
%!test
%! ## 'seed' of any real numeric class is its value; seeds that boot would
%! ## fold into another are refused, and 0 (seeded as 1) is warned.
%! x = exp (sin ((1:12)'));
%! [~, t] = bootconf (x, @mean, "type", "per", "nboot", 50, "seed", 7, "vectorized", true);
%! for seed = {int32(7), single(7), uint8(7), int64(7)}
%!   [~, u] = bootconf (x, @mean, "type", "per", "nboot", 50, "seed", seed{1}, "vectorized", true);
%!   assert (u, t);
%! end
%! [~, t0] = bootconf (x, @mean, "type", "per", "nboot", 50, "seed", 1, "vectorized", true);
%! lastwarn ("");
%! [~, u] = bootconf (x, @mean, "type", "per", "nboot", 50, "seed", 0, "vectorized", true);
%! [msg, id] = lastwarn ();
%! assert (id, "bootconf:seedZero");
%! assert (msg, "bootconf: 'seed' 0 gives the resamples of 'seed' 1 on Linux and Windows (the C library seeds 0 as 1): use seeds from 1 up for resamples of their own");
%! assert (u, t0);
%!error <bootconf: 'seed' must be a whole number from 0 to 4294967295: boot would take -3 as 0, the resamples of 'seed' 0> bootconf (1:5, @mean, "seed", -3)
%!error <bootconf: 'seed' must be a whole number from 0 to 4294967295: boot would take 4294967296 as 4294967295> bootconf (1:5, @mean, "seed", 2^32)
%!error <bootconf: 'seed' must be a whole number from 0 to 4294967295: boot would take 3.5 as 3> bootconf (1:5, @mean, "seed", 3.5)
%!error <bootconf: 'seed' must be a finite real scalar> bootconf (1:5, @mean, "seed", true)
%!error <bootconf: 'null' must not be empty: give THETA0> bootconf (1:5, @mean, "null", [])
%!error <bootconf: 50000 observations times 'nboot' 50000 is 2500000000 resampled values, more than boot draws in one call \(2147483647\)> bootconf (ones (50000, 1), @mean, "nboot", 50000)
%!error <bootconf: 1100000 observations times 2000 inner resamples is more than boot draws in one call> bootconf (ones (1100000, 1), @mean, "nboot", 100, "type", "cal", "nbootcal", 2000)
%!test
%! ## Degenerate cases warned: 'norm' from too few values, and 'stud' where
%! ## resamples have no spread (n = 2: a resample repeats one value).
%! warning ("off", "bootconf:extremeOrder", "local");
%! lastwarn ("");
%! bootconf ([1.3; 2.9; 0.4; 5.1], @mean, "type", "norm", "nboot", 2, "seed", 1);
%! [msg, id] = lastwarn ();
%! assert (id, "bootconf:fewResamples");
%! assert (strncmp (msg, "bootconf: 2 bootstrap values are too few for alpha = 0.05", 57));
%! lastwarn ("");
%! bootconf ([1.3; 2.9; 0.4; 5.1], @mean, "type", "norm", "nboot", 200, "seed", 1);
%! assert (lastwarn (), "");
%! lastwarn ("");
%! ci = bootconf ([1.3; 2.9], @mean, "type", "stud", "nboot", 200, "seed", 1, "vectorized", true);
%! [msg, id] = lastwarn ();
%! assert (id, "bootconf:smallStderr");
%! assert (! isempty (regexp (msg, "^bootconf: \\d+ of the 200 resamples have a standard error of 0")));
%!error <bootconf: 'null' must be a real value or vector of values \(THETA0\), not NaN> bootconf (1:5, @mean, "null", NaN)

%!error <bootconf: X must hold at least 2 observations \(it holds 1\)> bootconf (3)
%!error <bootconf: X must hold at least 2 observations> bootconf (3, @mean, "bootstat", 1:10)
%!error <bootconf: X comes first: bootconf\(X, STAT, 'nboot', NBOOT, name, value, ...\); MATLAB's bootci\(NBOOT, BOOTFUN, X\) order is not bootconf's> bootconf (2000, @mean, 1:10)
%!error <bootconf: option 'nboot' is given twice> bootconf (1:5, [], "nboot", 10, "NBoot", 20)
%!error <bootconf: unknown option 'conf': bootconf's 'alpha' is 1 minus the confidence level \('alpha', 0.05 for 95%\)> bootconf (1:5, [], "conf", 0.9)
%!error <bootconf: unknown option 'confidence_level': bootconf's 'alpha'> bootconf (1:5, [], "confidence_level", 0.9)
%!error <bootconf: unknown option 'R': bootconf's 'nboot' is the number of resamples> bootconf (1:5, [], "R", 999)
%!error <bootconf: unknown option 'n_resamples': bootconf's 'nboot'> bootconf (1:5, [], "n_resamples", 999)
%!error <bootconf: unknown option 'method': bootconf's 'type' names the interval> bootconf (1:5, [], "method", "BCa")
%!error <bootconf: unknown option 'random_state': bootconf's 'seed'> bootconf (1:5, [], "random_state", 1)
%!error <bootconf: unknown option 'Options': bootconf's 'workers', N runs STAT on N worker processes \(MATLAB's UseParallel, R's ncpus\)> bootconf (1:5, [], "Options", struct ())
%!error <bootconf: unknown option 'ncpus': bootconf's 'workers'> bootconf (1:5, [], "ncpus", 2)
%!error <bootconf: 'workers' must be a whole number of at least 1> bootconf (1:5, [], "workers", 0)
%!error <bootconf: 'workers' must be a whole number of at least 1> bootconf (1:5, [], "workers", 1.5)
%!error <bootconf: 'progress' must be true or false> bootconf (1:5, [], "progress", 2)
%!error <bootconf: unknown option 'Weights': weighted resamples come from boot's WEIGHTS> bootconf (1:5, [], "Weights", ones (5, 1))
%!error <bootconf: STAT must give real numeric values: it gave a complex double of size 1x1 for the sample X> bootconf (1:5, @(y) 1i)

%!test
%! ## quorvane's convergence lines become one warning with the counts: TOL
%! ## 0 makes every slice run to the cap.
%! x = exp (sin ((1:6)'));
%! out = evalc ("ci = bootconf (x, @(v) quorvane (v, [], 0), 'nboot', 20, 'seed', 1, 'vectorized', true);");
%! assert (isempty (strfind (out, "Root finding")));
%! assert (! isempty (regexp (out, "quorvane did not converge within 25 iterations for \\d+ slices: \\d+ in the 20 resamples, \\d+ in the 6 leave-one-out samples and 1 in the sample itself")));
%!test
%! ## Samples of NaN values only are not convergence failures: quorvane's
%! ## line for them is not counted, and the NaN warning names them.
%! warning ("off", "bootconf:degenerate", "local");
%! warning ("off", "bootconf:nonFiniteEstimate", "local");
%! out = evalc ("ci = bootconf (NaN (6, 1), [], 'nboot', 20, 'seed', 1);");
%! assert (isempty (strfind (out, "did not converge")));
%! out = evalc ("ci = bootconf ([1; NaN; NaN; 2], [], 'nboot', 300, 'seed', 1, 'type', 'per');");
%! assert (isempty (strfind (out, "did not converge")));
%! assert (regexp (out, "bootconf: (\\d+) of the 300 bootstrap values are NaN and are left out: \\1 resamples hold only NaN values"));
%! assert (ci, [1; 2]);
%! ## The same NaN values with another statistic that prints the line.
%! out = evalc ("bootconf ([1; NaN; NaN; 2], @(v) quorvane (v, [], 0), 'nboot', 300, 'seed', 1, 'type', 'per', 'vectorized', true);");
%! assert (! isempty (strfind (out, "did not converge")));
%! y = exp (sin (1:15)');
%! out = evalc ("ci = bootconf (y, @(v) quorvane (v, [], 0), 'nboot', 20, 'seed', 1, 'type', 'per');");
%! assert (isempty (strfind (out, "Root finding")));
%! assert (! isempty (strfind (out, "did not converge within 25 iterations")));
%! assert (isempty (strfind (out, "leave-one-out")));   # 'per' computes none

%!function extra = innerOptions (type)
%!  ## A few inner resamples for the nested types, to keep the tests short.
%!  extra = {};
%!  if (strcmp (type, "stud"))
%!    extra = {"nbootstd", 10};
%!  elseif (strcmp (type, "cal"))
%!    extra = {"nbootcal", 10};
%!  end
%!endfunction

%!test
%! ## A STAT of several values: component j of a call is, bit for bit, the
%! ## call with a STAT that gives component j alone (the same SEED, the
%! ## same resamples), for every type, vector X vectorized and not, a
%! ## matrix X, strata, two levels and one-sided.
%! warning ("off", "bootconf:extremeOrder", "local");
%! warning ("off", "bootconf:smallStderr", "local");
%! x = exp (sin ((1:24)') * 1.7);
%! xy = [x, cos((1:24)') + x / 3];
%! g = [ones(10, 1); 2 * ones(14, 1)];
%! both = @(y) [mean(y); std(y)];
%! one = {@mean, @std};
%! rows = @(d) [mean(d(:, 1)); mean(d(:, 2) - d(:, 1))];
%! rowOne = {@(d) mean (d(:, 1)), @(d) mean (d(:, 2) - d(:, 1))};
%! cases = {{x, both, one, {"vectorized", true}}, {x, both, one, {"vectorized", false}}, ...
%!          {xy, rows, rowOne, {}}, {x, both, one, {"vectorized", true, "strata", g}}};
%! for type = {"per", "basic", "norm", "bc", "bca", "stud", "cal"}
%!   extra = innerOptions (type{1});
%!   for c = 1:numel (cases)
%!     [X, stat, singles, more] = deal (cases{c}{:});
%!     for alt = {"two-sided", "less"}
%!       args = [{"type", type{1}, "nboot", 60, "seed", 5, "alpha", [0.1 0.3], ...
%!                "alternative", alt{1}, "null", 1.1}, extra, more];
%!       [ci, t, info] = bootconf (X, stat, args{:});
%!       assert (size (ci), [2 2 2]);
%!       assert (size (t), [2 60]);
%!       for j = 1:2
%!         [cj, tj, ij] = bootconf (X, singles{j}, args{:});
%!         assert (t(j, :), tj);
%!         assert (squeeze (ci(:, j, :)), cj, 1e-12 * max (abs (cj(isfinite (cj)))));
%!         for f = {"estimate", "bias", "se", "z0", "a", "p"}
%!           assert (info.(f{1})(j), ij.(f{1}), 1e-12 * max (1, abs (ij.(f{1}))));
%!         end
%!         if (strcmp (type{1}, "bca"))
%!           assert (info.jackknife(:, j), ij.jackknife);
%!         elseif (strcmp (type{1}, "stud"))
%!           assert (info.bootstderr(j, :), ij.bootstderr);
%!           assert (info.stderr(j), ij.stderr);
%!         elseif (strcmp (type{1}, "cal"))
%!           assert (squeeze (info.calibrated(:, j, :)), ij.calibrated);
%!         end
%!       end
%!     end
%!   end
%! end

%!test
%! ## The shapes: CI 2 x m for m values in a row or column, 2 x SHAPE for an
%! ## array, with a trailing dimension for several levels; INFO's values in
%! ## STAT's shape; BOOTSTAT a row per component; 'bootstat' takes k x B.
%! x = exp (sin ((1:20)'));
%! [ci, t, info] = bootconf (x, @(y) [mean(y), median(y), max(y)], "type", "per", "nboot", 99, "seed", 1);
%! assert (size (ci), [2 3]);
%! assert (size (t), [3 99]);
%! assert (size (info.estimate), [1 3]);
%! ci = bootconf (x, @(y) [mean(y); median(y); max(y)], "type", "per", "nboot", 99, "seed", 1, ...
%!                "alpha", [0.05 0.1]);
%! assert (size (ci), [2 3 2]);
%! [ci, ~, info] = bootconf (x, @(y) [mean(y), max(y); min(y), std(y)], "type", "per", "nboot", 99, "seed", 1);
%! assert (size (ci), [2 2 2]);
%! assert (size (info.se), [2 2]);
%! assert (info.estimate, [mean(x), max(x); min(x), std(x)]);
%! ## From a given bootstrap distribution: the same interval.
%! [ci1, t] = bootconf (x, @(y) [mean(y); std(y)], "type", "per", "nboot", 99, "seed", 2, "vectorized", true);
%! ci2 = bootconf (x, @(y) [mean(y); std(y)], "type", "per", "bootstat", t);
%! assert (ci2, ci1);
%! ## THETA0 for every component, or one per component.
%! [~, ~, info] = bootconf (x, @(y) [mean(y); std(y)], "type", "per", "bootstat", t, "null", [1.2 0.5]);
%! [~, ~, i1] = bootconf (x, @mean, "type", "per", "bootstat", t(1, :), "null", 1.2);
%! [~, ~, i2] = bootconf (x, @std, "type", "per", "bootstat", t(2, :), "null", 0.5);
%! assert (info.p, [i1.p; i2.p]);
%! [~, ~, info] = bootconf (x, @(y) [mean(y); std(y)], "type", "per", "bootstat", t, "null", 0.5);
%! assert (size (info.p), [2 1]);
%!error <bootconf: 'bootstat' must have a row for each of the 2 values STAT gives, a column per resample \(it is 1 x 10\)> bootconf (1:5, @(y) [mean(y) std(y)], "bootstat", 1:10)
%!error <bootconf: 'null' must give one THETA0 for every component, or one for each of the 2 values STAT gives \(it gives 3\)> bootconf (1:5, @(y) [mean(y) std(y)], "null", [1 2 3])
%!error <bootconf: 'stderr' must give 2 real values for each sample, one per component of STAT: it gave a double of size 1x1 for resample 1> bootconf (1:9, @(y) [mean(y) std(y)], "type", "stud", "stderr", @(v) 1, "nboot", 20)

%!test
%! ## A degenerate component gets NaN and a warning that names it; the other
%! ## component is untouched.
%! x = exp (sin ((1:20)'));
%! warning ("off", "bootconf:extremeOrder", "local");
%! lastwarn ("");
%! [ci, ~, info] = bootconf (x, @(y) [mean(y); 7], "nboot", 99, "seed", 3, "vectorized", false);
%! [msg, id] = lastwarn ();
%! assert (id, "bootconf:degenerate");
%! assert (strncmp (msg, "bootconf: component 2: all 99 bootstrap values are equal (7)", 60));
%! assert (all (isnan (ci(:, 2))));
%! assert (ci(:, 1), bootconf (x, @mean, "nboot", 99, "seed", 3));

%!test
%! ## The simultaneous band (sup-t): t^_j -/+ c se_j with c the order
%! ## statistic of max_j |t*_j - t^_j| / se_j at 1 - alpha, worked out here
%! ## from BOOTSTAT; one-sided with the signed distance; the joint p-value
%! ## is the smallest alpha at which the band leaves some THETA0 out.
%! x = exp (sin ((1:30)'));
%! stat = @(y) [mean(y); median(y); std(y)];
%! [ci, t, info] = bootconf (x, stat, "simultaneous", true, "nboot", 999, "seed", 4, "vectorized", true);
%! est = stat (x);
%! se = std (t, 0, 2);
%! M = sort (max (abs (t - est) ./ se, [], 1));
%! c = M(950);                             # (999 + 1) * 0.95 = 950
%! assert (info.critical, c, 1e-12);
%! assert (ci, [est - c * se, est + c * se]', 1e-12);
%! assert (info.type, "sup-t");
%! ## Wider than each component's own symmetric interval, which the band
%! ## contains; one-sided: the upper bounds from max_j (t^_j - t*_j) / se_j.
%! assert (all (ci(1, :)' < est) && all (ci(2, :)' > est));
%! ub = bootconf (x, stat, "simultaneous", true, "nboot", 999, "seed", 4, "vectorized", true, "alternative", "less");
%! Mless = sort (max ((est - t) ./ se, [], 1));
%! assert (ub(2, :), (est + Mless(950) * se)', 1e-12);   # its own 95% point
%! assert (all (ub(1, :) == -Inf));
%! ## p < alpha exactly when the band at alpha leaves THETA0 out.
%! theta = est' + [0.3 -0.2 0.1] .* se';
%! [~, ~, info] = bootconf (x, stat, "simultaneous", true, "bootstat", t, "null", theta);
%! for a = 0.01:0.01:0.99
%!   band = bootconf (x, stat, "simultaneous", true, "bootstat", t, "alpha", a);
%!   out = any (band(1, :) > theta | band(2, :) < theta);
%!   assert (out, info.p < a);
%! end
%!error <bootconf: 'simultaneous' gives the sup-t band, which has no 'type': leave 'type' out> bootconf (1:5, @(y) [mean(y) std(y)], "simultaneous", true, "type", "per")

%!test
%! ## The band covers all components together where the components' own
%! ## intervals do not: 10 independent means of n = 100 normal values,
%! ## 150 data sets. Per-component 95% percentile intervals cover all ten
%! ## together about 0.95^10 = 0.6 of the time, the band about 0.93
%! ## (bench/band_coverage.m: the full study, docs/coverage.md).
%! warning ("off", "bootconf:extremeOrder", "local");
%! randn ("state", 7);
%! stat = @(Y) mean (Y);
%! each = 0;
%! band = 0;
%! for s = 1:150
%!   X = randn (100, 10);
%!   [ci, t] = bootconf (X, @(d) mean (d), "type", "per", "nboot", 300, "seed", s);
%!   each = each + all (ci(1, :) <= 0 & ci(2, :) >= 0);
%!   ci = bootconf (X, @(d) mean (d), "simultaneous", true, "bootstat", t);
%!   band = band + all (ci(1, :) <= 0 & ci(2, :) >= 0);
%! end
%! assert (each / 150 < 0.75);
%! assert (band / 150 > 0.86);

%!error <bootconf: X is missing: CI = bootconf\(X\), bootconf\(X, STAT\) or bootconf\(X, STAT, name, value, ...\)> bootconf ()
%!test
%! ## bootconf's own errors come from bootconf itself (MATLAB heads them
%! ## "Error using bootconf"); STAT's keep its message and identifier.
%! try
%!   bootconf ([]);
%! catch err
%! end
%! assert (err.stack(1).name, "bootconf");
%!test
%! ## Clusters: every resample is made of whole clusters, their rows
%! ## together and in order; each cluster is drawn exactly NBOOT times in
%! ## all (balanced at the cluster level), within its stratum; the draws
%! ## are boot's of the cluster numbers (sorted labels), strata after
%! ## each other, SEED first.
%! lab = [1 1 1 2 2 3 3 3 3 4 5 5]';
%! strata = [1 1 1 1 1 2 2 2 2 2 2 2]';
%! sizes = accumarray (lab, 1);
%! members = accumarray (lab, (1:12)', [], @(r) {sort(r)});
%! d = [lab, (1:12)'];
%! counts = @(d) [accumarray(d(:, 1), 1, [5 1]); rows(d)];
%! [~, t] = bootconf (d, counts, "cluster", lab, "strata", strata, "nboot", 40, "seed", 9, "type", "per");
%! assert (sum (t(1:5, :), 2), 40 * sizes);
%! assert (all (all (mod (t(1:5, :), sizes) == 0)));
%! assert (t(1, :) / 3 + t(2, :) / 2, 2 * ones (1, 40));     # two clusters of stratum 1
%! C = [boot(2, 40, false, 9); 2 + boot(3, 40, false, [])];
%! rowsOf = @(b) vertcat (members{C(:, b)});
%! for b = 1:40
%!   assert (t(6, b), numel (rowsOf (b)));
%! end
%! ## The rows themselves, through a STAT that gives them (NaN-padded).
%! warning ("off", "bootconf:degenerate", "local");
%! warning ("off", "bootconf:nonFinite", "local");
%! warning ("off", "bootconf:nonFiniteEstimate", "local");
%! [~, r] = bootconf (d, @(d) [d(:, 2); NaN(20 - rows (d), 1)], "cluster", lab, "strata", strata, ...
%!                    "nboot", 40, "seed", 9, "type", "per");
%! for b = 1:40
%!   assert (r(! isnan (r(:, b)), b), rowsOf (b));
%! end

%!test
%! ## The cluster jackknife: BCa leaves out one cluster at a time; for the
%! ## mean with clusters of one size, a = sum((c - mean(c)).^3) /
%! ## (6 sum((c - mean(c)).^2)^1.5) over the cluster means c.
%! x = exp (sin ((1:60)'));
%! lab = repelem (1:6, 10)';
%! [~, ~, info] = bootconf (x, @mean, "cluster", lab, "seed", 1, "vectorized", true, "nboot", 200);
%! c = accumarray (lab, x) / 10;
%! L = c - mean (c);
%! assert (info.a, sum (L .^ 3) / (6 * sum (L .^ 2) ^ 1.5), 1e-12);
%! assert (size (info.jackknife), [6 1]);
%! ## Not vectorized, and clusters of several sizes, the same way.
%! [~, t1, i1] = bootconf (x, @mean, "cluster", lab, "seed", 1, "nboot", 200);
%! [~, t2] = bootconf (x, @mean, "cluster", lab, "seed", 1, "nboot", 200, "vectorized", true);
%! assert (t1, t2, 1e-14);
%! assert (i1.a, info.a, 1e-12);
%!test
%! ## Clusters with 'cal': the inner resamples of resample b are resamples
%! ## of its clusters, J = boot(G, nbootcal, false, []) in resample order
%! ## with the generator going on, as this plain recipe repeats; 'stud'
%! ## draws them the same way.
%! x = exp (sin ((1:40)'));
%! lab = repelem ((1:8)', 5);
%! members = accumarray (lab, (1:40)', [], @(r) {sort(r)});
%! [~, t, info] = bootconf (x, @mean, "cluster", lab, "type", "cal", "nboot", 30, "nbootcal", 12, ...
%!                          "seed", 6, "vectorized", true);
%! C = boot (8, 30, false, 6);
%! u = zeros (1, 30);
%! for b = 1:30
%!   J = boot (8, 12, false, []);
%!   inner = arrayfun (@(j) mean (x(vertcat (members{C(J(:, j), b)}))), 1:12);
%!   u(b) = (sum (inner < mean (x)) + sum (inner == mean (x)) / 2) / 12;
%!   assert (t(b), mean (x(vertcat (members{C(:, b)}))), 1e-14);
%! end
%! ## With 30 resamples the 2.5% and 97.5% levels are the extreme order
%! ## statistics of the u_b.
%! q = sort (u);
%! assert (info.calibrated, [q(1); q(end)]);
%! [~, ~, i2] = bootconf (x, @mean, "cluster", lab, "type", "cal", "nboot", 30, "nbootcal", 12, "seed", 6);
%! assert (i2.calibrated, info.calibrated, 1e-12);
%! ## 'stderr' gets each resample's rows, and each sample apart.
%! se = @(v) std (v) / sqrt (numel (v));
%! [~, ~, i4] = bootconf (x, @mean, "cluster", lab, "type", "stud", "stderr", se, "nboot", 30, "seed", 6);
%! assert (i4.bootstderr, arrayfun (@(b) se (x(vertcat (members{C(:, b)}))), 1:30));
%! se2 = @(a, b) sqrt (var (a) / numel (a) + var (b) / numel (b));
%! split = @(d) se2 (d(d(:, 2) == 1, 1), d(d(:, 2) == 2, 1));
%! g = [ones(15, 1); 2 * ones(25, 1)];
%! [c5, ~, i5] = bootconf ({x(1:15), x(16:40)}, @(a, b) mean (b) - mean (a), "type", "stud", "stderr", se2, ...
%!                         "nboot", 30, "seed", 6);
%! [c6, ~, i6] = bootconf ([x, g], @(d) mean (d(d(:, 2) == 2, 1)) - mean (d(d(:, 2) == 1, 1)), ...
%!                         "type", "stud", "stderr", split, "strata", g, "nboot", 30, "seed", 6);
%! assert (i5.bootstderr, i6.bootstderr);
%! assert (c5, c6);
%! [ci, ~, i3] = bootconf (x, @mean, "cluster", lab, "type", "stud", "nboot", 30, "nbootstd", 12, ...
%!                         "seed", 6, "vectorized", true);
%! C = boot (8, 30, false, 6);
%! for b = 1:30
%!   J = boot (8, 12, false, []);
%!   inner = arrayfun (@(j) mean (x(vertcat (members{C(J(:, j), b)}))), 1:12);
%!   assert (i3.bootstderr(b), std (inner), 1e-12);
%! end
%!error <bootconf: 'cluster' must give at least 2 clusters \(it gives 1\)> bootconf (1:5, @mean, "cluster", ones (5, 1))
%!error <bootconf: 'cluster' must hold one label for each of the 5 observations \(it holds 4\)> bootconf (1:5, @mean, "cluster", [1 1 2 2])
%!error <bootconf: 'cluster' must not contain NaN> bootconf (1:5, @mean, "cluster", [1 1 2 NaN 2])
%!error <bootconf: cluster 2 \(in the order of the sorted labels\) lies in 2 strata: a cluster must lie in one> bootconf (1:6, @mean, "cluster", [1 1 2 2 3 3], "strata", [1 1 1 2 2 2])

%!test
%! ## Several independent samples: the same resamples and intervals as
%! ## stacking them with one stratum per sample and a STAT that splits the
%! ## stacked rows, for every type (the leave-one-out samples leave out one
%! ## observation of one sample).
%! warning ("off", "bootconf:extremeOrder", "local");
%! warning ("off", "bootconf:smallStderr", "local");
%! x1 = exp (sin ((1:12)'));
%! x2 = exp (cos ((1:17)') * 1.3);
%! lab = [ones(12, 1); 2 * ones(17, 1)];
%! stacked = [[x1; x2], lab];
%! diff = @(a, b) [mean(b) - mean(a); median(b) - median(a)];
%! split = @(d) diff (d(d(:, 2) == 1, 1), d(d(:, 2) == 2, 1));
%! for type = {"per", "basic", "norm", "bc", "bca", "stud", "cal"}
%!   extra = innerOptions (type{1});
%!   common = [{"type", type{1}, "nboot", 80, "seed", 4, "null", 0.2}, extra];
%!   [c1, t1, i1] = bootconf ({x1, x2}, diff, common{:});
%!   [c2, t2, i2] = bootconf (stacked, split, common{:}, "strata", lab);
%!   assert (t1, t2);
%!   assert (c1, c2);
%!   assert (i1.p, i2.p);
%!   assert (i1.a, i2.a);
%! end
%! ## A vectorized STAT gets n_i x m matrices, one per sample.
%! vdiff = @(a, b) [mean(b) - mean(a); median(b) - median(a)];
%! [c3, t3] = bootconf ({x1, x2}, vdiff, "nboot", 80, "seed", 4, "vectorized", true);
%! [c4, t4] = bootconf ({x1, x2}, vdiff, "nboot", 80, "seed", 4);
%! assert (t3, t4, 1e-14);
%! assert (c3, c4, 1e-12);
%!error <bootconf: a cell X must hold 2 or more samples> bootconf ({1:5}, @(a) mean (a))
%!error <bootconf: sample 2 of X must hold at least 2 observations \(it holds 1\)> bootconf ({1:5, 3}, @(a, b) mean (a))
%!error <bootconf: several samples need a STAT of them all, STAT\(x1, x2, ...\)> bootconf ({1:5, 1:4})
%!error <bootconf: with several samples \(a cell X\) each sample is a stratum: give no 'strata'> bootconf ({1:5, 1:4}, @(a, b) mean (a), "strata", 1:9)
%!error <bootconf: X must not be empty> bootconf ([])
%!error <bootconf: X must be a real, full numeric vector or matrix> bootconf ([1 2 3] * 1i)
%!error <bootconf: STAT must be a function handle> bootconf (1:5, "mean")
%!error <bootconf: the smoothed median, the default STAT, needs a vector X> bootconf (ones (4, 2))
%!error <bootconf: options must come in name-value pairs> bootconf (1:5, [], "nboot")
%!error <bootconf: unknown option 'nbot'> bootconf (1:5, [], "nbot", 10)
%!error <bootconf: unknown 'type': use 'bca', 'per', 'basic', 'norm', 'bc', 'stud', 'cal'> bootconf (1:5, [], "type", "bcx")
%!error <bootconf: unknown 'alternative'> bootconf (1:5, [], "alternative", "both")
%!error <bootconf: 'nboot' must be a whole number of at least 2> bootconf (1:5, [], "nboot", 1)
%!error <bootconf: 'nboot' must be a whole number of at least 2> bootconf (1:5, [], "nboot", 10.5)
%!error <bootconf: 'alpha' must lie between 0 and 1, both excluded> bootconf (1:5, [], "alpha", 0)
%!error <bootconf: 'alpha' must lie between 0 and 1, both excluded> bootconf (1:5, [], "alpha", [0.1 1])
%!error <bootconf: 'seed' must be a finite real scalar> bootconf (1:5, [], "seed", NaN)
%!error <bootconf: 'strata' must hold one label for each of the 5 observations \(it holds 4\)> bootconf (1:5, [], "strata", [1 1 2 2])
%!error <bootconf: 'stderr' is used only with type 'stud'> bootconf (1:5, @mean, "stderr", @std)
%!error <bootconf: 'nbootstd' is used only with type 'stud'> bootconf (1:5, @mean, "nbootstd", 20)
%!error <bootconf: 'vectorized' serves a vector X only> bootconf (ones (5, 2), @(d) 1, "vectorized", true)
%!error <bootconf: STAT must give values of one size for every sample \(1x1, as for the sample X\): it gave a double of size 1x2 for resample 1> bootconf (1:5, @(y) (1:1 + (numel (unique (y)) < 5)), "nboot", 20, "seed", 1)
%!error <bootconf: STAT must give real numeric values: it gave a double of size 0x0 for the sample X> bootconf (1:5, @(y) [])
%!error <bootconf: a vectorized STAT must give 1 x 100 real values> bootconf (1:5, @(y) 1, "vectorized", true, "nboot", 100)
%!error <bootconf: a vectorized STAT must give 2 x 100 real values for an n x 100 input \(a column of its 2 values per sample\)> bootconf (1:5, @(y) [mean(y); std(y)](:, 1), "vectorized", true, "nboot", 100)
%!error <bootconf: 'bootstat' is a bootstrap distribution already drawn> bootconf (1:5, [], "bootstat", 1:10, "seed", 1)
%!error <bootconf: type 'stud' needs the standard error of every resample> bootconf (1:5, @mean, "bootstat", 1:10, "type", "stud")

%!shared xs
%! ## A fixed skewed sample: 15 lognormal quantiles.
%! xs = exp (-sqrt (2) * erfcinv (2 * ((1:15)' - 0.5) / 15));

%!test
%! ## INFO.mcse against the spread of the ends over SEEDs: 150 SEEDs, 499
%! ## resamples, 'per' and 'bca' on the same resamples. The mean reported
%! ## error over the spread is near 1 (the full table: bench/mcse_calibration.m);
%! ## an error off by a factor of 2 lands at 0.5 or 2.
%! E = zeros (150, 4);
%! M = E;
%! for seed = 1:150
%!   [c, t, info] = bootconf (xs, @mean, "vectorized", true, "nboot", 499, "seed", seed);
%!   [c2, ~, info2] = bootconf (xs, @mean, "vectorized", true, "bootstat", t, "type", "per");
%!   E(seed, :) = [c', c2'];
%!   M(seed, :) = [info.mcse', info2.mcse'];
%! end
%! ratio = mean (M) ./ std (E);
%! assert (all (ratio > 0.8 & ratio < 1.3), sprintf ("%.3f ", ratio));
%! ## Four times the resamples: about half the error.
%! big = zeros (40, 2);
%! for seed = 1:40
%!   [~, ~, info] = bootconf (xs, @mean, "vectorized", true, "nboot", 1996, "seed", seed);
%!   big(seed, :) = info.mcse';
%! end
%! shrink = mean (big) ./ mean (M(:, 1:2));
%! assert (all (shrink > 0.4 & shrink < 0.6), sprintf ("%.3f ", shrink));

%!test
%! ## By hand: bootstrap values on the quantiles of N(0, 2^2), t_(i) = 2 z_(i/(B+1)).
%! ## 'per' and 'basic': the end's error is that of a normal quantile,
%! ## 2 sqrt(q (1 - q) / B) / phi(z_q). 'bca' with z0 = a = 0 (X symmetric, its
%! ## mean 0 the middle value): z0's share P = 1/2 adds to it,
%! ## g = 2 phi(z_q) / phi(0), error^2 = 4 (g^2/4 + q (1 - q) - g q) / (B phi(z_q)^2).
%! B = 999;
%! t = -2 * sqrt (2) * erfcinv (2 * (1:B) / (B + 1));
%! t = t(randperm (B));
%! q = 0.025;
%! zq = -sqrt (2) * erfcinv (2 * q);
%! phi = exp (-zq ^ 2 / 2) / sqrt (2 * pi);
%! quantile_se = 2 * sqrt (q * (1 - q) / B) / phi;
%! x = (-2:2)';
%! for type = {"per", "basic"}
%!   [~, ~, info] = bootconf (x, @mean, "bootstat", t, "type", type{1});
%!   assert (info.mcse, [quantile_se; quantile_se], 1e-12 * quantile_se);
%! end
%! g = 2 * phi / (1 / sqrt (2 * pi));
%! bca_se = 2 * sqrt ((g ^ 2 / 4 + q * (1 - q) - g * q) / B) / phi;
%! [~, ~, info] = bootconf (x, @mean, "bootstat", t);
%! assert ([info.z0, info.a], [0, 0]);
%! assert (info.mcse, [bca_se; bca_se], 1e-12 * bca_se);
%! ## z0's error is 37% of the end's variance here: leaving it out would
%! ## report 0.80 of the error.
%! assert (quantile_se / bca_se, 0.7955, 1e-4);

%!test
%! ## Shapes: as CI per component and level; 0 at an open end; p's error
%! ## binomial, twice the one side's for a two-sided p.
%! d = [xs, xs .^ 2];
%! stat = @(d) [mean(d); std(d)];
%! [ci, ~, info] = bootconf (d, stat, "nboot", 200, "seed", 1, "alpha", [0.05 0.1], "null", [1 2 3 4]);
%! assert (size (info.mcse), size (ci));
%! assert (size (info.pmcse), size (info.p));
%! assert (all (info.mcse(:) > 0) && all (info.pmcse(:) > 0));
%! [ci, ~, info] = bootconf (xs, @mean, "nboot", 200, "seed", 1, "alternative", "less", "type", "per");
%! assert (info.mcse(1), 0);
%! assert (info.mcse(2) > 0);
%! t = 1:999;
%! for alt = {"two-sided", "greater"}
%!   [~, ~, info] = bootconf (xs, @mean, "bootstat", t(randperm (999)), "type", "per", "null", 100.5, ...
%!                            "alternative", alt{1});
%!   if strcmp (alt{1}, "two-sided")
%!     A = info.p / 2;
%!     assert (info.pmcse, 2 * sqrt (A * (1 - A) / 999), 1e-9);
%!   else
%!     assert (info.pmcse, sqrt (info.p * (1 - info.p) / 999), 1e-9);
%!   end
%! end
%! [band, ~, info] = bootconf (d, stat, "nboot", 200, "seed", 1, "simultaneous", true, "null", [1 2 3 4]);
%! assert (size (info.mcse), size (band));
%! assert (isscalar (info.pmcse) && info.pmcse > 0);
%! for type = {"norm", "bc", "stud", "cal"}
%!   [ci, ~, info] = bootconf (log (xs), @mean, "nboot", 400, "seed", 1, "type", type{1}, "vectorized", true, "null", 0.3);
%!   assert (all (info.mcse > 0 & info.mcse < (ci(2) - ci(1)) / 4), type{1});
%!   assert (info.pmcse > 0 && info.pmcse < 0.2, type{1});
%! end

%!test
%! ## 'nboot', 'auto': step one of Andrews and Buchinsky for the percentile
%! ## interval (10%, 0.05): 714 at 95%, 635 at 90% (and one-sided 95%),
%! ## 1378 at 99%, 2855 at 5%; 'bca' counts z0's error too: 1128.
%! f = @(varargin) bootconf (xs, @mean, "vectorized", true, "nboot", "auto", "seed", 1, varargin{:});
%! steps = @(varargin) getfield (nthargout (3, f, varargin{:}), "nbootsteps")(1);
%! assert (steps ("type", "per"), 714);
%! assert (steps ("type", "per", "alpha", 0.1), 635);
%! assert (steps ("type", "per", "alternative", "less"), 635);
%! assert (steps ("type", "per", "alpha", 0.01), 1378);
%! assert (steps ("type", "per", "precision", 5), 2855);
%! assert (steps ("type", "per", "precision", [10 0.1]), 503);
%! assert (steps (), 1128);
%! assert (steps ("type", "norm"), 293);

%!test
%! ## The auto recipe, which is also how to grow a run: B1 resamples from
%! ## SEED, the other B - B1 drawn by boot with the generator going on;
%! ## 'bootstat' of both blocks gives the interval of the one call.
%! [c, t, info] = bootconf (xs, @mean, "vectorized", true, "type", "per", "nboot", "auto", "seed", 3);
%! B1 = info.nbootsteps(1);
%! B = info.nbootsteps(2);
%! assert (B1, 714);
%! assert (B > B1 && info.nboot == B && numel (t) == B);
%! t1 = mean (boot (xs, B1, false, 3));
%! t2 = mean (boot (xs, B - B1, false, []));
%! assert (t, [t1, t2]);
%! [c2, ~, info2] = bootconf (xs, @mean, "bootstat", [t1, t2], "type", "per");
%! assert (c2, c);
%! assert (info2.mcse, info.mcse);
%! ## Nested types: the inner resamples of the first block come before the
%! ## second block is drawn.
%! [~, t, info] = bootconf (xs, @mean, "vectorized", true, "type", "cal", "nbootcal", 20, "nboot", "auto", "seed", 5);
%! B1 = info.nbootsteps(1);
%! [~, t1] = bootconf (xs, @mean, "vectorized", true, "type", "cal", "nbootcal", 20, "nboot", B1, "seed", 5);
%! rest = [];
%! if info.nboot > B1
%!   rest = mean (boot (xs, info.nboot - B1, false, []));
%! end
%! assert (t, [t1, rest]);

%!test
%! ## The precision met: over 40 SEEDs both ends of the auto interval lie
%! ## within 10% of their distance from the estimate of the ends of 99999
%! ## resamples in most (each end with probability 0.95 asked).
%! cinf = bootconf (xs, @mean, "vectorized", true, "type", "per", "nboot", 99999, "seed", 1);
%! ok = 0;
%! for seed = 1:40
%!   c = bootconf (xs, @mean, "vectorized", true, "type", "per", "nboot", "auto", "seed", 100 + seed);
%!   ok = ok + all (abs (c - cinf) <= 0.1 * abs (cinf - mean (xs)));
%! end
%! assert (ok >= 34, sprintf ("%d of 40", ok));

%!test
%! ## The ceiling: an estimate on the 2.5% point of its own bootstrap
%! ## distribution (0.865 for X, the mean for the resamples) puts the lower
%! ## end next to it, which no number of resamples pins to 10% of that
%! ## distance: 10 times step one, with a warning.
%! stat = @(y) 0.865 * isequal (y, xs) + mean (y) * ~isequal (y, xs);
%! w = warning ("off", "bootconf:autoCeiling");
%! [~, ~, info] = bootconf (xs, stat, "type", "per", "nboot", "auto", "seed", 1);
%! warning (w);
%! assert (info.nbootsteps, [714, 7140]);
%!warning <'nboot' 'auto' would need .* resamples for a precision of 10% with probability 0.95: the interval is from 7140, the ceiling> bootconf (xs, @(y) 0.865 * isequal (y, xs) + mean (y) * ~isequal (y, xs), "type", "per", "nboot", "auto", "seed", 1);
%!error <bootconf: 'precision' is used only with 'nboot', 'auto'> bootconf (1:5, @mean, "precision", 5)
%!error <bootconf: 'precision' must be PDB, a percentage above 0, or \[PDB, TAU\]> bootconf (1:5, @mean, "nboot", "auto", "precision", [5 1])
%!error <bootconf: 'precision' must be PDB> bootconf (1:5, @mean, "nboot", "auto", "precision", 0)
%!error <bootconf: 'nboot' must be a whole number of at least 2, or 'auto'> bootconf (1:5, @mean, "nboot", "many")
%!error <bootconf: 'bootstat' is a bootstrap distribution already drawn> bootconf (1:5, @mean, "nboot", "auto", "bootstat", 1:10)

%!test
%! ## The progress line, on a captured console: shown from the start with
%! ## 'progress', true and erased at the end (with the carriage returns and
%! ## backspaces applied, the line is blank); a short call prints nothing; a call past 2 s shows
%! ## it, unless 'progress', false. quorvane's lines are still counted.
%! x = exp (sin ((1:20)'));
%! shown = @(out) ! isempty (strfind (out, "samples of STAT"));
%! out = evalc ("bootconf (x, @mean, 'nboot', 200, 'type', 'per', 'progress', true);");
%! assert (shown (out));
%! assert (regexp (out, "bootconf: \\d+ of 201 samples of STAT \\(\\d+%\\), \\d+ s left"));
%! screen = blanks (0);
%! at = 0;
%! for c = out
%!   if c == "\b"
%!     at -= 1;
%!   elseif c == "\r"
%!     at = 0;
%!   else
%!     at += 1;
%!     screen(at) = c;
%!   end
%! end
%! assert (at, 0);
%! assert (isempty (strtrim (screen)));
%! assert (isempty (evalc ("bootconf (x, @mean, 'nboot', 200);")));
%! slow = @(y) mean (y) + 0 * numel (evalc ("pause (0.01)"));
%! tic;
%! out = evalc ("bootconf (x, slow, 'nboot', 250, 'type', 'per');");
%! assert (toc > 2);
%! assert (shown (out));
%! assert (isempty (evalc ("bootconf (x, slow, 'nboot', 250, 'type', 'per', 'progress', false);")));
%! out = evalc ("bootconf (x, @(v) quorvane (v, [], 0), 'nboot', 20, 'seed', 1, 'vectorized', true, 'progress', true);");
%! assert (shown (out));
%! assert (isempty (strfind (out, "Root finding")));
%! assert (! isempty (regexp (out, "did not converge within 25 iterations for \\d+ slices: \\d+ in the 20 resamples")));

