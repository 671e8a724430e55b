function value = bench_setting(name, default)
% A bench's size from the environment variable NAME (a number or a list of
% them), or DEFAULT when it is not set.
value = str2num(getenv(name)); %#ok<ST2NM>
if isempty(value)
  value = default;
end
end
