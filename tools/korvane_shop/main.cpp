// korvane_shop: makes a shop's main database and a counter's POS database (see RunShopTool).
#include "journal/untDbCreate.h"
#include "journal/untShopMaker.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    InstallColumnWidths();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunShopTool(app.arguments().mid(1), out, err);
}
