function s = sizeText(v)
% 'a CLASS of size RxC' (or 'a complex ...'), for a message about what a
% function gave.
s = sprintf('a %s of size %s', class(v), dimsText(size(v)));
if isnumeric(v) && ~isreal(v)
  s = ['a complex' s(2:end)];
end
end
