function I = resampleRows(groups, nboot, seed)
% Row numbers of NBOOT balanced resamples, stratum after stratum: the
% first stratum with SEED, the others continuing the generator, so that
% one SEED fixes them all.
if numel(groups) == 1
  I = boot(numel(groups{1}), nboot, false, seed);
  return;
end
parts = cell(numel(groups), 1);
for k = 1:numel(groups)
  rows = groups{k};
  J = boot(numel(rows), nboot, false, seed);
  parts{k} = reshape(rows(J), size(J));
  seed = [];
end
I = vertcat(parts{:});
end
