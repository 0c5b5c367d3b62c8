// Printers unit of the class library: what settings of printed output name.
#pragma once

enum TPrinterOrientation { poPortrait, poLandscape };
