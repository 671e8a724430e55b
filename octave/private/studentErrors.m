function [seStar, seHat] = studentErrors(x, Y, opt)
% The standard error of STAT on every resample and on X, from 'stderr'.
nboot = size(Y, 2);
seStar = zeros(1, nboot);
for b = 1:nboot
  seStar(b) = standardError(opt.stderr, resampleOf(x, Y, b), sprintf('resample %d', b));
end
seHat = standardError(opt.stderr, x, 'the sample X');
end

function se = standardError(fun, y, where)
try
  se = fun(y);
catch e
  error('bootconf:stderrFailed', 'bootconf: ''stderr'' failed on %s: %s%s', where, e.message, identifierText(e));
end
if ~(isnumeric(se) || islogical(se)) || ~isscalar(se) || ~isreal(se)
  bootconfError('badStderr', '''stderr'' must give one real scalar for each sample: it gave %s for %s', sizeText(se), where);
end
se = double(se);
if se < 0
  bootconfError('badStderr', '''stderr'' gave a negative standard error (%g) for %s', se, where);
end
end

function y = resampleOf(x, Y, b)
if size(x, 2) == 1
  y = Y(:, b);
else
  y = x(Y(:, b), :);
end
end
