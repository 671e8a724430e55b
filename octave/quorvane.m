function varargout = quorvane(varargin)
% QUORVANE  Smoothed median of each column or row of a matrix.
%
%   M = quorvane(X)
%   M = quorvane(X, DIM)
%   M = quorvane(X, DIM, TOL)
%
%   The smoothed median of values x_1 ... x_n is the m that minimises
%   the sum over all pairs i < j of sqrt((x_i - m)^2 + (x_j - m)^2).
%   It lies close to the ordinary median but depends smoothly on the
%   data, so its bootstrap distribution is smooth where the median's is
%   lumpy.
%
%   X    real double matrix. NaN values are ignored; +-Inf are ordinary
%        values. Only the first page of an N-D array is used.
%   DIM  1 (default): one result per column, M is 1 x columns;
%        2: one result per row, M is rows x 1. DIM is truncated toward
%        zero (1.5 means 1). A one-row X always gives one result.
%   TOL  absolute tolerance, finite and >= 0, for every slice. Default:
%        0.0001 * (max - min) of each slice.
%   Empty DIM or TOL means the default; further arguments are ignored.
%
%   Each slice starts from its ordinary median and takes Newton steps
%   inside a shrinking bracket [min, max]. A slice that has not
%   converged after 25 iterations prints
%     warning: Root finding failed to reach tolerance for column K
%   (or row K) and still returns its estimate. The line is console
%   output, not an Octave or MATLAB warning: warning('off', ...) does
%   not silence it and lastwarn does not see it. To keep it off the
%   console and count it, capture it (evalc works in both):
%     out = evalc('m = quorvane(X);');
%     failed = numel(strfind(out, 'Root finding failed'))
%   A slice of NaNs only gives NaN and prints that line too. With TOL = 0
%   (or a TOL far below the slice's spread) most slices never meet the
%   tolerance: they run all 25 iterations and each prints the line.
%   The estimate stops within a few tolerances of the exact
%   minimiser, not within one: over 600 random slices (normal, skewed,
%   heavy-tailed, tied, outlying, tiny values) the worst was 2.9
%   tolerances with the default TOL and 4.8 with TOL = 0.01, and 1 and 3
%   of the 600 lay beyond 2. Ask for a smaller TOL where that matters.
%
%   The result follows the scale of the data: quorvane(c * X) is c times
%   quorvane(X), bit for bit when c is a power of two and within the
%   tolerance otherwise, for data from about 1e-300 to 1e300. (The pair
%   terms hold fourth powers of the spread; a slice whose range lies
%   outside 2^-64 to 2^64 is worked on scaled by a power of two.)
%
%   A slice holding Inf or -Inf has an infinite default tolerance, so it
%   returns its ordinary median; with TOL given it runs all 25 iterations
%   and warns.
%
%   The cost grows with the square of the slice length (every pair of
%   values, in every iteration): twice the values, four times the time.
%   One column of 10 000 log-normal values took 0.23 to 0.25 s in Octave
%   on one core of an AMD EPYC server, of 30 000 values 1.3 to 2.2 s
%   (1.8 to 2.8 s on an Intel Xeon): about 2 ns times the length squared,
%   so 100 000 values take about 20 s and 10^6 values half an hour.
%   In GNU Octave, Ctrl-C stops a running call within a fraction of a
%   second, even inside one long slice, and gives the prompt back; the
%   call returns nothing and the workspace is as it was. In MATLAB it
%   cannot: MATLAB offers a MEX file no supported way to see Ctrl-C, so
%   it waits for the call to end. Try a shorter slice first.
%
%   Refused: X not double, complex or sparse; DIM or TOL not a real
%   double scalar; DIM other than 1 or 2; TOL NaN, Inf or negative;
%   X with 2^31 or more rows, columns or elements in its first page.
%
%   Examples:
%     quorvane([0; 1; 10])        % 2.6057, where median is 1
%     quorvane([1 2; 3 4; 9 5])   % one per column: 3.8084 3.7953
%
%     % Bootstrap standard error and 95% percentile interval of the
%     % smoothed median of a sample x, from 2000 balanced resamples:
%     x = exp(randn(40, 1));
%     B = boot(x, 2000, false, 1);   % one resample per column
%     t = quorvane(B);               % the smoothed median of each
%     se = std(t)
%     ci = bootconf(x, [], 'type', 'per', 'bootstat', t)  % 2.5% and 97.5% points
%
%   Reference: Brown, Hall and Young, "The smoothed median and the
%   bootstrap", Biometrika 88 (2001).
%
%   See also boot, median, demo_bootstrap.

%   (This file holds the help; the compiled module beside it, quorvane.mex*,
%   is what runs. Called where the module is missing, it says so.)
error('quorvane:noModule', ['quorvane: the compiled module for this platform (quorvane.%s) is not on the path: ' ...
                        'add the folder that holds it (the archive for your platform, or the Octave ' ...
                        'package), or build it with build_quorvane'], mexext());
end

%!demo
%! x = [0.2 0.4 0.5 0.9 1.4 2.8 6.1]';
%! printf ("median %.4f, smoothed median %.4f\n", median (x), quorvane (x));
%! X = [x, [1 2 3 4 5 6 100]'];
%! quorvane (X)        % one smoothed median per column
%! quorvane (X', 2)    % the same, row-wise

%!assert (quorvane ([0; 1; 10]), 2.6057, 1e-4)
%!assert (quorvane ([1 2; 3 4; 9 5]), [3.8084 3.7953], 1e-4)
%!test
%! ## The help's bootstrap example: one estimate per resample.
%! x = exp ((1:40)' / 10);
%! B = boot (x, 2000, false, 1);
%! t = quorvane (B);
%! assert (size (t), [1 2000]);
%! ci = bootconf (x, [], "type", "per", "bootstat", t);
%! s = sort (t);
%! ## (2000 + 1) * 0.025 = 50.025 and 2001 * 0.975 = 1950.975: between
%! ## neighbouring order statistics.
%! assert (s(50) <= ci(1) && ci(1) <= s(51) && s(1950) <= ci(2) && ci(2) <= s(1951));
%!assert (size (quorvane (zeros (4, 3))), [1 3])
%!assert (size (quorvane (zeros (4, 3), 2)), [4 1])
%!assert (size (quorvane (zeros (1, 5), 1)), [1 1])
%!assert (size (quorvane ([])), [1 0])
%!assert (quorvane ([1 2 3]), 2)
%!assert (quorvane ([1.7e308; 1.7e308]), 1.7e308)
%!assert (isnan (quorvane (zeros (0, 2))), [true true])
%!test
%! out = evalc ("m = quorvane ([0; 1; 10], [], 0);");
%! assert (m, 2.605, 5e-3);
%! assert (out, "warning: Root finding failed to reach tolerance for column 1 \n");
%!test
%! ## The help's way of counting the convergence lines; a slice of NaNs
%! ## gives NaN and its line; TOL = 0 makes most slices print.
%! out = evalc ("m = quorvane ([1 NaN 3; NaN NaN 4]);");
%! assert (m, [1 NaN 3.5]);
%! assert (numel (strfind (out, "Root finding failed")), 1);
%! assert (out, "warning: Root finding failed to reach tolerance for column 2 \n");
%! X = exp (sin ((1:30)' * (1:20)));
%! out = evalc ("m = quorvane (X, [], 0);");
%! assert (numel (strfind (out, "Root finding failed")) >= 15);
%!test
%! ## The same result at every scale: a power of two scales it bit for bit,
%! ## a power of ten within two tolerances, with no convergence line.
%! randn ("state", 31);
%! x = exp (randn (20, 1));
%! m = quorvane (x);
%! tol = 1e-4 * (max (x) - min (x));
%! for k = -990:30:990
%!   out = evalc ("mk = quorvane (x * 2 ^ k);");
%!   assert (mk, m * 2 ^ k);
%!   assert (out, "");
%! endfor
%! for p = -300:10:300
%!   c = 10 ^ p;
%!   out = evalc ("mc = quorvane ([x, 2 * x] * c);");
%!   assert (abs (mc / c - [m, 2 * m]) <= 2 * [tol, 2 * tol]);
%!   assert (out, "");
%! endfor
%!test
%! out = evalc ("m = quorvane ([1 2 Inf], [], 0.5);");
%! assert (m, Inf);
%! assert (out, "warning: Root finding failed to reach tolerance for row 1 \n");
%!test
%! ## Where the module is missing (only its .m file on the path), quorvane
%! ## and boot say so; beside the module, the module runs.
%! here = pwd ();
%! for f = {{"quorvane", {1}}, {"boot", {3, 2}}}
%!   [name, args] = deal (f{1}{:});
%!   d = tempname ();
%!   mkdir (d);
%!   unwind_protect
%!     copyfile (file_in_loadpath ([name ".m"]), d);
%!     cd (d);
%!     clear (name);
%!     err = "";
%!     try
%!       feval (name, args{:});
%!     catch e
%!       err = e.message;
%!     end_try_catch
%!     assert (err, sprintf (["%s: the compiled module for this platform (%s.%s) is not on the path: ", ...
%!                            "add the folder that holds it (the archive for your platform, or the Octave ", ...
%!                            "package), or build it with build_quorvane"], name, name, mexext ()));
%!   unwind_protect_cleanup
%!     cd (here);
%!     clear (name);
%!     delete (fullfile (d, [name ".m"]));
%!     rmdir (d);
%!   end_unwind_protect
%!   feval (name, args{:});
%! end
%!error <At least one input argument is required.> quorvane ()
%!error <The first input argument \(X\) must be of type double> quorvane (single (1))
%!error <The first input argument \(X\) cannot contain an imaginary part> quorvane (1i)
%!error <The first input argument \(X\) must not be sparse> quorvane (sparse ([1 2; 3 4]))
%!error <The second input argument \(DIM\) must be scalar> quorvane (1, [1 2])
%!error <The second input argument \(DIM\) must be of type double> quorvane (1, int32 (1))
%!error <The second input argument \(DIM\) cannot contain an imaginary part> quorvane (1, 1i)
%!error <The second input argument \(DIM\) must be 1 \(column-wise\) or 2 \(row-wise\)> quorvane ([1 2 3], 3)
%!error <The third input argument \(TOL\) must be scalar> quorvane (1, [], [1 2])
%!error <The third input argument \(TOL\) must be of type double> quorvane (1, [], int8 (1))
%!error <The third input argument \(TOL\) cannot contain an imaginary part> quorvane (1, [], 1i)
%!error <The third input argument \(TOL\) cannot be NaN or Inf> quorvane (1, [], NaN)
%!error <The third input argument \(TOL\) must be a positive value> quorvane (1, [], -0.5)
