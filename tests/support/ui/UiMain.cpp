// The main of the window test programs: a QApplication on the offscreen platform.
#include "support/TestSupport.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    return testsupport::runTestMain(argc, argv, [](int& c, char** v) { return std::make_unique<QApplication>(c, v); });
}
