// The client's tests run the widgets offscreen, with the saved settings in a folder of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

#include <cstdlib>

#include "tests/fixtures/game_fixture.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("SKAR"));
    QApplication::setApplicationName(QStringLiteral("SKAR"));
    skar::test::TempFolder settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(settings.Path().string()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(settings.Path().string()));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
