function pool = workerPool(action, value)
% The worker processes of the running bootconf call ('workers'): empty
% when it runs in this process alone, else n, the STAT as given and the
% samples of a cell X. 'set' makes VALUE the pool and gives back the one
% before (a bootconf inside STAT sets its own), 'restore' puts that back.
persistent current
switch nargin
  case 0
    pool = current;
  otherwise
    pool = current;
    if strcmp(action, 'set') || strcmp(action, 'restore')
      current = value;
    end
end
end
