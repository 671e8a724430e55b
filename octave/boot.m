function varargout = boot(varargin)
% BOOT  Balanced bootstrap resamples.
%
%   B = boot(N, NBOOT)
%   B = boot(X, NBOOT)
%   B = boot(N or X, NBOOT, LOO, SEED, WEIGHTS)
%
%   B is N x NBOOT, one resample per column: observation numbers 1..N
%   (first argument a whole number N) or values of the vector X. With
%   NBOOT >= 2 every observation occurs exactly NBOOT times in B (or as
%   often as WEIGHTS says): a balanced bootstrap, whose resamples average
%   out to the sample itself. With NBOOT = 1 the single column is drawn
%   with replacement.
%
%   N        whole number, 1 to 2147483647. A one-element first argument
%            is always N.
%   X        vector of 2 or more doubles; values (NaN, Inf included) are
%            copied into B. Of a complex X only the real parts are used.
%   NBOOT    number of resamples, truncated toward zero (2.9 gives 2).
%   LOO      logical scalar, default false: each resample leaves one
%            observation out, observations 1..N in turn for as many full
%            rounds as NBOOT allows, then one drawn at random for each
%            remaining resample. With NBOOT = c * N, resample j is drawn
%            from the sample without observation mod(j - 1, N) + 1, so
%            each leave-one-out sample gets c resamples: what a jackknife
%            of a bootstrap quantity needs when done the direct way, with
%            c as large as the quantity itself needs (c = 1000 or more
%            for a standard error, N times the cost of one bootstrap).
%            For the jackknife-after-bootstrap from one ordinary budget,
%            use Efron's recipe below instead: with c = 50 each
%            leave-one-out standard error rests on 50 resamples and the
%            result is mostly Monte Carlo noise.
%   SEED     double scalar: reseeds the generator (srand) with SEED
%            truncated to an unsigned 32-bit integer. Default: no
%            reseeding. Pass SEED for reproducible work; see below.
%   WEIGHTS  N counts: how often each observation occurs in all of B.
%            Finite, >= 0, truncated toward zero, summing to N * NBOOT.
%            Default: NBOOT each. Not probabilities: to sample with
%            probabilities p, round p * N * NBOOT to counts that sum to
%            N * NBOOT (see the example). Unrounded, p * N * NBOOT fails
%            the sum check as soon as one product lies just below a whole
%            number: 0.3 * 3 * 100000 is 89999.99999999999, which counts
%            89999. With NBOOT = 1 nothing is taken out of the pool, so
%            WEIGHTS are relative frequencies of draws with replacement,
%            not exact counts: boot(3, 1, [], 1, [2 1 0]) gives [2; 2; 1] on
%            Linux and Windows.
%   Empty LOO, SEED or WEIGHTS means the default.
%
%   SEED and reproducibility:
%   - The same SEED and arguments give the same B on the same platform.
%     Linux and Windows give the same B for a SEED; macOS gives its own.
%   - SEED 0 and SEED 1 give the same resamples (on Linux and Windows);
%     a negative SEED gives those of 0, one above 4294967295 those of
%     4294967295; 3.7 is 3.
%   - Without SEED each call continues the generator: the first call of
%     every fresh session gives the same resamples (in Octave not those of
%     SEED 1: something at start-up draws from it). MATLAB's rng and
%     Octave's rand("seed", ...) do not affect boot.
%   - Parallel workers must pass different SEEDs, or they repeat one
%     another's resamples. Blocks that are each balanced, each with its own
%     SEED, make a balanced whole.
%
%   Cost: tens of nanoseconds per element of B, and 8 bytes each:
%   boot(2e4, 1e4) (2e8 elements, 1.6 GB) takes seconds, boot(2e4, 5e4)
%   (8 GB) much longer. In GNU Octave, Ctrl-C stops a running call within
%   a fraction of a second once the draws have begun (Octave's own
%   creation of a huge B cannot be interrupted), and the call returns
%   nothing. In MATLAB it cannot: MATLAB offers a MEX file no supported
%   way to see Ctrl-C, so it waits for the call to end.
%
%   Refused (with a message): fewer than 2 or more than 5 arguments, more
%   than one output, a matrix, empty, sparse or non-double first argument,
%   N not a positive whole number, NBOOT not a positive real double
%   scalar, LOO not a logical scalar, SEED not a finite double scalar,
%   N * NBOOT above 2147483647, WEIGHTS of the wrong class, length or
%   values, or not summing to N * NBOOT.
%
%   Examples:
%     B = boot(5, 4, false, 1)   % 4 balanced resamples of 1..5: each
%                                % number occurs 4 times in B
%
%     % Bootstrap standard error of the smoothed median of x:
%     x = exp(randn(40, 1));
%     se = std(quorvane(boot(x, 2000, false, 1)))
%
%     % Jackknife-after-bootstrap (Efron 1992): how variable that
%     % standard error is, from the same 2000 resamples: for each i, the
%     % standard error over the resamples that do not contain x(i).
%     n = 40;
%     I = boot(n, 2000, false, 2);      % observation numbers
%     t = quorvane(x(I));
%     se_i = zeros(n, 1);
%     for i = 1:n
%       se_i(i) = std(t(~any(I == i, 1)));
%     end
%     se_jack = sqrt((n - 1) / n * sum((se_i - mean(se_i)) .^ 2))
%
%     % WEIGHTS from probabilities p: counts summing to N * NBOOT (the
%     % largest remainders round up).
%     p = [0.5 0.3 0.2]; n = 3; nboot = 1000;
%     w = floor(p * n * nboot);
%     [~, k] = sort(p * n * nboot - w, 'descend');
%     short = n * nboot - sum(w);
%     w(k(1:short)) = w(k(1:short)) + 1;
%     B = boot(n, nboot, false, 3, w);
%
%     % A stratified design: one call per stratum, each balanced on its
%     % own, with its own SEED.
%     g = [1 1 1 1 2 2 2]';              % the stratum of each observation
%     i1 = find(g == 1); i2 = find(g == 2);
%     B = [i1(boot(numel(i1), 1000, false, 4)); ...
%          i2(boot(numel(i2), 1000, false, 5))];   % observation numbers
%
%   Reference: Davison, Hinkley and Schechtman, "Efficient bootstrap
%   simulation", Biometrika 73 (1986); Efron, "Jackknife-after-bootstrap
%   standard errors and influence functions", J. R. Statist. Soc. B 54
%   (1992).
%
%   See also quorvane, demo_bootstrap.

%   (This file holds the help; the compiled module beside it, boot.mex*,
%   is what runs. Called where the module is missing, it says so.)
error('boot:noModule', ['boot: the compiled module for this platform (boot.%s) is not on the path: ' ...
                        'add the folder that holds it (the archive for your platform, or the Octave ' ...
                        'package), or build it with build_quorvane'], mexext());
end

%!demo
%! B = boot (5, 4, false, 1)   % 4 balanced resamples of observations 1..5
%! accumarray (B(:), 1)'       % each observation occurs 4 times
%! x = exp (randn (40, 1));
%! B = boot (x, 2000, false, 1);
%! printf ("bootstrap standard error of the median: %.4f\n", std (median (B)));

%!assert (boot (2, 2, true), [2 1; 2 1])
%!test
%! ## The help's WEIGHTS example: counts from probabilities.
%! p = [0.5 0.3 0.2]; n = 3; nboot = 1000;
%! w = floor (p * n * nboot);
%! [~, k] = sort (p * n * nboot - w, "descend");
%! short = n * nboot - sum (w);
%! w(k(1:short)) = w(k(1:short)) + 1;
%! B = boot (n, nboot, false, 3, w);
%! assert (accumarray (B(:), 1)', [1500 900 600]);
%!test
%! ## The help's stratified example: each stratum balanced on its own.
%! g = [1 1 1 1 2 2 2]';
%! i1 = find (g == 1); i2 = find (g == 2);
%! B = [i1(boot(numel (i1), 1000, false, 4)); i2(boot(numel (i2), 1000, false, 5))];
%! assert (accumarray (B(:), 1)', 1000 * ones (1, 7));
%! assert (all (all (g(B(1:4, :)) == 1)) && all (all (g(B(5:7, :)) == 2)));
%!test
%! ## LOO with NBOOT = c * N: resample j leaves out observation
%! ## mod (j - 1, n) + 1.
%! n = 8; nboot = 5 * n;
%! B = boot (n, nboot, true, 2);
%! out = mod (0:nboot - 1, n) + 1;
%! for j = 1:nboot - 1
%!   assert (! any (B(:, j) == out(j)));
%! end
%!test
%! ## The help's jackknife-after-bootstrap example comes within 25% of the
%! ## brute-force reference: the standard error of each leave-one-out
%! ## sample from 5000 resamples of its own (LOO resamples, c = 5000).
%! randn ("state", 1);
%! x = exp (randn (40, 1));
%! n = 40;
%! I = boot (n, 2000, false, 2);
%! t = quorvane (x(I));
%! se_i = zeros (n, 1);
%! for i = 1:n
%!   se_i(i) = std (t(! any (I == i, 1)));
%! end
%! se_jack = sqrt ((n - 1) / n * sum ((se_i - mean (se_i)) .^ 2));
%! c = 5000;
%! tb = quorvane (boot (x, n * c, true, 3));
%! out = mod (0:n * c - 2, n) + 1;          # the last resample may put its
%! ref = zeros (n, 1);                      # held-out observation back
%! for i = 1:n
%!   ref(i) = std (tb(out == i));
%! end
%! se_ref = sqrt ((n - 1) / n * sum ((ref - mean (ref)) .^ 2));
%! assert (abs (se_jack / se_ref - 1) < 0.25);
%!test
%! ## NBOOT = 1: WEIGHTS are relative frequencies of draws with replacement.
%! if (! ismac ())
%!   assert (boot (3, 1, [], 1, [2 1 0]), [2; 2; 1]);   # the GNU C library's rand
%! end
%! b = boot (3, 1, [], 5, [2 1 0]);
%! assert (all (b == 1 | b == 2));
%! ## Unrounded products fail the sum check: 0.3 * 3 * 100000 counts 89999.
%! assert (fix (0.3 * 3 * 100000), 89999);
%! fail ("boot (3, 100000, false, 1, [0.5 0.3 0.2] * 3 * 100000)", "must sum to N \\* NBOOT");
%!test
%! ## A negative SEED is 0, beyond 2^32 - 1 it saturates; with the GNU C
%! ## library's generator (Linux, and our Windows modules) 0 is 1.
%! if (! ismac ())
%!   assert (isequal (boot (9, 5, false, 0), boot (9, 5, false, 1)));
%! end
%! assert (isequal (boot (9, 5, false, -3), boot (9, 5, false, 0)));
%! assert (isequal (boot (9, 5, false, 1e12), boot (9, 5, false, 4294967295)));
%!assert (boot (1, 4, true), ones (1, 4))
%!assert (size (boot (7, 2.9)), [7 2])
%!assert (size (boot (ones (1, 1, 5), 3)), [5 3])
%!test
%! b = boot (9, 23, true);
%! assert (accumarray (b(:), 1)', 23 * ones (1, 9));
%!test
%! b = boot (4, 3, false, [], [5 0 6.9 1.2]);
%! assert (accumarray (b(:), 1)', [5 0 6 1]);
%!test
%! assert (isequal (boot (12, 30, true, 17), boot (12, 30, true, 17)));
%! assert (isequal (boot (12, 30, true, 3.7), boot (12, 30, true, 3)));
%!test
%! try
%!   boot (5, 3, [], 77);  % reseeds, then works
%!   [a, b] = boot (5, 3, [], 77);
%! catch err
%!   assert (err.message, "boot: Too many output arguments.");
%! end
%! assert (isequal (boot (5, 3, [], 77), boot (5, 3, [], 77)));
%!test
%! b = boot (6, 18, true, 5);
%! % The last resample may put its held-out observation back (the escape,
%! % when only its units are left), so it is not checked.
%! for col = 1:17
%!   assert (! any (b(:, col) == mod (col - 1, 6) + 1));
%! end
%!test
%! b = boot ([2.5 NaN -Inf], 4);
%! assert (sum (isnan (b(:))), 4);
%! assert (sum (b(:) == -Inf), 4);
%!test
%! b = boot (8, 1, false, 3);
%! assert (all (b >= 1 & b <= 8 & b == fix (b)));
%!error <At least two input arguments are required.> boot (5)
%!error <Too many output arguments.> [a, b] = boot (5, 3)
%!error <The first input argument \(N or X\) cannot be empty.> boot ([], 3)
%!error <The second input argument \(NBOOT\) cannot be empty.> boot (5, [])
%!error <The first input argument \(N or X\) cannot be sparse.> boot (sparse ([1 2 3]), 3)
%!error <N \* NBOOT must not exceed 2147483647.> boot (65536, 32768)
%!error <Too many input arguments.> boot (5, 3, [], [], [], [])
%!error <The first input argument \(N\) cannot contain an imaginary part.> boot (5i, 3)
%!error <The first input argument \(N or X\) must be of type double.> boot (int32 (5), 3)
%!error <The value of the first input argument \(N\) must be a positive integer.> boot (2.5, 3)
%!error <The first input argument must be either a scalar \(N\) or vector \(X\).> boot (ones (2, 3), 3)
%!error <The second input argument \(NBOOT\) must be scalar.> boot (5, [1 2])
%!error <The second input argument \(NBOOT\) must be of type double.> boot (5, int8 (2))
%!error <The second input argument \(NBOOT\) cannot contain an imaginary part.> boot (5, 2i)
%!error <The second input argument \(NBOOT\) must be a positive integer.> boot (5, NaN)
%!error <The second input argument \(NBOOT\) cannot be NaN or Inf.> boot (5, Inf)
%!error <The third input argument \(LOO\) must be a logical scalar value.> boot (5, 3, 1)
%!error <The fourth input argument \(SEED\) must be a scalar value.> boot (5, 3, [], [1 2])
%!error <The fourth input argument \(SEED\) must be of type double.> boot (5, 3, [], int8 (1))
%!error <The fourth input argument \(SEED\) cannot be NaN or Inf.> boot (5, 3, [], NaN)
%!error <The fifth input argument \(WEIGHTS\) must be of type double.> boot (3, 2, [], [], int8 ([2 2 2]))
%!error <WEIGHTS must be a vector of length N or be the same length as X.> boot (3, 2, [], [], [NaN -1 2 2])
%!error <The fifth input argument \(WEIGHTS\) cannot contain NaN or Inf.> boot (3, 2, [], [], [NaN -1 2])
%!error <The fifth input argument \(WEIGHTS\) must contain only positive integers.> boot (3, 2, [], [], [-1 NaN 2])
%!error <The elements of WEIGHTS must sum to N \* NBOOT.> boot (3, 2, [], [], [2 2 3])
