function [seStar, seHat] = studentErrors(x, Y, opt, k)
% The standard errors of STAT's k components on every resample (k x
% NBOOT) and, asked for, on X (k x 1), from 'stderr'.
nboot = size(Y, 2);
seStar = zeros(k, nboot);
for b = 1:nboot
  seStar(:, b) = standardError(opt.stderr, resampleOf(x, Y, b, opt.members), sprintf('resample %d', b), k);
end
if nargout > 1
  seHat = standardError(opt.stderr, x, 'the sample X', k);
end
end

function se = standardError(fun, y, where, k)
try
  se = fun(y);
catch e
  error('bootconf:stderrFailed', 'bootconf: ''stderr'' failed on %s: %s%s', where, e.message, identifierText(e));
end
if ~(isnumeric(se) || islogical(se)) || numel(se) ~= k || ~isreal(se)
  if k == 1
    bootconfError('badStderr', '''stderr'' must give one real scalar for each sample: it gave %s for %s', ...
                  sizeText(se), where);
  end
  bootconfError('badStderr', ['''stderr'' must give %d real values for each sample, one per component of STAT: ' ...
                              'it gave %s for %s'], k, sizeText(se), where);
end
se = double(se(:));
if any(se < 0)
  bootconfError('badStderr', '''stderr'' gave a negative standard error (%g) for %s', min(se), where);
end
end

function y = resampleOf(x, Y, b, members)
% Resample b: values of a vector X, rows of a matrix X, or the rows of the
% clusters Y(:, b).
if ~isempty(members)
  y = x(vertcat(members{Y(:, b)}), :);
elseif size(x, 2) == 1
  y = Y(:, b);
else
  y = x(Y(:, b), :);
end
end
