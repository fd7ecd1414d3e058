#include "counter/untSdiMain.h"

#include "backoffice/untDeposit.h"
#include "backoffice/untTerminate.h"
#include "counter/untDisplayCst.h"
#include "counter/untEntryFKeys.h"
#include "counter/untPayRun.h"
#include "counter/untPriceLevels.h"
#include "counter/untSlipRestore.h"
#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untLogOn.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untAttempt.h"
#include "journal/untDbPanme.h"
#include "payment/untVanDispatch.h"
#include "payment/untVanJobRecord.h"
#include "platform/CaughtError.h"
#include "platform/db/Connection.h"
#include "records/untCdeType_Company.h"
#include "records/untCdeType_Partner.h"
#include "sale/untEventLog.h"
#include "sale/untPanSlip.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSlipPoints.h"

#include <QDebug>
#include <QStringList>

#include <array>
#include <set>

QString WaveSoundName(int number)
{
    static const std::array<const char16_t*, 54> names = {
        u"23_Chimes",
        u"23_Chord",
        u"23_Ding",
        u"23_Notify",
        u"23_Recycle",
        u"23_Ringin",
        u"23_Ringout",
        u"23_Start",
        u"23_Tada",
        u"beep",
        u"Black",
        u"eGem",
        u"eMedal",
        u"eMix",
        u"Explo1",
        u"Explosion",
        u"iAlert",
        u"Stone",
        u"TetrisBottom",
        u"TetrisDead",
        u"TetrisDrop",
        u"TetrisLevel",
        u"TetrisLineKill",
        u"TetrisRow",
        u"TetrisStart",
        u"TetrisStop",
        u"TetrisTick",
        u"White",
        u"xp_Balloon",
        u"xp_BatteryCritical",
        u"xp_BatteryLow",
        u"xp_CriticalStop",
        u"xp_Default",
        u"xp_Ding",
        u"xp_Error",
        u"xp_Exclamation",
        u"xp_HardwareFail",
        u"xp_HardwareInsert",
        u"xp_HardwareRemove",
        u"xp_InformationBar",
        u"xp_LogoffSound",
        u"xp_LogonSound",
        u"xp_MenuCommand",
        u"xp_Minimize",
        u"xp_Notify",
        u"xp_PopupBlocked",
        u"xp_PrintComplete",
        u"xp_Recycle",
        u"xp_Restore",
        u"xp_Ringin",
        u"xp_Ringout",
        u"xp_Shutdown",
        u"xp_Start",
        u"xp_Startup",
    };
    if (number < 1 || number > static_cast<int>(names.size()))
        return {};
    return QString::fromUtf16(names[static_cast<std::size_t>(number - 1)]);
}

void PlayWaveSound(int number)
{
    const QString name = WaveSoundName(number);
    if (!name.isEmpty())
        callHook(gSaleHooks.playSoundFile, QStringLiteral("Wave/") + name + QStringLiteral(".wav"));
}

void SetScalePrefixes(const QString& setting)
{
    const QString text = setting.left(12).leftJustified(12, u' ');
    std::array<QString*, 6> prefixes = {&gsJulPrefix1, &gsJulPrefix2, &gsJulPrefix3,
                                        &gsJulPrefix4, &gsJulPrefix5, &gsJulPrefix6};
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        const QString pair = text.mid(static_cast<qsizetype>(i) * 2, 2);
        *prefixes[i] = pair == u"00" ? QStringLiteral("XX") : pair;
    }
}

// ---------------------------------------------------------------- start-up and exit

QString SdiCaptionSuffix(int van)
{
    QString s = QStringLiteral(" - IC");
    switch (van) {
    case 1:
        return s + QStringLiteral(" - KiCC");
    case 4:
        return s + QStringLiteral(" - FDK");
    case 5:
        return s + QStringLiteral(" - SMARTRO");
    case 9:
        return s + QStringLiteral(" - NiCE");
    case 10:
        return s + QStringLiteral(" - KiS");
    default:
        return s;
    }
}

QString TrsPrsLevelText(int level)
{
    if (level == 7)
        return QStringLiteral("지정가");
    return TrsPriceLevelText(level + 1).trimmed();
}

QString GetTrsPriceText()
{
    const QString mode = giSetTrsSel == 1   ? QStringLiteral("설정")
                         : giSetTrsSel == 2 ? QStringLiteral("자동")
                                            : QStringLiteral("기본");
    const QString preference = giSetTrsTps == 1 ? QStringLiteral("지정가우선(O)") : QStringLiteral("지정가우선(X)");
    return QStringLiteral("거래처가격:[") + mode + QStringLiteral("][") + TrsPrsLevelText(giSetTrsPrs) +
           QStringLiteral("][") + preference + QStringLiteral("]->[") + TrsPrsLevelText(giTrsPrsNow) +
           QStringLiteral("]");
}

namespace {

struct ToggleInfo {
    DeviceToggle device;
    const char16_t* settingName;
    const char16_t* caption;
};
const ToggleInfo Toggles[4] = {{DeviceToggle::Print, u"SelectPrintOnOff", u"영수증"},
                               {DeviceToggle::Draw, u"SelectDrawOnOff", u"돈통"},
                               {DeviceToggle::Coin, u"SelectCoinOnOff", u"동전"},
                               {DeviceToggle::Sign, u"SelectSignOnOff", u"사인"}};

QString onOff(int value) { return value == 0 ? QStringLiteral("On") : QStringLiteral("Off"); }
QString onlineText() { return giDbOnLine == 1 ? QStringLiteral("OnLine") : QStringLiteral("OffLine"); }

}  // namespace

int& DeviceToggleValue(DeviceToggle device)
{
    switch (device) {
    case DeviceToggle::Print:
        return SelectPrintOnOff;
    case DeviceToggle::Draw:
        return SelectDrawOnOff;
    case DeviceToggle::Coin:
        return SelectCoinOnOff;
    case DeviceToggle::Sign:
        break;
    }
    return SelectSignOnOff;
}

bool DeviceInstalled(DeviceToggle device)
{
    switch (device) {
    case DeviceToggle::Print:
        return giSetPrint != 0;
    case DeviceToggle::Draw:
        return giSetDraw != 0;
    case DeviceToggle::Coin:
        return giSetCoin != 0;
    case DeviceToggle::Sign:
        break;
    }
    return giSetVan != 3;
}

void LoadDeviceToggles()
{
    for (const ToggleInfo& t : Toggles) {
        int& value = DeviceToggleValue(t.device);
        value = 0;
        if (giSetKibSave == 1)
            value = GetSetting(KibPanme, KibPosSet, QString::fromUtf16(t.settingName)).trimmed().toInt();
        if (!DeviceInstalled(t.device))
            value = 1;
    }
}

void SaveDeviceToggles()
{
    for (const ToggleInfo& t : Toggles)
        SaveSetting(KibPanme, KibPosSet, QString::fromUtf16(t.settingName),
                    QString::number(DeviceToggleValue(t.device)));
}

void LoadCounterOptions()
{
    const auto option = [](const QString& name) { return StrToLng(GetSetting(KibPanme, KibPosSet, name)); };
    GiSelectPrintOnOff = option(QStringLiteral("GiSelectPrintOnOff"));
    giCdpClearOnce = 0;
    GiSelectCdpClear = option(QStringLiteral("GiSelectCdpClear"));
    for (QString* mark : {&gsCdpMark1, &gsCdpMark2, &gsCdpMark3, &gsCdpMark4})
        mark->clear();
}

QString DeviceToggleText()
{
    QStringList parts;
    for (const ToggleInfo& t : Toggles)
        parts << QString::fromUtf16(t.caption) + u':' + onOff(DeviceToggleValue(t.device));
    return parts.join(u' ');
}

void FlipDeviceToggle(DeviceToggle device)
{
    int& value = DeviceToggleValue(device);
    value = value == 0 ? 1 : 0;
    for (const ToggleInfo& t : Toggles)
        if (t.device == device)
            WritePosLog(902, QStringLiteral("설정"), QString::fromUtf16(t.caption) + u':' + onOff(value));
}

// ---------------------------------------------------------------- the start's steps

namespace {

std::set<StartRead>& dueStartReads()
{
    static std::set<StartRead> due;
    return due;
}

void readStartData(StartRead read)
{
    switch (read) {
    case StartRead::Registry: {
        const bool online = giDbOnLine == 1;
        giKibMultiTable = online ? GetRegInt(QStringLiteral("KibMultiTable"), 0) : 0;
        PosMultiCardDanSelt = online ? GetRegInt(QStringLiteral("PosMultiCardDanSelt"), 0) : 0;
        return;
    }
    case StartRead::ShopRecord:
        ClearComCode();
        ReadComCode(0);
        DspMirrorTitle();
        return;
    case StartRead::Settings:
        GetPosSetup();
        giSetVanCardTaxSelt = GetPosCardTaxSelt();
        SetScalePrefixes(GetRegChar(QStringLiteral("PosJulBarcode"), 0));
        return;
    }
}

const char* startReadName(StartRead read)
{
    switch (read) {
    case StartRead::Registry:
        return "reading the registry values at the start";
    case StartRead::ShopRecord:
        return "reading the shop's record at the start";
    case StartRead::Settings:
        return "reading the shop's settings at the start";
    }
    return "a read of the start";
}

}  // namespace

QString RunStartStep(const char* what, const std::function<void()>& step) noexcept
{
    try {
        step();
        return {};
    } catch (...) {
        // Anything may arrive from a step (a database, a port, a hook of another subsystem).
        platform::logCaughtError(what);
        DbRollbackAll();
        return platform::cashierErrorText();
    }
}

QString RunStartRead(StartRead read) noexcept
{
    const auto run = [read] { return RunStartStep(startReadName(read), [read] { readStartData(read); }); };
    QString failure = run();
    try {
        if (failure.isEmpty()) {
            dueStartReads().erase(read);
            return failure;
        }
        dueStartReads().insert(read);
        if (giDbOnLine != 1)
            return failure;
        // What the read gives (the month split of the shop's sales tables, its settings) is never
        // guessed: a writer online would send the queued sales and the new ones into the tables of
        // an unsplit shop. The counter works offline from now on, on its own copies, and reads
        // them at once.
        qWarning().noquote() << "start:" << startReadName(read) << "failed online; the counter works offline";
        if (SwitchMainOffline() != 1)
            return failure;
        JournalOfflineSwitch();
        if (run().isEmpty())
            dueStartReads().erase(read);
        return StartReadOfflineText;
    } catch (...) {
        platform::logCaughtError("keeping a read of the start for later");
    }
    return failure;
}

void RunDueStartReads() noexcept
{
    for (const StartRead read : {StartRead::Registry, StartRead::ShopRecord, StartRead::Settings})
        if (dueStartReads().contains(read))
            RunStartRead(read);
}

bool StartReadsDue() noexcept { return !dueStartReads().empty(); }

void WriteStartLog()
{
    WritePosLog(91, QStringLiteral("시작Korvane(") + onlineText() + u')', QStringLiteral("ID:") + gsLogID);
    WritePosLog(901, QStringLiteral("상태"), DeviceToggleText());
    WritePosLog(901, QStringLiteral("상태"),
                QStringLiteral("배달출력:%1 외상출력:%2").arg(giBadalPrintSu).arg(giSetOiPrnSu));
    WritePosLog(901, QStringLiteral("상태"), GetTrsPriceText());
}

namespace {

// The sale of a job the last run left in the IC program, kept only as its payment copy (the run
// ended in its payment window before anything of it was parked): back on the empty screen, as PgDn
// brings a held sale back, under its identity, so that the job's approval is offered when it is
// paid and its goods are never rung up as another sale.
void recallSaleOfLeftJob() noexcept
{
    try {
        if (CountSaleLines() > 0)
            return;
        const std::optional<VanJobRecord> left = AbandonedVanJob();
        if (!left || left->wrtTime.isEmpty())
            return;
        for (const HeldSlipKey& k : HeldSlipsOf({left->wrtDate, left->wrtTime}))
            if (k.paymentCopy) {
                RecallHeldSlip(k.date, 0, k.chtNo);
                return;
            }
    } catch (...) {
        platform::logCaughtError("bringing back the sale of a job left in the IC program");
    }
}

}  // namespace

bool ResumeSaleAtStart()
{
    // A main database made before the table of attempts gets it where the login may; one whose
    // table cannot be seen or made leaves the counter offline, its money queued, and the cashier
    // is told.
    if (giDbOnLine == 1) {
        try {
            MakeAttemptTableOnMain();
        } catch (const std::exception&) {
            platform::logCaughtError("asking the main database for its table of attempts");
        }
        if (!RequireAttemptTableOnMain()) {
            JournalOfflineSwitch();
            callHook(gSaleHooks.showError, AttemptTableMissingText);
        }
    }
    // Sales an earlier run left half written (parked): online they are looked up and written on
    // the main database, offline queued. A closing whose main outcome was never seen is
    // finished while the main database answers.
    SettleOpenSales();
    // A sale written whose finish never ran (the process died after its write) is finished now:
    // told, journalled, its receipt asked for, before anything else is paid.
    FinishSalesLeftWritten();
    if (SettleOpenClosing() == 1)
        callHook(gSaleHooks.showError, TakeSettledClosingNotice());
    FinishResumedCashReceipt();
    SettleSlipPoints();
    SettleDeposits();
    // A request to a payment terminal whose outcome the last run never kept: journalled, and the
    // cashier checks the terminal before paying again.
    const QString unknownJobs = ReportUnknownVanJobs();
    if (!unknownJobs.isEmpty() && gfnShowMessage)
        gfnShowMessage(unknownJobs);
    // A job the last run left in the IC program (approved meanwhile, or still worked on) stays
    // its sale's: the cashier is told, and it is offered when that sale is paid again.
    const QString leftJobs = AdoptedVanJobsNotice();
    if (!leftJobs.isEmpty() && gfnShowMessage)
        gfnShowMessage(leftJobs);
    // A payment holding an approval or a receipt whose sale never reached the main database is
    // resumed as the pending sale is, one at a time; a sale left unfinished after its write began
    // comes first: it is never left parked unseen while its goods may be rung up again. A resume
    // that fails before it shows the goods leaves the screen waiting for that payment.
    int left = LeftPaymentsCount();
    const bool resumed = ResumeLeftPayment();
    // Then each other one in its turn, while the screen is free and every resume finishes the one
    // it took up: an approval is never left waiting for a start that may not come that day.
    for (bool more = resumed; more && left > 0 && CountSaleLines() == 0 && !LeftPaymentWaits();) {
        const int now = LeftPaymentsCount();
        more = now > 0 && now < left && ResumeLeftPayment();
        left = now;
    }
    // Nothing left to resume and nothing waiting: the sale of a job left in the IC program comes
    // back from its payment copy.
    if (!resumed && !LeftPaymentWaits())
        recallSaleOfLeftJob();
    TellWaitingPayments();
    return resumed;
}

void TellWaitingPayments() noexcept
{
    if (LeftPaymentWaits()) {
        // What waits is the screen's sale: the screen says so, and nothing else is asked of the cashier.
        try {
            callHook(gSaleHooks.showError, LeftPaymentWaitsText());
        } catch (...) {
            platform::logCaughtError("telling the cashier that a payment left unfinished waits");
        }
        return;
    }
    QString notice = WaitingPaymentsNotice();
    try {
        if (notice.isEmpty() && UnfinishedSale())
            notice = UnfinishedSaleFirstText;
    } catch (...) {
        platform::logCaughtError("looking for a sale whose payment was left unfinished");
    }
    if (notice.isEmpty())
        return;
    try {
        callHook(gSaleHooks.showError, notice);
    } catch (...) {
        platform::logCaughtError("telling the cashier about payments waiting to be finished");
    }
}

void ExitWorkDay()
{
    SaveDeviceToggles();
    WritePosLog(92, QStringLiteral("종료(") + onlineText() + u')', QStringLiteral("ID:") + gsLogID);
    PlayWaveSound(52);
    if (CountSaleLines() > 0)
        callHook(gSdiStartHooks.saveWatSlip, 0);
    if (giSdiStartStep == 2)
        callHook(gSdiStartHooks.purgeOldCsChits);
}

// ---------------------------------------------------------------- the clock

QString KoreanClockText(int hour, int min, int sec)
{
    int h = hour == 24 ? 0 : hour;
    const QString half = h < 12 ? QStringLiteral("오전") : QStringLiteral("오후");
    if (h > 12)
        h -= 12;
    if (h == 0)
        h = 12;
    return half + u' ' + QStringLiteral("%1:%2:%3").arg(h).arg(min, 2, 10, QChar(u'0')).arg(sec, 2, 10, QChar(u'0'));
}

void ClearWorkDate()
{
    gsWorkDate10.clear();
    gsWorkDate.clear();
    gsWorkYoil.clear();
    giWorkYear = giWorkMon = giWorkDay = 0;
    gsWorkTime8.clear();
    gsWorkTime.clear();
    giWorkHour = giWorkMin = giWorkSec = 0;
}

void StartWorkDate(int year, int mon, int day, int hour, int min, int sec)
{
    gsWorkDate = YmdToStr8(year, mon, day);
    gsWorkTime = HmsToStr6(hour, min, sec);
    giWorkYear = year;
    giWorkMon = mon;
    giWorkDay = day;
}

bool UpdateWorkDate(int year, int mon, int day)
{
    const QString today = YmdToStr10(year, mon, day);
    if (gsWorkDate10 == today)
        return false;
    gsWorkDate10 = today;
    giWorkYear = year;
    giWorkMon = mon;
    giWorkDay = day;
    gsWorkDate = YmdToStr8(year, mon, day);
    gsWorkYoil = WeekdayLetter(year, mon, day);
    return true;
}

bool UpdateWorkTime(int hour, int min, int sec)
{
    const QString now = HmsToStr8(hour, min, sec);
    if (gsWorkTime8 == now)
        return false;
    gsWorkTime8 = now;
    giWorkHour = hour;
    giWorkMin = min;
    giWorkSec = sec;
    gsWorkTime = HmsToStr6(hour, min, sec);
    return true;
}

namespace {

// Event-log rows that a failed write left waiting: written at the next tick, once the main
// database answers again or the counter works offline. A failure is logged; the rows wait on.
void writeWaitingLogRows() noexcept
{
    if (HeldPosLogCount() == 0)
        return;
    try {
        WriteHeldPosLogs();
    } catch (const std::exception&) {
        platform::logCaughtError("writing the event-log rows that wait");
    }
}

}  // namespace

bool ProbeOnline()
{
    if (giDbOnLine != 1 || CheckMainOnline() != 1) {
        writeWaitingLogRows();
        return false;
    }
    JournalOfflineSwitch();  // its row writes the rows that wait first, into the counter's database
    return true;
}

void JournalOfflineSwitch()
{
    WritePosLog(91, QStringLiteral("전환(OffLine)"), {});
    callHook(gSaleHooks.playWaveSound, 17);
}

// ---------------------------------------------------------------- help texts

QString KeyHelpText()
{
    const QStringList lines = {
        QStringLiteral("[ 단축 번호 설명서 ]"),
        QString(),
        QStringLiteral("F1  -->상품 조회창 호출"),
        QStringLiteral("F2  -->고객 조회/해제"),
        QStringLiteral("F3  -->거래처 조회/해제"),
        QStringLiteral("F4  -->배달전표 저장/불러오기, 배달전표 출력"),
        QStringLiteral("F5  -->영수증 고객점수 추가 (온라인용)"),
        QStringLiteral("F6  -->판매단가 수정, 단가에서 판매금액 수정"),
        QStringLiteral("F7  -->현금 영수증 발행"),
        QStringLiteral("F8  -->돈통 열기"),
        QStringLiteral("F9  -->현재 삭제"),
        QStringLiteral("F10 -->위 삭제"),
        QStringLiteral("F11 -->수표 조회"),
        QStringLiteral("F12 -->반품 | 메인전체전표[반품,전표불러오기(판매),영수증재발행(출력M)]"),
        QString(),
        QStringLiteral("PgUp-->영수증 재발행"),
        QStringLiteral("PgDn-->대기 저장/불러오기, 배달전표 출력"),
        QStringLiteral("Ins -->외상판매전표 등록/외상 입금"),
        QStringLiteral("Del -->중간 입금"),
        QStringLiteral("Home-->화면 출력"),
        QStringLiteral("End -->전표번호로 불러오기 (젼표번호 또는 일자6-전표번호), 식별번호14자리가능(판매전표), "
                       "식별번호13자리가능(대기/배달/화면전표)"),
        QStringLiteral("Ent, Spc -->계산하기"),
        QString(),
        QStringLiteral("0???"
                       "-->동전지급기 동전 꺼내기"),
        QStringLiteral("1???"
                       "-->단축키번호로 상품 호출, 1000:단축키 상품 조회"),
        QStringLiteral("??? -->상품 수량 변경 [???] / -??? -->상품 수량 변경 [-???]"),
        QStringLiteral("+, - -->상품 수량 [+],[-] 변경"),
        QStringLiteral("++  -->상품 수량 전체 [+] 변경 ([+] 없을 경우)"),
        QStringLiteral("--  -->상품 수량 전체 [-] 변경 ([-] 없을 경우)"),
        QStringLiteral("+-  -->상품 수량 전체 [+],[-] 바꾸기"),
        QStringLiteral("바코드는 13자리, 8자리 사용 - 12자리,7자리는 앞에 『0』 붙음, 14자리는 끝 잘림"),
        QStringLiteral("수량,단가,금액 에서 『.』->000, 『=』->00"),
        QString(),
        QStringLiteral("비고-->(과세상품무표시),N:면세상품,Z:영세상품,M:묶음판매,X:고객점수제외"),
        QStringLiteral("행사-->") + gsPromoPeriod + QStringLiteral(" : ") +
            (giPromoActive == 1 ? QStringLiteral("설정") : QStringLiteral("해제")),
        QString(),
        QStringLiteral("[ 전자저울식별번호: ") +
            QStringList{gsJulPrefix1, gsJulPrefix2, gsJulPrefix3, gsJulPrefix4, gsJulPrefix5, gsJulPrefix6}.join(u',') +
            QStringLiteral(" / 고객바코드식별번호: 27 ]"),
        QStringLiteral("저울바코드는 13자리 또는 7자리, 고객바코드는 13자리 또는 8자리"),
        QStringLiteral("저울-->식별2자리-번호, 식별2자리-번호-금액"),
        QStringLiteral("       바코드12자리는 자동완성(13자리)"),
        QStringLiteral("       상품코드에 등록된 바코드 사용시는 바13+『0』 또는 바7 입력"),
    };
    return lines.join(u'\n');
}

QString AboutText()
{
    return QStringList{QStringLiteral("[ 프로그램 정보 ]"),
                       QString(),
                       QStringLiteral("프로그램명 : Korvane 판매관리"),
                       QStringLiteral("* 개발툴 : C++20, Qt 6"),
                       QStringLiteral("* 개  발 : Korvane 개발팀 (Korvane)"),
                       QStringLiteral("* 자  문 : 매장 운영팀 (Korvane 마트)"),
                       QStringLiteral("* 시  작 : 2021.02.05"),
                       QStringLiteral(" ")}
        .join(u'\n');
}

bool AnyReportOpen()
{
    return giTerminateOpen != 0 || giTemWaitOpen != 0 || giPanListOpen != 0 || giPanChitOpen != 0 ||
           giPanGodsOpen != 0 || giCstGodsOpen != 0 || giPanTimeOpen != 0;
}
