// The system's version line.
#pragma once

// Windows Vista or later: the kernel has the locale functions by name.
bool IsVista();

// Counted start and end of the unit.
void VezUvudeDAStart();
void VezUvudeDAEnd();
