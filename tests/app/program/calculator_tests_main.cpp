// The process tests need an application object for QProcess; a core one is
// enough and needs no display, so test discovery at build time works too.
#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
