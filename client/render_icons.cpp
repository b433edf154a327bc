// skar-render-icons: a helper of the build, never installed. Writes the program's icon at every installed
// size as FOLDER/<size>x<size>/apps/skarnhold.png (the layout of an icon theme).
#include <QDir>
#include <QString>

#include <cstdio>

#include "client/map/program_icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skar-render-icons FOLDER\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : skar::map::kProgramIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder) ||
            !skar::map::ProgramIcon(size).save(folder + QStringLiteral("/skarnhold.png"))) {
            std::fprintf(stderr, "skar-render-icons: could not write the %dx%d icon in %s\n", size, size,
                         argv[1]);
            return 1;
        }
    }
    return 0;
}
