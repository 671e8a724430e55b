function s = dimsText(dims)
% Sizes as MATLAB writes them in messages: '2x3'.
s = strjoin(cellfun(@num2str, num2cell(dims), 'UniformOutput', false), 'x');
end
