function bootconfError(id, varargin)
% An error of bootconf: identifier bootconf:ID, the message headed
% 'bootconf: ' (a format and its values).
error(['bootconf:' id], ['bootconf: ' varargin{1}], varargin{2:end});
end
