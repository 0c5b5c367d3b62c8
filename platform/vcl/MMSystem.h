// Multimedia timers of the platform: a periodic callback of millisecond
// resolution, served here by one thread per timer on the steady clock.
#pragma once

#include <cstdint>

#include "Windows.h"

using DWORD_PTR = std::uintptr_t;
using MMRESULT = UINT;
using LPTIMECALLBACK = void (*)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
// Each timer costs a thread; like the platform's, the supply is limited.
constexpr int MaxMultimediaTimers = 64;

// Calls lpTimeProc(id, 0, dwUser, 0, 0) on the timer's own thread uDelay ms
// from now, and every uDelay ms after that with TIME_PERIODIC (a late tick is
// not made up by a burst). uResolution is accepted and ignored. Returns the
// timer's identifier, or 0 when uDelay is 0, no callback is given, the limit
// is reached or no thread can be started.
UINT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser, UINT fuEvent);
// Stops the timer. When it returns, no callback of that timer is running or
// will run, unless it is called from that timer's own callback: then the
// current call is the last. MMSYSERR_INVALPARAM for an unknown identifier.
MMRESULT timeKillEvent(UINT uTimerID);
// Timers set and not yet killed (a one-shot timer ends after its call).
int ActiveMultimediaTimers();
