// The Qt host: real windows for the controls, Qt's event loop as the message
// loop, and the desktop's message boxes, file dialogs, clipboard and
// document launcher behind the class library's services. Plain C++: the
// application starts the host without seeing Qt.
#pragma once

// Creates the widget application object (Argc and Argv go to it) unless one
// exists, then gives every window created from now on a Qt peer, runs posted
// messages, timers, ProcessMessages, ShowModal and Run through Qt's event
// loop, and installs the Qt services. EInvalidOperation when an application
// object without widgets exists already (text was drawn before the host
// started). Starting twice does nothing.
void StartQtHost(int& Argc, char** Argv);
void StartQtHost();
// Back to null peers, the virtual clock and the scripted services; windows
// that exist keep their peers until they are destroyed.
// No worker thread may be synchronising meanwhile.
void StopQtHost();
bool QtHostRunning();
