#pragma once
// The sales screen's own rules that need no window: its sounds, the scale prefixes of the shop
// setting.

#include <QString>

#include <functional>

// The name of sound 1..54 ("23_Chimes" .. "xp_Startup"); empty for any other number.
QString WaveSoundName(int number);
// Plays sound 1..54 from the program's Wave folder (through the sound-file hook); any other
// number does nothing.
void PlayWaveSound(int number);

// The six scale prefixes of the setting PosJulBarcode: the text cut or padded with blanks to
// 12 characters, in pairs; a pair "00" becomes "XX" (never matching).
void SetScalePrefixes(const QString& setting);

// ---------------------------------------------------------------- start-up and exit

// The parts of other subsystems that the sales screen's start and exit call. Each is set by the
// part that builds it; an empty one does nothing.
struct SdiStartHooks {
    std::function<void()> dataExchange;         // the data exchange window at the start
    std::function<void()> resumeOpenSale;       // the payment of the sale the last run left open
    std::function<void()> showCustomerDisplay;  // the customer display on the second monitor
    std::function<void(int)> saveWatSlip;       // parks the sale's lines as a held slip
    std::function<void()> purgeOldCsChits;      // the exit purge of old journal rows
};
inline SdiStartHooks gSdiStartHooks;

// " - IC" and the card network's suffix of giSetVan.
QString SdiCaptionSuffix(int van);
// The partner-price status text: "거래처가격:[mode][level][preference]->[level in use]".
QString GetTrsPriceText();
// The name of a partner price level 0..7: "판매가#A" .. "소매가", 7 "지정가"; empty otherwise.
QString TrsPrsLevelText(int level);

enum class DeviceToggle { Print, Draw, Coin, Sign };
// The toggle's value (0 on, 1 off).
int& DeviceToggleValue(DeviceToggle device);
// The device is part of this counter (giSetPrint, giSetDraw, giSetCoin not 0; giSetVan not 3).
bool DeviceInstalled(DeviceToggle device);
// The toggles at the screen's showing: 0, or the saved values when giSetKibSave is 1; a device
// that is not installed is off.
void LoadDeviceToggles();
void SaveDeviceToggles();
// The counter options of the options dialog as saved (GiSelectPrintOnOff, GiSelectCdpClear), read
// at the screen's showing; the customer display's once-clear and its four marks start empty.
void LoadCounterOptions();
// "영수증:On 돈통:On 동전:On 사인:On".
QString DeviceToggleText();
// The cashier flips a toggle (any value not 0 becomes 0) and the change is journalled.
void FlipDeviceToggle(DeviceToggle device);

// The start log: event 91 and three 901 rows.
void WriteStartLog();
// Settles the sales the last run left parked and its unfinished closing, finishes the cash receipts it left half
// written, then resumes the payments it left (ResumeLeftPayment), each in its turn while every resume finishes one:
// giCashResume is 1 while one runs. True when there was one. A resume that fails before it shows the goods is tried
// again by the timer and the keys (LeftPaymentWaits).
bool ResumeSaleAtStart();
// The cashier told while a payment holding an approval or a cash receipt waits to be finished
// (PaymentWaitingText), or else while a sale's payment was left unfinished after its write began
// (UnfinishedSaleFirstText): at every start. While the screen waits for a payment whose resume
// failed, only that is told (LeftPaymentWaitsText).
void TellWaitingPayments() noexcept;

// ---------------------------------------------------------------- the start's steps

// The start's reads of the shop's data (from the main database; offline, from the counter's own),
// in the order the start runs them: the registry values the screen keeps (before the data
// exchange), the shop's record and the shop-wide settings (after it).
enum class StartRead { Registry, ShopRecord, Settings };
// Runs one step of the start: what it throws is logged and ends that step only, so that the
// start goes on with the others. The cashier's text of the failure (platform::cashierErrorText);
// empty when the step ran.
QString RunStartStep(const char* what, const std::function<void()>& step) noexcept;
// Runs one read as a step of the start (RunStartStep). One that fails stays due: the screen's
// timer reads it again at every tick (RunDueStartReads) until it has been read. One that fails
// online switches the counter offline (journalled as the probe's switch) and is made again at once
// from the counter's own copies; the cashier's text is then StartReadOfflineText.
QString RunStartRead(StartRead read) noexcept;
inline const QString StartReadOfflineText =
    QStringLiteral("* 메인DB에서 매장 설정을 읽지 못했습니다 : 오프라인으로 판매합니다 !");
// Runs the reads that are due, in order; a failure is logged only, the read stays due.
void RunDueStartReads() noexcept;
bool StartReadsDue() noexcept;

// The exit's refusal while the sale has lines.
inline const QString ExitRefusedText = QStringLiteral("* 계산중에는 종료작업이 불가능합니다 !");
// The closing and the reports are refused while the sale has lines.
inline const QString TerminateRefusedText = QStringLiteral("* 계산중에는 정산작업이 불가능합니다 !");
inline const QString ReportRefusedText = QStringLiteral("* 계산중에는 조회작업이 불가능합니다 !");
inline const QString CodeReceiveQuestion = QStringLiteral("* 코드 데이터를 불러올까요 ?");
// True while one of the report windows (the closing among them) is open.
bool AnyReportOpen();
// The exit's own work after the timers stopped: toggles saved, event 92, sound 52, late lines
// parked, the purge once the first tick has run.
void ExitWorkDay();

// ---------------------------------------------------------------- the clock

// "오전 h:MM:SS" / "오후 h:MM:SS" (12-hour, no leading zero on the hour; 24 counts as 0).
QString KoreanClockText(int hour, int min, int sec);
// The first activation empties the work date and time, then sets only gsWorkDate, gsWorkTime and
// the year, month and day from now: gsWorkDate10, gsWorkYoil and gsWorkTime8 stay empty, so the
// timer's first tick always finds them changed and fills the date, weekday and time labels.
void ClearWorkDate();
void StartWorkDate(int year, int mon, int day, int hour, int min, int sec);
// Takes today's date and time into the work date and time; true for each that changed.
bool UpdateWorkDate(int year, int mon, int day);
bool UpdateWorkTime(int hour, int min, int sec);
// The online probe of the timer: online and the probe failing, the screen is offline from now
// on, journalled 91 "전환(OffLine)" with sound 17. True when it switched. Event-log rows that a
// failed write left waiting are written then (WriteHeldPosLogs), a failure only logged.
bool ProbeOnline();
// The journal entry and sound of a switch to offline, wherever it was found (the probe, a scan's
// look-up that lost the main database).
void JournalOfflineSwitch();

// ---------------------------------------------------------------- help texts

QString KeyHelpText();
QString AboutText();
