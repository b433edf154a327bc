// The program's icon: the hold on its crag against the evening sky, on a hexagon. Drawn by code at any size;
// the client shows it as its window icon and the build renders it to the PNG files that are installed for
// the desktop.
#pragma once

#include <QImage>

namespace skar::map {

// The icon, size x size pixels, transparent around the hexagon. Needs no display and no application object.
QImage ProgramIcon(int size);

// The sizes installed for the desktop (the hicolor icon theme's usual ones).
inline constexpr int kProgramIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

}  // namespace skar::map
