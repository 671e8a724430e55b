function s = identifierText(e)
% ' (IDENTIFIER)' of an error, for a message that passes it on; '' when
% it has none.
s = '';
if ~isempty(e.identifier)
  s = sprintf(' (%s)', e.identifier);
end
end
