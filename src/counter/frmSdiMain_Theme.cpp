// The sales screen's colours, set once when the window is made.

#include "counter/frmSdiMain_Theme.h"

#include "counter/frmSdiMain.h"
#include "foundation/untSetup.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/ui/Colors.h"

#include <QTableView>
#include <QWidget>

namespace {

// Background colours written as 0xRRGGBB and matched by object name when FormCreate runs. No alpha
// is given; QColor::fromRgb ignores it and yields an opaque colour. A row whose name fits no
// control paints nothing and only logs a warning, so renaming a control means changing its row
// here too.
const SdiThemeColor LightTheme[] = {
    {u"SdiMainFrm", 0xB0C4DE},
    {u"CdeSeekFme", 0xB0C4DE},
    {u"CdeSeek2Fme", 0xB0C4DE},
    {u"CdeMsg3Lbl", 0xB0C4DE},
    {u"KibPosNoLbl", 0xFFC0C0},
    {u"KibCstNoLbl", 0xC0FFC0},
    {u"KibTotHabTitLbl", 0xC0FFC0},
    {u"KibTrsHelpLbl", 0xC0FFFF},
    {u"KibRecvTitLbl", 0xC0FFFF},
    {u"KibSendTitLbl", 0xC0FFFF},
    {u"KibDateLbl", 0xFFE0C0},
    {u"CdeSeekLbl", 0xFFE0C0},
    {u"LogOnLbl", 0xC0C0FF},
    {u"ChtSelt1Opt", 0xC0C0FF},
    {u"ChtSelt2Opt", 0xC0C0FF},
    {u"ChtSelt3Opt", 0xC0C0FF},
    {u"ChtSelt4Opt", 0xC0C0FF},
    {u"KibSaleDateLbl", 0xC0C0C0},
    {u"WdpDateTitLbl", 0xC0C0C0},
    {u"KibTotSuTitLbl", 0xC0C0C0},
    {u"KibOnOffLbl", 0xDCDCDC},
    {u"CstInfoNoTitLbl", 0xADD8E6},
    {u"CstInfoCompTitLbl", 0xADD8E6},
    {u"CstInfoNameTitLbl", 0xADD8E6},
    {u"CstInfoBarcodeTitLbl", 0xADD8E6},
    {u"CstInfoLpDateTitLbl", 0xADD8E6},
    {u"CstInfoTeleTitLbl", 0xADD8E6},
    {u"CstInfoJusoTitLbl", 0xADD8E6},
    {u"CstInfoBigoTitLbl", 0xADD8E6},
    {u"CstInfoPanmeTitLbl", 0xADD8E6},
    {u"CstInfoJumsuTitLbl", 0xADD8E6},
    {u"KibLogIdTxt", 0xE0E0E0},
    {u"KibLogNameTxt", 0xE0E0E0},
    {u"GdsInfoNameLbl", 0xE0E0E0},
    {u"GdsInfoJegoTitLbl", 0xE0E0E0},
    {u"GdsInfoJegoLbl", 0xE0E0E0},
    {u"WdpDateLbl", 0xE0E0E0},
    {u"WdpChtNoLbl", 0xE0E0E0},
    {u"CstInfoNoLbl", 0xE0E0E0},
    {u"CstInfoCompLbl", 0xE0E0E0},
    {u"CstInfoNameLbl", 0xE0E0E0},
    {u"CstInfoDegreeLbl", 0xE0E0E0},
    {u"CstInfoBarcodeLbl", 0xE0E0E0},
    {u"CstInfoTele1Lbl", 0xE0E0E0},
    {u"CstInfoTele2Lbl", 0xE0E0E0},
    {u"CstInfoJusoLbl", 0xE0E0E0},
    {u"CstInfoBigoLbl", 0xE0E0E0},
    {u"CstInfoPanmeLbl", 0xE0E0E0},
    {u"CstInfoJumsuLbl", 0xE0E0E0},
    {u"CstInfoLpDateLbl", 0xE0E0E0},
    {u"TrsInfoNoLbl", 0xE0E0E0},
    {u"TrsInfoNameLbl", 0xE0E0E0},
    {u"TrsInfoPsnLbl", 0xE0E0E0},
    {u"TrsInfoSaupNoLbl", 0xE0E0E0},
    {u"TrsInfoTele1Lbl", 0xE0E0E0},
    {u"TrsInfoTele2Lbl", 0xE0E0E0},
    {u"TrsInfoJusoLbl", 0xE0E0E0},
    {u"TrsInfoBigoLbl", 0xE0E0E0},
    {u"TrsInfoYMisuLbl", 0xE0E0E0},
    {u"TrsInfoNMisuLbl", 0xE0E0E0},
    {u"TrsPrsSelt0Lbl", 0xE0E0E0},
    {u"TrsPrsSelt1Lbl", 0xE0E0E0},
    {u"TrsPrsSelt2Lbl", 0xE0E0E0},
    {u"CdeTitleLbl", 0xFFC0FF},
    {u"CdeMsgLbl", 0xB0E0E6},
    {u"CdeMsg2Lbl", 0xB0E0E6},
};

}  // namespace

// The span points into the static table, so it stays valid for the whole run and copies nothing.
std::span<const SdiThemeColor> SdiLightTheme() { return LightTheme; }

void TSdiMainFrm::FormCreate()
{
    // The selection colour applies to every screen variant; the return below keeps the shadow
    // colour and the table for variant 1.
    platform::setSelBackColor(vaSpread1, QColor(0xE0, 0xE0, 0xE0));
    if (giSetKibHome != 1)
        return;
    platform::setShadowColor(vaSpread1, QColor(0xC0, 0xC0, 0xFF));
    // Rows are looked up among the controls that exist at this moment, so one created later keeps
    // its own colour. findChild cannot return the window itself, which is why the row SdiMainFrm
    // is met by comparing objectName first.
    for (const SdiThemeColor& c : LightTheme) {
        const QString name = QString::fromUtf16(c.name);
        // The screen's own controls only, not those of the dialogs it owns.
        QWidget* w = objectName() == name ? this : centralWidget()->findChild<QWidget*>(name);
        // A missing control costs only its own row; the loop goes on with the rest.
        if (w == nullptr) {
            qWarning("sales screen colours: no control %s", qUtf8Printable(name));
            continue;
        }
        // 0xFFC0FF, for example, becomes red 255, green 192, blue 255.
        platform::ui::setBackColor(w, QColor::fromRgb(c.color));
    }
}
