function build_quorvane(outdir)
% BUILD_QUORVANE  Build quorvane and boot from source with the mex command.
%
%   build_quorvane          builds into the folder "mex" beside this file
%   build_quorvane(OUTDIR)  builds into OUTDIR
%
%   For MATLAB on a platform or with a compiler we do not ship modules
%   for, and for GNU Octave. The mex command must be set up with a C++17
%   compiler of the GCC or Clang family: MinGW-w64 on Windows, Xcode on
%   macOS, GCC on Linux (MATLAB: mex -setup C++), or Octave's own
%   mkoctfile. MSVC cannot build the sources (they use GCC and Clang
%   built-ins). The help files quorvane.m and boot.m, the function
%   bootconf.m and its folder private/ are copied beside the modules; add
%   OUTDIR to the path to use them. MATLAB R2018a and later are given
%   mex's -R2017b (the separate complex API, as the modules expect);
%   earlier releases, which do not know that option, -largeArrayDims,
%   its equivalent there.
%
%   Works from the source tree and from the Octave package archive.

here = fileparts(mfilename('fullpath'));
if exist(fullfile(here, 'src', 'host', 'mex_api.h'), 'file')
  src = fullfile(here, 'src');      % the Octave package archive
  helpdir = fullfile(here, 'inst');
  listfile = fullfile(src, 'modules.mk');
else
  src = here;                       % the source tree
  helpdir = fullfile(here, 'octave');
  listfile = fullfile(here, 'cmake', 'modules.mk');
end
% Each module's sources and the compile flags: the build's own list.
[flags, targets] = readModuleList(listfile);
if nargin < 1
  outdir = fullfile(here, 'mex');
end
if ~exist(outdir, 'dir')
  mkdir(outdir);
end
isOctave = exist('OCTAVE_VERSION', 'builtin') ~= 0;

% The compilers write their objects into the current folder: use a
% scratch folder and leave the caller's as it was.
scratch = tempname();
mkdir(scratch);
previous = cd(scratch);
restore = onCleanup(@() leaveScratch(previous, scratch));

for k = 1:size(targets, 1)
  name = targets{k, 1};
  sources = fullfile(src, targets{k, 2});
  includes = {['-I' fullfile(src, 'host')], ['-I' fullfile(src, name)]};
  if isOctave
    % Octave's mex.h; mkoctfile takes the compiler flags from CXXFLAGS.
    oldFlags = getenv('CXXFLAGS');
    setenv('CXXFLAGS', flags);
    try
      mex('-DMEXHOST_OCTAVE', includes{:}, sources{:}, '-o', ...
          fullfile(outdir, [name '.mex']));
    catch err
      setenv('CXXFLAGS', oldFlags);
      rethrow(err);
    end
    setenv('CXXFLAGS', oldFlags);
  else
    % MATLAB: our own declarations of the 64-bit-size host operations;
    % mex adds the API version entry point. Windows needs the DLL entry.
    if ispc
      sources{end + 1} = fullfile(src, 'host', 'dll_entry.cpp');
    end
    mex(apiOption(), '-O', ['CXXFLAGS=$CXXFLAGS ' flags], includes{:}, ...
        sources{:}, '-outdir', outdir, '-output', name);
  end
  copyfile(fullfile(helpdir, [name '.m']), outdir);
  fprintf('built %s in %s\n', name, outdir);
end
% The interval function, M code on top of the two modules, and its parts.
copyfile(fullfile(helpdir, 'bootconf.m'), outdir);
copyfile(fullfile(helpdir, 'private'), fullfile(outdir, 'private'));
end

function option = apiOption()
% mex's option for the API with separate complex data and 64-bit sizes:
% -R2017b from R2018a (MATLAB 9.4) on, -largeArrayDims before.
v = sscanf(version(), '%d.%d');
option = '-R2017b';
if v(1) < 9 || (v(1) == 9 && v(2) < 4)
  option = '-largeArrayDims';
end
end

function [flags, targets] = readModuleList(file)
% MEX_CXXFLAGS, and each NAME_SOURCES line as {name, {sources}}.
flags = '';
targets = cell(0, 2);
lines = strsplit(fileread(file), sprintf('\n'));
for k = 1:numel(lines)
  parts = regexp(lines{k}, '^([A-Z_]+) = (.*)$', 'tokens', 'once');
  if isempty(parts)
    continue;
  end
  words = strsplit(strtrim(parts{2}), ' ');
  if strcmp(parts{1}, 'MEX_CXXFLAGS')
    flags = strtrim(parts{2});
  elseif numel(parts{1}) > 8 && strcmp(parts{1}(end-7:end), '_SOURCES')
    targets(end + 1, :) = {lower(parts{1}(1:end-8)), words};
  end
end
end

function leaveScratch(previous, scratch)
cd(previous);
rmdir(scratch, 's');
end
