// The main of the window test programs: a QApplication on the offscreen platform, with Qt's
// Korean texts installed as the program installs them.
#include "platform/ui/QtTranslations.h"
#include "support/TestSupport.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    return testsupport::runTestMain(argc, argv, [](int& c, char** v) {
        auto app = std::make_unique<QApplication>(c, v);
        platform::ui::installQtTranslations(*app);
        return app;
    });
}
