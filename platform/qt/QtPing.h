// The window manager's ping (_NET_WM_PING) answered by the message loop
// rather than at once by Qt: the answer leaves only when the input that came
// before the ping and the posted messages, with those they posted in turn,
// are handled. A program busy with its work does not answer, and whoever
// sends a ping learns that what it sent before has taken effect.
#pragma once

#include <functional>

// Takes the pings for the program's windows while installed. Busy says
// whether work of ours still waits in the loop's queue, or input waits in
// Qt's while a loop holds it back. Install(nullptr): back to Qt's own answer.
void InstallQtPingAnswer(std::function<bool()> Busy);
