function pool = workerPool(value)
% The worker processes of the running bootconf call ('workers'): empty
% when it runs in this process alone, else n, the STAT as given, the
% samples of a cell X and the servers' connections. workerPool(VALUE)
% makes VALUE the pool and gives back the one before, which the call puts
% back when it ends (a bootconf inside STAT has its own).
persistent current
pool = current;
if nargin > 0
  current = value;
end
end
