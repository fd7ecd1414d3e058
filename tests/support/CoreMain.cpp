// The main of the logic test programs: a QCoreApplication (no windows).
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <memory>

int main(int argc, char** argv)
{
    return testsupport::runTestMain(argc, argv,
                                    [](int& c, char** v) { return std::make_unique<QCoreApplication>(c, v); });
}
