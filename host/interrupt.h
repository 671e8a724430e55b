// Ctrl-C during a long call. Octave's signal handler sets a flag when the
// user presses Ctrl-C; octave_quit() from its own <octave/quit.h> turns that
// flag into Octave's interrupt exception, which unwinds through our frames
// (their storage is scoped, so nothing leaks) and Octave drops the call's
// output. MATLAB offers a MEX file no supported way to see Ctrl-C, so in
// the MATLAB modules and the stand-in builds both hooks are constant and
// compile to nothing.
#pragma once

#if defined(MEXHOST_OCTAVE)
#include <octave/quit.h>
#endif

namespace mexhost {

// Whether a signal waits to be handled: one load, no call, so that hot
// loops may look every step and leave early. Octave sets the flag for other
// signals too: after leaving early, call pollInterrupt() and, if it
// returns, do the work again whole.
inline bool interruptPending() {
#if defined(MEXHOST_OCTAVE)
  return octave_signal_caught != 0;
#else
  return false;
#endif
}

// Throws Octave's interrupt exception if Ctrl-C was pressed; handles any
// other pending signal and returns.
inline void pollInterrupt() {
#if defined(MEXHOST_OCTAVE)
  octave_quit();
#endif
}

}  // namespace mexhost
