// The sales screen's colours: the grid's selection always, the lighter scheme of the screen
// variant only with its setting, on every control the scheme names.

#include "counter/frmSdiMain.h"
#include "counter/frmSdiMain_Theme.h"
#include "counter/untCustomerSel.h"
#include "counter/untScanner.h"
#include "counter/untSdiLaunchers.h"
#include "foundation/untSetup.h"
#include "platform/ui/Colors.h"
#include "sale/untSaleHooks.h"

#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using platform::ui::backColor;

namespace {

// The screen made with giSetKibHome as given; the hooks it installs go with it.
class ThemedScreen {
public:
    explicit ThemedScreen(int home)
    {
        giSetKibHome = home;
        screen = std::make_unique<TSdiMainFrm>();
        giSetKibHome = 0;
    }
    ~ThemedScreen()
    {
        screen.reset();
        gSaleHooks = SaleHooks{};
        gEntryKeyActions = EntryKeyActions{};
        gSdiLaunchers = SdiLaunchers{};
        gSdiScreenHooks = SdiScreenHooks{};
        gScannerHooks = ScannerHooks{};
        gCustomerHooks = CustomerHooks{};
    }
    ThemedScreen(const ThemedScreen&) = delete;
    ThemedScreen& operator=(const ThemedScreen&) = delete;

    QWidget* control(const QString& name) const
    {
        return name == screen->objectName() ? screen.get() : screen->centralWidget()->findChild<QWidget*>(name);
    }

    std::unique_ptr<TSdiMainFrm> screen;
};

}  // namespace

TEST(SalesScreenTheme, LighterSchemeOnlyWithItsSetting)
{
    const struct {
        QString name;
        QColor light;
        QColor own;  // the colour the control keeps without the scheme; invalid: the style's
    } controls[] = {
        {u"SdiMainFrm"_s, QColor(0xB0, 0xC4, 0xDE), {}},
        {u"KibPosNoLbl"_s, QColor(0xFF, 0xC0, 0xC0), {}},
        {u"KibTrsHelpLbl"_s, QColor(0xC0, 0xFF, 0xFF), {}},
        {u"ChtSelt3Opt"_s, QColor(0xC0, 0xC0, 0xFF), {}},
        {u"CstInfoJumsuTitLbl"_s, QColor(0xAD, 0xD8, 0xE6), {}},
        {u"CstInfoDegreeLbl"_s, QColor(0xE0, 0xE0, 0xE0), {}},
        {u"WdpChtNoLbl"_s, QColor(0xE0, 0xE0, 0xE0), {}},
        {u"CdeSeekLbl"_s, QColor(0xFF, 0xE0, 0xC0), QColor(0xFF, 0x80, 0x00)},
        {u"CdeTitleLbl"_s, QColor(0xFF, 0xC0, 0xFF), QColor(0xFF, 0x80, 0xFF)},
        {u"CdeMsg2Lbl"_s, QColor(0xB0, 0xE0, 0xE6), QColor(0x80, 0xFF, 0xFF)},
        {u"CdeSeek2Fme"_s, QColor(0xB0, 0xC4, 0xDE), QColor(0x80, 0x80, 0xFF)},
    };
    for (const int home : {0, 1}) {
        SCOPED_TRACE(home);
        const ThemedScreen themed(home);
        for (const auto& c : controls) {
            SCOPED_TRACE(c.name.toStdString());
            QWidget* w = themed.control(c.name);
            ASSERT_NE(w, nullptr);
            // What is painted: a style sheet of the control would win over its palette. The
            // screen is not shown, so a control may not have its laid-out size yet.
            w->resize(w->size().expandedTo(QSize(24, 24)));
            const QColor painted = w->grab().toImage().pixelColor(3, w->height() - 4);
            if (home == 1)
                EXPECT_EQ(painted, c.light);
            else if (c.own.isValid())
                EXPECT_EQ(painted, c.own);
            else
                EXPECT_NE(painted, c.light);
        }
        // The grid: a light grey selection always, shaded headers with the scheme only.
        const QTableView* grid = themed.screen->vaSpread1;
        EXPECT_EQ(grid->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0xE0, 0xE0, 0xE0));
        for (const QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()})
            EXPECT_EQ(header->styleSheet().contains(u"#c0c0ff"_s), home == 1);
    }
}

TEST(SalesScreenTheme, EveryControlOfTheSchemeIsOnTheScreenOnce)
{
    const ThemedScreen themed(1);
    QWidget* central = themed.screen->centralWidget();
    for (const SdiThemeColor& c : SdiLightTheme()) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        const qsizetype count = name == themed.screen->objectName() ? 1 : central->findChildren<QWidget*>(name).size();
        EXPECT_EQ(count, 1);
        if (const QWidget* w = themed.control(name)) {
            EXPECT_EQ(backColor(w), QColor::fromRgb(c.color));
        }
    }
}
