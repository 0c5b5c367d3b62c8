// A window manager may change a window's frame (a maximised window loses its
// borders) after it told the program the window's new place. Qt reads the
// new frame only at the window's next move, so a form's bounds, which count
// the frame, would stay off; this catches the change and lets them follow.
#pragma once

// Watches the frames of the program's windows while installed.
void InstallQtFrameExtentsWatch(bool Install);
