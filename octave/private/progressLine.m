function varargout = progressLine(action, value, total)
% The progress line of a long call: one line, written over in place, of
% the samples STAT has been given, of how many, and the time left; shown
% once the call has run 2 s ('progress', true: from the start; false:
% never) and erased when it ends, also by an error or Ctrl-C (bootconf
% ends it from an onCleanup). Written over from the start of the line.
%   previous = progressLine('start', MODE, K)  MODE [], true or false; K samples
%   progressLine('total', K)                   K more samples to come
%   progressLine('done', K)                  K samples done
%   progressLine('clear')                    erase it before other output
%   progressLine('finish', previous)         erase it, the call is over
persistent s
if isempty(s)
  s = idle();
end
switch action
  case 'start'
    varargout{1} = s;
    inner = s.on;    % a bootconf inside STAT: no line of its own unless asked
    s = idle();
    s.on = true;
    % When to show it: after 2 s, from the start, or never.
    s.after = 2;
    if ~isempty(value) && value
      s.after = 0;
    elseif ~isempty(value) || inner
      s.after = Inf;
    end
    s.clock = tic;
    s.total = total;
  case 'total'
    s.total = s.total + value;
  case 'done'
    if ~s.on
      return;
    end
    s.done = s.done + value;
    if s.after == Inf
      return;
    end
    now = toc(s.clock);
    if now >= s.after && now - s.shown >= 0.2
      s.shown = now;
      left = now / max(s.done, 1) * max(s.total - s.done, 0);
      text = sprintf('bootconf: %d of %d samples of STAT (%d%%), %s left', s.done, s.total, ...
                     floor(100 * s.done / max(s.total, 1)), timeText(left));
      pad = max(s.length - numel(text), 0);
      fprintf('%s', [home(s.length), text, blanks(pad), repmat(sprintf('\b'), 1, pad)]);
      s.length = numel(text);
      flush();
    end
  case 'clear'
    s = erase(s);
  case 'finish'
    s = erase(s);
    s = value;
end
end

function s = idle()
s = struct('on', false, 'after', Inf, 'clock', [], 'total', 0, 'done', 0, 'shown', -Inf, 'length', 0);
end

function s = erase(s)
% Back to the start of the line, over the text with blanks, and back again;
% in a terminal 2 more, where Ctrl-C echoes as ^C after the text.
if s.length > 0
  wide = s.length + 2 * isTerminal();
  fprintf('%s', [home(s.length), blanks(wide), home(wide)]);
  flush();
  s.length = 0;
  s.shown = -Inf;
end
end

function text = home(length)
% To the start of the line: a carriage return in Octave's terminal;
% backspaces over the text in MATLAB's Command Window, which takes no
% carriage return.
if isTerminal()
  text = sprintf('\r');
else
  text = repmat(sprintf('\b'), 1, length);
end
end

function yes = isTerminal()
yes = exist('OCTAVE_VERSION', 'builtin') > 0;
end

function flush()
% Octave holds back a line without its newline.
if exist('OCTAVE_VERSION', 'builtin')
  fflush(stdout);
end
end

function text = timeText(seconds)
if seconds < 90
  text = sprintf('%.0f s', seconds);
else
  text = sprintf('%d min %02d s', floor(seconds / 60), floor(mod(seconds, 60)));
end
end
