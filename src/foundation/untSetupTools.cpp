/*
 * Supports setting up a counter: it builds and tests connection settings, copies a counter's
 * machine settings to and from the shop-wide KibKorea table, and fills the card company list of
 * the chosen payment network. The copies use the same setting list as the settings file, minus
 * four switches, and add the counter number to each name to form the key. Work on a database runs
 * inside a scoped connection that opens one of the global connections and closes it at the end.
 * The routines that write the copies or the card list use goMainConn directly and do not open it,
 * so they have to run while it is open.
 */
#include "foundation/untSetupTools.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "platform/db/Connection.h"

#include <QDebug>

#include <algorithm>
#include <iterator>
#include <variant>
#include <vector>

namespace {

// ---------------------------------------------------------------- the copied settings

enum class CopyKind { Int, Text, Conn };

// One row of the copy list. global points at the live variable, so saving reads the current value
// and loading overwrites it in place; its alternative must fit kind, since std::get throws
// otherwise.
struct CopiedSetting {
    QString name;
    CopyKind kind;
    std::variant<int*, QString*> global;
};

// Every machine setting but the four switches that stay on the counter PC, in list order.
const std::vector<CopiedSetting>& copiedSettings()
{
#define KORVANE_COPIED_SETTING(kind, name) CopiedSetting{QStringLiteral(#name), CopyKind::kind, &name},
    // Built once on the first call. Later calls return the same rows in the same order, which
    // LoadSetupFromMain relies on when it pairs values with settings by index.
    static const std::vector<CopiedSetting> rows = [] {
        std::vector<CopiedSetting> all{KORVANE_MACHINE_SETTINGS(KORVANE_COPIED_SETTING)};
        const int* const local[] = {&giSetKibHome, &giSetKibSave, &giSetKibWdel, &giSetKibRbar};
        // The switches are recognized by the address of their global and not by name. Text rows
        // hold a QString*, so get_if gives null for them and they stay.
        std::erase_if(all, [&local](const CopiedSetting& s) {
            const auto* p = std::get_if<int*>(&s.global);
            return p && std::find(std::begin(local), std::end(local), *p) != std::end(local);
        });
        return all;
    }();
#undef KORVANE_COPIED_SETTING
    return rows;
}

// Like the copied settings, these two names become keys only with the counter number appended.
const QString kSetPosVersion = QStringLiteral("gsSetPosVersion");
const QString kSetPrnWait = QStringLiteral("giSetPrnWait");
constexpr int kKibKorea = 1;    // settings table flag of KibKorea
constexpr int kCardList = 401;  // the list of ExtCode that holds the card companies

// ---------------------------------------------------------------- card companies

// KiCC
constexpr CardCompany kCardsKiCC[] = {
    {6, u"하나카드"},  {7, u"신한카드"},  {8, u"외환카드"}, {16, u"국민카드"}, {18, u"농협카드"},
    {26, u"비씨카드"}, {27, u"현대카드"}, {28, u"JCB"},     {29, u"엘지카드"}, {31, u"삼성카드"},
    {47, u"롯데카드"}, {48, u"해외DIN"},  {49, u"해외MST"}, {50, u"해외VISA"},
};

// FDK
constexpr CardCompany kCardsFDK[] = {
    {1, u"비씨"},          {2, u"신한"},  {3, u"삼성"},  {4, u"현대"},    {5, u"롯데"},        {7, u"국민"},
    {8, u"외환"},          {9, u"해외"},  {11, u"수협"}, {12, u"농협"},   {13, u"시티(한미)"}, {14, u"평화"},
    {15, u"시티(구한미)"}, {17, u"신협"}, {18, u"은련"}, {19, u"롯데19"}, {22, u"제주"},       {23, u"광주"},
    {24, u"전북"},         {25, u"조흥"}, {27, u"하나"}, {30, u"신세계"}, {44, u"카카오페이"}, {76, u"제로페이"},
};

// SMARTRO
constexpr CardCompany kCardsSMARTRO[] = {
    {170, u"국민카드"},
    {171, u"농협"},
    {172, u"한미은행"},
    {173, u"수협"},
    {175, u"우리카드"},
    {176, u"씨티은행"},
    {177, u"신세계한미"},
    {200, u"해외카드"},
    {203, u"해외카드(LG)"},
    {300, u"신한카드"},
    {400, u"비씨카드"},
    {505, u"외환카드"},
    {506, u"광주은행"},
    {507, u"제주은행"},
    {508, u"전북은행"},
    {511, u"조흥은행"},
    {514, u"신한은행"},
    {516, u"주택은행"},
    {521, u"하나은행"},
    {522, u"산은캐피탈"},
    {1000, u"JCB카드"},
    {1100, u"롯데아멕스카드"},
    {1200, u"현대카드"},
    {1300, u"삼성카드"},
    {1400, u"롯데카드"},
    {3900, u"카카오페이"},
    {4300, u"바코드 계좌이체"},
    {5100, u"크라운베이커리"},
    {7300, u"LG My Point"},
    {7301, u"LG정유"},
    {7302, u"LG 보너스클럽"},
    {7400, u"OK CashBag"},
    {7500, u"드림라이프카드"},
    {7700, u"제로페이"},
    {7900, u"All@카드"},
    {8002, u"뱅크타운(수표조회)"},
    {8003, u"금융결제원(직불)"},
    {9100, u"SECUTEC"},
    {9200, u"KT"},
    {9300, u"INTERBANK"},
    {9400, u"KTF"},
};

// NiCE
constexpr CardCompany kCardsNiCE[] = {
    {100, u"비씨"},
    {110, u"우리"},
    {200, u"KB국민"},
    {201, u"NH농협"},
    {202, u"수협"},
    {203, u"한미"},
    {204, u"농협참사랑"},
    {206, u"씨티"},
    {300, u"외환"},
    {301, u"제주"},
    {302, u"광주"},
    {303, u"전북"},
    {305, u"산은캐피탈"},
    {309, u"주택"},
    {310, u"하나"},
    {400, u"삼성"},
    {500, u"신한"},
    {700, u"JCB"},
    {800, u"현대"},
    {810, u"해외DINERS"},
    {900, u"롯데"},
    {1000, u"해외VISA"},
    {1100, u"해외MASTER"},
    {1300, u"농협전자상품권"},
    {1400, u"월드패스"},
    {1500, u"KVP"},
    {1600, u"러시아 MIR"},
    {1610, u"베트남 E월렛"},
    {1620, u"베트남 NAPAS"},
    {1630, u"인도네시아 GPN"},
    {1700, u"해외AMEX"},
    {1800, u"한화자사"},
    {1900, u"해외은련"},
    {2100, u"직불"},
    {3000, u"SKT멤버스"},
    {3001, u"GOB"},
    {3002, u"캐쉬백"},
    {3003, u"엘지포인트"},
    {3004, u"엘지보너스"},
    {3005, u"티씨아이"},
    {3007, u"크레비즈"},
    {3008, u"LGU+멤버스"},
    {3009, u"글로벌캐쉬"},
    {3010, u"GB카드"},
    {3012, u"코스통상"},
    {3013, u"KT멤버스"},
    {3014, u"ROOT25"},
    {3015, u"자유도시"},
    {3016, u"메트릭스"},
    {3017, u"삼성포인트"},
    {3018, u"MBCARD"},
    {3019, u"블루머니"},
    {3020, u"KT콜"},
    {3021, u"NICEPG오프라인PG"},
    {3024, u"프리포인트"},
    {3025, u"A1포인트"},
    {3035, u"기프티콘"},
    {3036, u"한페이시스"},
    {3037, u"기가포인트"},
    {3038, u"꿈자람"},
    {3039, u"푸르미"},
    {3040, u"뷰티플렉스"},
    {3041, u"에코머니"},
    {3042, u"온누리상품권"},
    {3043, u"와이즈포인트"},
    {3044, u"해피포인트"},
    {3045, u"유카드코리아"},
    {3046, u"바우처서비스"},
    {3047, u"더존"},
    {3048, u"캐시비"},
    {3049, u"현금IC"},
    {3051, u"오포인트"},
    {3052, u"이니시스"},
    {3053, u"EXIMBAY DCC"},
    {3054, u"하이굿"},
    {3055, u"오피넷 유가정보"},
    {3056, u"위챗페이"},
    {3057, u"리퀴드페이"},
    {3059, u"ALLIEX DCC"},
    {3060, u"글로벌텍스프리"},
    {3061, u"파투아"},
    {3062, u"HiPay"},
    {3063, u"L.POINT"},
    {3064, u"알리페이"},
    {3066, u"KICC"},
    {3067, u"매칭찬스"},
    {3068, u"ATA POINT"},
    {3070, u"농협신경제통합"},
    {3071, u"다날오프라인PG"},
    {3074, u"PayPro"},
    {3075, u"다날삼성페이"},
    {3076, u"BON포인트"},
    {3077, u"카카오상품권"},
    {3078, u"제로페이"},
    {3079, u"도로공사 미납요금"},
    {3080, u"현대M포인트"},
    {3081, u"카카오페이 머니"},
    {3083, u"세틀뱅크오프라인PG"},
    {3084, u"SSGPAY"},
    {3085, u"PAYCO"},
    {3086, u"L.PAY"},
    {3143, u"해피상품권"},
    {5000, u"현금영수증"},
    {5010, u"갤럭시아현금영수증"},
    {5020, u"헥토현금영수증"},
    {5100, u"국세청 일용근로소득"},
    {9100, u"제이티넷"},
    {9900, u"출입QR"},
};

// KiS
constexpr CardCompany kCardsKiS[] = {
    {1, u"비씨카드"},        {2, u"국민카드"},
    {3, u"외환카드"},        {4, u"삼성카드"},
    {5, u"신한카드"},        {8, u"해외카드(비자,마스터)"},
    {9, u"현대카드"},        {10, u"롯데카드"},
    {12, u"농협카드"},       {13, u"수협카드"},
    {14, u"씨티카드(한미)"}, {15, u"하나SK카드"},
    {17, u"광주카드"},       {22, u"전북카드"},
    {23, u"제주카드"},       {24, u"씨티카드(신세계한미)"},
    {28, u"해외카드(JCB)"},  {31, u"씨티카드"},
    {3900, u"카카오페이"},   {7700, u"제로페이"},
};

// Closes the global connection when it goes, however the work between ends.
class ToolConnection {
public:
    // Binds to the global connection before opening it: 0 means the main database, any other value
    // the POS database. The object owns no connection of its own, only the duty to close the
    // global one.
    explicit ToolConnection(int which) : conn_(which == 0 ? goMainConn : goPosConn)
    {
        if (DbOpenConnection(which == 0 ? 0 : 1, 0) != 0) {
            // A constructor that throws never gets its destructor run, so the connection has to be
            // closed by hand here.
            conn_.close();
            throw db::DbError(which == 0 ? QStringLiteral("the main database cannot be opened: ") + dbName(gsSetMainDB)
                                         : QStringLiteral("the POS database cannot be opened: ") + dbName(gsSetPosDB));
        }
    }
    ~ToolConnection() { conn_.close(); }
    ToolConnection(const ToolConnection&) = delete;
    ToolConnection& operator=(const ToolConnection&) = delete;

private:
    // The database part alone: the setting also holds the password.
    static QString dbName(const QString& text) { return db::ConnectionText::parse(text).database; }
    // A reference to goMainConn or goPosConn; two live objects for the same database would share
    // it, and the first to end would close it for both.
    db::Connection& conn_;
};

// The connection answers a statement.
void probe(db::Connection& c) { c.scalar(QStringLiteral("SELECT 1")); }

}  // namespace

// ---------------------------------------------------------------- connection setting texts

QString MakeDbText(const SetupDbParts& parts)
{
    // Each part is trimmed, the password included, so blanks at its ends do not survive. Parts are
    // not checked for semicolons here; SetupDbPartAllowed does that.
    db::ConnectionText text;
    text.server = StrTrim(parts.server);
    text.driver = StrTrim(parts.driver);
    text.uid = StrTrim(parts.user);
    text.pwd = StrTrim(parts.password);
    text.database = StrTrim(parts.database);
    return text.toString();
}

// ---------------------------------------------------------------- fields

QString SetupFieldText(const QString& typed, const QString& emptyDefault, bool upperCase)
{
    // The default is applied after cleaning, so input of blanks alone also falls back to it. The
    // default itself is not cleaned, but it is upper-cased when upperCase is set.
    QString text = StrSqlSafeTrim(typed, 0);
    if (text.isEmpty())
        text = emptyDefault;
    return upperCase ? StrUCase(text) : text;
}

// The semicolon separates the fields of a connection text, so a part such as "shop;1" would be cut
// in two when the text is parsed again.
bool SetupDbPartAllowed(const QString& text) { return !text.contains(u';'); }

// ---------------------------------------------------------------- tool connections

void RunSetupTool(int which, const std::function<void()>& work)
{
    // The connection closes when this scope ends, also when work throws; the exception then
    // travels on to the caller. When opening fails, work is not called at all.
    ToolConnection connection(which);
    work();
}

int TestSetupConnection(int which)
{
    try {
        // Opening alone is not taken as proof: a statement has to be answered too. A failure of
        // either step arrives below as an exception and gives 1.
        RunSetupTool(which, [which] { probe(which == 0 ? goMainConn : goPosConn); });
        return 0;
    } catch (const std::exception& e) {
        qWarning().noquote() << "setup: connection test failed:" << e.what();
        return 1;
    }
}

void CheckPosReachesMain()
{
    // The calls are nested so that the POS connection is still open while the main one is opened
    // and probed; the main one closes first. A failure is not turned into a code as in
    // TestSetupConnection but passed on as an exception.
    RunSetupTool(1, [] {
        probe(goPosConn);
        RunSetupTool(0, [] { probe(goMainConn); });
    });
}

// ---------------------------------------------------------------- KibKorea copies

QStringList SetupCopyNames()
{
    QStringList names;
    for (const CopiedSetting& s : copiedSettings())
        names << s.name;
    return names;
}

// The key is the setting's name followed directly by posNo: giSetVan for counter "2" is stored
// under "giSetVan2". posNo is used as given, so loading and clearing must pass the same spelling;
// "02" would address other rows.
void SaveSetupToMain(const QString& posNo)
{
    // This transaction spans the whole copy. Its commit comes after the version entry, so an
    // exception from any writer leaves the function before the commit is reached.
    db::Transaction transaction(goMainConn);
    for (const CopiedSetting& s : copiedSettings()) {
        const QString key = s.name + posNo;
        switch (s.kind) {
        case CopyKind::Int:
            // Integers are kept as text in RegChar and not in RegInt; LoadSetupFromMain reads that
            // column and converts the text back.
            SetRegChar(key, QString::number(*std::get<int*>(s.global)), kKibKorea);
            break;
        case CopyKind::Text:
            SetRegChar(key, *std::get<QString*>(s.global), kKibKorea);
            break;
        case CopyKind::Conn:
            // Connection texts go to RegText because SetRegChar cuts its value to 50 display
            // columns, and a shortened scrambled text could not be restored.
            SetRegText(key, ScrambleText(*std::get<QString*>(s.global)), kKibKorea);
            break;
        }
    }
    // The version entry is outside the copy list, so loading a copy does not read it back.
    SetRegChar(kSetPosVersion + posNo, gsSetPosVersionText, kKibKorea);
    transaction.commit();
}

// Empties the values of a counter's copy but leaves its rows in place. The writers are upserts, so
// a key without a row gets an empty one.
void ClearSetupOnMain(const QString& posNo)
{
    db::Transaction transaction(goMainConn);
    for (const CopiedSetting& s : copiedSettings()) {
        const QString key = s.name + posNo;
        // The column must be the one SaveSetupToMain fills for this kind; emptying the other one
        // would leave the old value readable.
        if (s.kind == CopyKind::Conn)
            SetRegText(key, QString(), kKibKorea);
        else
            SetRegChar(key, QString(), kKibKorea);
        // The printer wait entry has no row in the copy list, so it is emptied along with the
        // printer port, which is found by the address of its global.
        if (const auto* text = std::get_if<QString*>(&s.global); text && *text == &gsSetPrnPort)
            SetRegChar(kSetPrnWait + posNo, QString(), kKibKorea);
    }
    SetRegChar(kSetPosVersion + posNo, QString(), kKibKorea);
    transaction.commit();
}

// Returns an empty text when the copy was loaded, otherwise the refused counter number for the
// caller to report. Because of the two passes, an exception while reading or unscrambling also
// leaves the globals as they were.
QString LoadSetupFromMain(const QString& posNo)
{
    // Everything is read and checked before any global changes.
    std::vector<QString> values;
    values.reserve(copiedSettings().size());
    for (const CopiedSetting& s : copiedSettings()) {
        const QString key = s.name + posNo;
        // The column follows the kind as in SaveSetupToMain. Exactly one value is added per
        // setting, so index i in the second loop means the same setting in both lists.
        values.push_back(s.kind == CopyKind::Conn ? UnscrambleText(GetRegText(key, kKibKorea))
                                                  : GetRegChar(key, kKibKorea));
        // The counter number follows the one rule of every writer of it: a copy holding one the
        // start refuses (a copy an earlier version saved for a typed 100) loads nothing.
        if (const auto* global = std::get_if<int*>(&s.global);
            global != nullptr && *global == &giSetPosNo && !PosNoFromText(values.back()))
            return values.back().trimmed();  // never empty: an empty number reads 1
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const CopiedSetting& s = copiedSettings()[i];
        // Conn and Text share the other branch: both hold a QString*, and connection texts were
        // already unscrambled in the first pass.
        if (s.kind == CopyKind::Int)
            *std::get<int*>(s.global) = StrToLng(values[i]);
        else
            *std::get<QString*>(s.global) = values[i];
    }
    return {};
}

// ---------------------------------------------------------------- card companies

std::span<const CardCompany> CardCompanyList(int van)
{
    // The numbers are those of giSetVan. The spans point at constant tables that live as long as
    // the program, so callers may keep them; a network without a table, such as 3 for none, gives
    // an empty span.
    switch (van) {
    case 1:
        return kCardsKiCC;
    case 4:
        return kCardsFDK;
    case 5:
        return kCardsSMARTRO;
    case 9:
        return kCardsNiCE;
    case 10:
        return kCardsKiS;
    default:
        return {};
    }
}

// Replaces the stored card companies with the list of the current network. With no list for
// giSetVan it returns before the delete, so the existing rows stay.
void MakeCardTable()
{
    const std::span<const CardCompany> list = CardCompanyList(giSetVan);
    if (list.empty())
        return;
    const QString date = TodayStr8();
    const QString time = NowStr6();
    // The first key joins the last six date digits with the first four time digits: 250314 and
    // 093015 give 2503140930. That exceeds a signed 32-bit integer, hence qint64.
    const qint64 firstKey = StrToCur(StrRight(date, 6) + StrLeft(time, 4)).wholePart();
    // Delete and inserts share one transaction that is committed after the last row, so the old
    // list is not given up before the new one is complete.
    db::Transaction transaction(goMainConn);
    DeleteCardCompanies();
    qint64 key = firstKey;
    // Keys count up from the first one, so the 14 KiCC rows would take 2503140930 to 2503140943.
    // The order of the table is therefore the order of the keys.
    for (const CardCompany& card : list)
        InsertCardCompany(QString::fromUtf16(card.name), Currency::fromWhole(key++), Currency(card.code), date, time);
    transaction.commit();
}

// Adds one row to the card company list, marked by kCardList in EcdIO. It opens no transaction
// itself; MakeCardTable supplies one around the series.
void InsertCardCompany(const QString& name, Currency key, Currency code, const QString& date8, const QString& time6)
{
    const int affected = goMainConn.execute(
        QStringLiteral("INSERT INTO ExtCode (EcdKey, EcdIO, EcdNo, EcdName, EcdJata, EcdWrtDate, EcdWrtTime) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {db::toDb(key), kCardList, db::toDb(code), name, 0, date8, time6});
    // Both counters are overwritten by each statement, so after MakeCardTable they hold the count
    // of the last insert and not the total.
    gvExecCount = affected;
    giDbExecCount = affected;
}

void DeleteCardCompanies()
{
    // Only EcdIO is tested, so the rows go whichever network they came from, while other lists in
    // ExtCode are untouched.
    const int affected = goMainConn.execute(QStringLiteral("DELETE FROM ExtCode WHERE EcdIO = ?"), {kCardList});
    gvExecCount = affected;
    giDbExecCount = affected;
}

QString SetupDeviceNotes()
{
    static const char16_t* const lines[] = {
        u"",
        u"< KIS >",
        u"- 키보드(PP311SM/Speed 115,200) 세팅은 PP301BU 로",
        u"- 사인패드(KIS-SP100/Speed 57,600)",
        u"- 최초키다운로드 버튼 활성화",
        u"- C:\\Program Files\\KisAgent\\AgndInfo.ini 파일내 KeyDownDate= 값을 삭제한 다음 재실행",
        u"",
        u"< KICC >",
        u"- 리더기(ED-947/Speed 57,600,Port 80)",
        u"- 사인패드(EasyPad 서명패드,",
        u"           EP-635,EP-635S,EP-622,EP-681,EP-731N/Speed 57,600)",
        u"- 소캣에러 #10013 -> 웹서버를 종료할것 (웹서버포트 충돌)",
        u"- EasyCard 서버포트 변경 방법",
        u"- C:\\Program Files\\Kicc\\EasyCard2\\Setup.ini 파일내 HTTPPORT=포트번호 입력",
        u"",
        u"< SMARTRO >",
        u"- 리더기(STM-D541(U)/Speed 115,200)",
        u"- 사인패드(SMT-D123U/Speed 38,400)",
        u"- 설정비번9082",
        u"",
        u"< NICE >",
        u"- 리더기(JSF-2600Q/Speed 38,400)",
        u"",
        u"",
        u"",
        u"",
        u"",
    };
    QString text;
    // Every entry ends with a line break, so the empty entries become blank lines, including the
    // first one and the five at the end.
    for (const char16_t* line : lines)
        text += QString::fromUtf16(line) + u'\n';
    return text;
}
