/*
 * Builds the machine-setup dialog and moves values between its controls and the global settings. A
 * showing loads the settings into the globals and from there into the form; saving goes from the
 * form to the globals and then to storage. Binding tables pair controls with globals for both
 * directions, and fields_ holds the clean-up rules and focus state of the text entries. The
 * database buttons take the typed connection into the globals first and run their work through
 * runTool; the terminal buttons go through runAgentService. Both park the focus and disable what
 * was pressed until the work is over.
 */
#include "foundation/frmSetup.h"

#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "foundation/untSetupTools.h"
#include "foundation/untStrings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FocusFrame.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

using platform::ui::guard;
using platform::ui::guarded;
using platform::ui::MessageKind;

namespace {

const QString kToolError = QStringLiteral("* 작업 오류 발생 !");
const QString kSemicolonRefused = QStringLiteral("* 접속 설정에는 ; 문자를 쓸 수 없습니다 !");

// The value is what the setting stores; the order in a list is the order on screen, so 3 may stand
// before 0.
struct Option {
    int value;
    const char16_t* caption;
};

// An option group of the dialog: its buttons (named prefix + value + "Opt") laid out in rows
// of `columns`, each carrying its value as its id.
QButtonGroup* addOptions(QWidget* owner, QGridLayout* grid, int row, const QString& prefix,
                         std::initializer_list<Option> options, int columns)
{
    // A QButtonGroup is exclusive by default: checking one button unchecks the others. Until one
    // is checked, checkedId() gives -1, which FormToSetup has to allow for.
    auto* group = new QButtonGroup(owner);
    group->setObjectName(prefix + QStringLiteral("Grp"));
    int i = 0;
    for (const Option& o : options) {
        auto* button = new QRadioButton(QString::fromUtf16(o.caption), owner);
        button->setObjectName(prefix + QString::number(o.value) + QStringLiteral("Opt"));
        group->addButton(button, o.value);
        // Fills from left to right and then down: with row 0 and 6 columns the seventh option (i =
        // 6) lands in row 1, column 0.
        grid->addWidget(button, row + i / columns, i % columns);
        ++i;
    }
    return group;
}

QCheckBox* addCheck(QWidget* owner, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, owner);
    box->setObjectName(name);
    return box;
}

QPushButton* addButton(QWidget* owner, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(name);
    return button;
}

QLabel* label(QWidget* owner, const QString& text) { return new QLabel(text, owner); }

// Enables a button again when it goes, also when the work in between failed.
struct EnableAgain {
    // Borrowed: the button must still exist when this object goes.
    QAbstractButton* button;
    ~EnableAgain() { button->setEnabled(true); }
};

// Parks the focus in the sink while it lives (the control pressed is disabled meanwhile) and
// gives it back to the control that had it when it goes, so that the cashier sees where the keys
// are after a tool as before it.
class ParkedWhile {
public:
    // The focus widget is read before the body parks the focus, or the sink itself would be
    // remembered.
    explicit ParkedWhile(platform::ui::FocusSink& sink) : sink_(sink), had_(sink.window()->focusWidget())
    {
        sink_.park();
    }
    ~ParkedWhile()
    {
        QWidget* had = had_.data();
        // The focus goes back if the control still exists (the QPointer is null after a deletion),
        // can take it, and the sink still holds it; a control that took the focus meanwhile keeps
        // it. The pressed button must be enabled again by now, so users of this class declare it
        // ahead of whatever restores the buttons: C++ destroys in reverse order.
        if (had != nullptr && had != &sink_ && had->isEnabled() && had->isVisible() &&
            sink_.window()->focusWidget() == &sink_)
            had->setFocus(Qt::OtherFocusReason);
    }
    // A copy would give the focus back a second time.
    ParkedWhile(const ParkedWhile&) = delete;
    ParkedWhile& operator=(const ParkedWhile&) = delete;

private:
    platform::ui::FocusSink& sink_;
    QPointer<QWidget> had_;
};

// Disables controls while it lives and gives each its own state back when it goes.
class RestWhile {
public:
    explicit RestWhile(std::initializer_list<QWidget*> controls)
    {
        for (QWidget* c : controls) {
            // The state is recorded before the control is disabled. A terminal button that was
            // disabled for the chosen card company therefore stays disabled afterwards.
            kept_.push_back({c, c->isEnabled()});
            c->setEnabled(false);
        }
    }
    ~RestWhile()
    {
        for (const auto& [control, enabled] : kept_)
            control->setEnabled(enabled);
    }
    // A copy would write the recorded states back twice, the second time over whatever had changed
    // since.
    RestWhile(const RestWhile&) = delete;
    RestWhile& operator=(const RestWhile&) = delete;

private:
    std::vector<std::pair<QWidget*, bool>> kept_;
};

void setTextColor(QWidget* field, const QColor& color)
{
    // Works on a copy of the field's own palette, so the other colour roles stay as they are.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, color);
    field->setPalette(palette);
}

// The bindings of the dialog's controls to the settings globals.
struct OptionBinding {
    QButtonGroup* group;
    int* setting;
    // The accepted range, both ends included; a value outside it is replaced by fallback when the
    // form is filled. With 0, 10 and 3 for the card company, a stored 12 becomes 3, the button
    // "없음".
    int low;
    int high;
    int fallback;
};
struct CheckBinding {
    QCheckBox* box;
    int* setting;
};
struct IntFieldBinding {
    QLineEdit* edit;
    int* setting;
};
struct TextFieldBinding {
    QLineEdit* edit;
    QString* setting;
};

// Borrowed pointers to controls and globals, built anew for each transfer. A control added to the
// dialog needs an entry in one of these tables, or some code of its own, to be shown and saved.
struct Bindings {
    std::vector<IntFieldBinding> ints;
    std::vector<TextFieldBinding> texts;
    std::vector<OptionBinding> options;
    std::vector<CheckBinding> checks;  // without the four switches of "기타"
};

// Serves SetupToForm and FormToSetup alike, so the two directions cannot drift apart. The controls
// must have been built.
Bindings bindingsOf(const TSetupFrm& f)
{
    Bindings b;
    b.ints = {{f.KibPosNoTxt, &giSetPosNo},
              {f.ScanPortTxt, &giSetScanPort},
              {f.SignPortNoTxt, &giSetSignPortNo},
              {f.CoinPortNoTxt, &giSetCoinPortNo}};
    b.texts = {{f.KibIdTxt, &gsSetID},        {f.KibPassTxt, &gsSetPWD}, {f.ScanComTxt, &gsSetScan},
               {f.PrnPortTxt, &gsSetPrnPort}, {f.SaupNoTxt, &gsSaupNo},  {f.DanNoTxt, &gsSetDanId}};
    // The range can be wider than the buttons on offer: SetDispGrp accepts 0 to 7 but has buttons
    // for 0 and 5.
    b.options = {{f.SetVanGrp, &giSetVan, 0, 10, 3},    {f.SetVanDanGrp, &giSetVanDan, 0, 1, 0},
                 {f.SetPosGrp, &giSetPos, 0, 5, 0},     {f.SetKeyGrp, &giSetKey, 0, 4, 0},
                 {f.SetPrintGrp, &giSetPrint, 0, 5, 0}, {f.SetDispGrp, &giSetDisp, 0, 7, 0},
                 {f.SetCoinGrp, &giSetCoin, 0, 2, 0},   {f.SetDrawGrp, &giSetDraw, 0, 2, 0}};
    b.checks = {
        {f.HanScanerChk, &giSetHandScaner}, {f.Sign0Chk, &giSetSign0},          {f.SetPrintBarChk, &giSetPrnBarcode},
        {f.CcNotChk, &giSetCcNot},          {f.Vb6IcChk, &giSetVb6Ic},          {f.PanLimitChk, &giSetPanmeLimit},
        {f.GdsAddNotChk, &giSetGdsAddNot},  {f.SetDrawAutoChk, &giSetDrawAuto}, {f.SetPrintMenuChk, &giSetPrintMenu},
        {f.SetSoundOffChk, &giSetSoundOff}};
    return b;
}

// Transferred ahead of the other settings in both directions. CcNotChk stands in the same box on
// screen but belongs to bindingsOf.
std::vector<CheckBinding> switchesOf(const TSetupFrm& f)
{
    return {{f.KibHomeChk, &giSetKibHome},
            {f.KibSaveChk, &giSetKibSave},
            {f.KibWdelChk, &giSetKibWdel},
            {f.KibRbarChk, &giSetKibRbar}};
}

void checksToForm(const std::vector<CheckBinding>& checks)
{
    // Exactly 1 counts as checked: a stored 2 shows an empty box, and formToChecks then writes it
    // back as 0.
    for (const CheckBinding& c : checks)
        c.box->setChecked(*c.setting == 1);
}

void formToChecks(const std::vector<CheckBinding>& checks)
{
    for (const CheckBinding& c : checks)
        *c.setting = c.box->isChecked() ? 1 : 0;
}

void dbTextToForm(const QString& text, QComboBox* driver, QLineEdit* server, QLineEdit* database, QLineEdit* user,
                  QLineEdit* password)
{
    // Read as the logon reads it: any driver but {SQLite} is a database server.
    const DbSettingParts parts = SplitDbSetting(text);
    // The list offers two drivers, so the choice follows from fileDatabase. A setting that names
    // another server driver shows as PostgreSQL, and formToDbText then writes it that way.
    driver->setCurrentText(parts.fileDatabase ? gsDriverSQLite : gsDriverPostgreSQL);
    server->setText(parts.server);
    database->setText(parts.database);
    user->setText(parts.user);
    password->setText(parts.password);
}

QString formToDbText(const QComboBox* driver, const QLineEdit* server, const QLineEdit* database, const QLineEdit* user,
                     const QLineEdit* password)
{
    // The parts go in the order driver, server, database, user, password, whatever the layout on
    // screen.
    return MakeDbText({driver->currentText(), server->text(), database->text(), user->text(), password->text()});
}

// A one-line input box through the modal point. Cancelling gives the empty text.
QString askText(QWidget* parent, const QString& title, const QString& prompt)
{
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("InputBox"));
    platform::ui::frameFocus(&box);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(QString());
    // Cancelling and accepting an empty entry give the same result, so the caller cannot tell them
    // apart.
    return platform::ui::showModal(box) == QDialog::Accepted ? box.textValue() : QString();
}

}  // namespace

// ---------------------------------------------------------------- construction

QLineEdit* TSetupFrm::addField(QLineEdit* edit, const QString& name, const QString& emptyDefault, bool upperCase,
                               bool dbPart)
{
    // Makes a line edit a managed field: it is listed with its text for an empty entry, its
    // upper-case rule and whether it belongs to a database setting. The event filter then reports
    // its focus changes, and eventFilter finds the entry again through fieldOf. An edit that is
    // not registered here gets neither the colours nor the clean-up.
    edit->setObjectName(name);
    fields_.push_back({edit, emptyDefault, upperCase, dbPart, {}});
    platform::ui::setFieldColor(edit, platform::ui::EntryChain::idleColor());
    edit->installEventFilter(this);
    platform::ui::onKeyDown(edit, [this, edit](int& Key, Qt::KeyboardModifiers) { FieldKeyDown(edit, Key); });
    return edit;
}

TSetupFrm::TSetupFrm(QWidget* parent) : QDialog(parent), SetFocusBtn(new platform::ui::FocusSink(this))
{
    // The constructor builds and connects the controls but fills in no settings; the values come
    // with FormShow at each showing.
    setObjectName(QStringLiteral("SetupFrm"));
    setWindowTitle(QStringLiteral("포스 설정 작업"));
    platform::ui::frameFocus(this);
    setModal(true);
    resize(784, 561);
    // Eight database fields and ten others make 18, so the list gets its memory once.
    fields_.reserve(18);

    auto* left = new QWidget(this);
    left->setFixedWidth(462);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    rightColumn_ = new QWidget(this);
    rightColumn_->setFixedWidth(310);
    auto* rightLayout = new QVBoxLayout(rightColumn_);
    rightLayout->setContentsMargins(0, 0, 0, 0);

    // ---- "메인 DB" and "포스 DB"
    auto dbGroup = [this](const QString& title, const QString& prefix, QComboBox*& driver, QLineEdit*& server,
                          QLineEdit*& database, QLineEdit*& user, QLineEdit*& password, QPushButton*& test) {
        // One builder for both boxes. The prefix makes the object names ("Main" gives
        // MainServerTxt and KibMainBtn), and the reference parameters hand the new controls to the
        // dialog's members.
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        driver = new QComboBox(box);
        driver->setObjectName(prefix + QStringLiteral("DriverCmb"));
        driver->addItems({gsDriverSQLite, gsDriverPostgreSQL});
        // No text for an empty entry, no upper case, but marked as a database part, so FieldExit
        // tests it before accepting it.
        server = addField(new QLineEdit(box), prefix + QStringLiteral("ServerTxt"), {}, false, true);
        database = addField(new QLineEdit(box), prefix + QStringLiteral("DbTxt"), {}, false, true);
        user = addField(new QLineEdit(box), prefix + QStringLiteral("IdTxt"), {}, false, true);
        password = addField(new QLineEdit(box), prefix + QStringLiteral("PassTxt"), {}, false, true);
        password->setEchoMode(QLineEdit::Password);
        test = addButton(box, QStringLiteral("Kib") + prefix + QStringLiteral("Btn"), QStringLiteral("?"));
        grid->addWidget(label(box, QStringLiteral("종류")), 0, 0);
        grid->addWidget(driver, 0, 1);
        grid->addWidget(label(box, QStringLiteral("컴퓨터명")), 1, 0);
        grid->addWidget(server, 1, 1);
        grid->addWidget(label(box, QStringLiteral("DB")), 2, 0);
        grid->addWidget(database, 2, 1);
        grid->addWidget(label(box, QStringLiteral("ID")), 3, 0);
        grid->addWidget(user, 3, 1);
        grid->addWidget(label(box, QStringLiteral("Pass")), 4, 0);
        grid->addWidget(password, 4, 1);
        grid->addWidget(test, 4, 2);
        test->setFixedWidth(28);
        return box;
    };
    auto* dbRow = new QHBoxLayout;
    dbRow->addWidget(dbGroup(QStringLiteral("메인 DB"), QStringLiteral("Main"), MainDriverCmb, MainServerTxt, MainDbTxt,
                             MainIdTxt, MainPassTxt, KibMainBtn));
    dbRow->addWidget(dbGroup(QStringLiteral("포스 DB"), QStringLiteral("Pos"), PosDriverCmb, PosServerTxt, PosDbTxt,
                             PosIdTxt, PosPassTxt, KibPosBtn));
    leftLayout->addLayout(dbRow);

    // ---- "기본 설정"
    {
        auto* box = new QGroupBox(QStringLiteral("기본 설정"), this);
        auto* grid = new QGridLayout(box);
        KibPosNoTxt = addField(new QLineEdit(box), QStringLiteral("KibPosNoTxt"), QStringLiteral("1"));
        KibIdTxt = addField(new QLineEdit(box), QStringLiteral("KibIdTxt"));
        KibPassTxt = addField(new QLineEdit(box), QStringLiteral("KibPassTxt"));
        // Speed, parity, data bits and stop bits. The last argument asks for upper case, so
        // "9600,n,8,1" becomes "9600,N,8,1" when the field is left.
        ScanComTxt = addField(new QLineEdit(box), QStringLiteral("ScanComTxt"), QStringLiteral("9600,N,8,1"), true);
        ScanPortTxt = addField(new QLineEdit(box), QStringLiteral("ScanPortTxt"), QStringLiteral("1"));
        HanScanerChk = addCheck(box, QStringLiteral("HanScanerChk"), QStringLiteral("스캐너 사용 안함"));
        grid->addWidget(label(box, QStringLiteral("계산대번호")), 0, 0);
        grid->addWidget(KibPosNoTxt, 0, 1);
        grid->addWidget(label(box, QStringLiteral("아이디")), 0, 2);
        grid->addWidget(KibIdTxt, 0, 3);
        grid->addWidget(label(box, QStringLiteral("비밀번호")), 0, 4);
        grid->addWidget(KibPassTxt, 0, 5);
        grid->addWidget(label(box, QStringLiteral("스캐너설정")), 1, 0);
        grid->addWidget(ScanComTxt, 1, 1, 1, 2);
        grid->addWidget(label(box, QStringLiteral("포트")), 1, 3);
        grid->addWidget(ScanPortTxt, 1, 4);
        grid->addWidget(HanScanerChk, 2, 0, 1, 6);
        leftLayout->addWidget(box);
    }

    // ---- "카드밴사"
    {
        auto* box = new QGroupBox(QStringLiteral("카드밴사"), this);
        auto* grid = new QGridLayout(box);
        SetVanGrp = addOptions(box, grid, 0, QStringLiteral("SetVan"),
                               {{3, u"없음"},
                                {0, u"?"},
                                {2, u"?"},
                                {4, u"FDK"},
                                {10, u"KiS"},
                                {1, u"KiCC"},
                                {5, u"SMARTRO"},
                                {9, u"NiCE"},
                                {6, u"?"},
                                {7, u"?"},
                                {8, u"?"}},
                               6);
        Vb6IcChk = addCheck(box, QStringLiteral("Vb6IcChk"), QStringLiteral("VB6IC"));
        // Eleven options in six columns fill row 0 and the columns 0 to 4 of row 1, which leaves
        // column 5 for this box. Another option in the list would land on the same cell.
        grid->addWidget(Vb6IcChk, 1, 5);
        leftLayout->addWidget(box);
    }

    // ---- "사인패드"
    {
        auto* box = new QGroupBox(QStringLiteral("사인패드"), this);
        auto* grid = new QGridLayout(box);
        SetVanDanGrp = addOptions(box, grid, 0, QStringLiteral("SetVanDan"), {{0, u"카드설정"}, {1, u"KiS-SP100"}}, 2);
        SignPortNoTxt = addField(new QLineEdit(box), QStringLiteral("SignPortNoTxt"), QStringLiteral("3"));
        Sign0Chk = addCheck(box, QStringLiteral("Sign0Chk"), QStringLiteral("Sign0"));
        // The two options take the columns 0 and 1 of this row, so the port controls begin at
        // column 2.
        grid->addWidget(label(box, QStringLiteral("포트")), 0, 2);
        grid->addWidget(SignPortNoTxt, 0, 3);
        grid->addWidget(Sign0Chk, 0, 4);
        leftLayout->addWidget(box);
    }

    // ---- "기타 설정"
    {
        auto* box = new QGroupBox(QStringLiteral("기타 설정"), this);
        auto* grid = new QGridLayout(box);
        SaupNoTxt = addField(new QLineEdit(box), QStringLiteral("SaupNoTxt"));
        DanNoTxt = addField(new QLineEdit(box), QStringLiteral("DanNoTxt"));
        SetDrawAutoChk = addCheck(box, QStringLiteral("SetDrawAutoChk"), QStringLiteral("돈통 자동 열기 (현금)"));
        SetPrintMenuChk = addCheck(box, QStringLiteral("SetPrintMenuChk"), QStringLiteral("영수증 출력 선택 금지"));
        SetSoundOffChk = addCheck(box, QStringLiteral("SetSoundOffChk"), QStringLiteral("음성 출력 사용 안함"));
        GdsAddNotChk = addCheck(box, QStringLiteral("GdsAddNotChk"), QStringLiteral("상품 중복 합치기 안함"));
        PanLimitChk = addCheck(box, QStringLiteral("PanLimitChk"), QStringLiteral("계산 상한 금액 해제"));
        CardTableBtn = addButton(box, QStringLiteral("CardTableBtn"), QStringLiteral("카드사테이블생성"));
        grid->addWidget(label(box, QStringLiteral("사업자번호")), 0, 0);
        grid->addWidget(SaupNoTxt, 0, 1);
        grid->addWidget(label(box, QStringLiteral("일련번호")), 1, 0);
        grid->addWidget(DanNoTxt, 1, 1);
        grid->addWidget(label(box, QStringLiteral("<-단말기ID")), 1, 2);
        grid->addWidget(SetDrawAutoChk, 2, 0, 1, 2);
        grid->addWidget(SetPrintMenuChk, 2, 2);
        grid->addWidget(SetSoundOffChk, 3, 0, 1, 2);
        grid->addWidget(GdsAddNotChk, 3, 2);
        grid->addWidget(PanLimitChk, 4, 0, 1, 2);
        grid->addWidget(CardTableBtn, 4, 2);
        NiceInputSnoCmd = addButton(box, QStringLiteral("NiceInputSnoCmd"), QStringLiteral("식별번호요청"));
        NiceKeyChgCmd = addButton(box, QStringLiteral("NiceKeyChgCmd"), QStringLiteral("키교환요청"));
        NiceDemonStatCmd = addButton(box, QStringLiteral("NiceDemonStatCmd"), QStringLiteral("데몬상태체크"));
        NiceSiteDownCmd = addButton(box, QStringLiteral("NiceSiteDownCmd"), QStringLiteral("가맹점다운"));
        FdkStartCmd = addButton(box, QStringLiteral("FdkStartCmd"), QStringLiteral("Win4POS구동"));
        FdkEndCmd = addButton(box, QStringLiteral("FdkEndCmd"), QStringLiteral("Win4POS종료"));
        FdkSetsCmd = addButton(box, QStringLiteral("FdkSetsCmd"), QStringLiteral("장치설정"));
        FdkPosCmd = addButton(box, QStringLiteral("FdkPosCmd"), QStringLiteral("POS인증"));
        NiceDispLbl = label(box, QString());
        NiceDispLbl->setObjectName(QStringLiteral("NiceDispLbl"));
        NiceDispLbl->setFixedWidth(185);
        // A label does not paint its background by default; without this the grey set below would
        // not be seen.
        NiceDispLbl->setAutoFillBackground(true);
        QPalette grey = NiceDispLbl->palette();
        grey.setColor(QPalette::Window, Qt::lightGray);
        NiceDispLbl->setPalette(grey);
        QPushButton* const nice[] = {NiceInputSnoCmd, NiceKeyChgCmd, NiceDemonStatCmd, NiceSiteDownCmd};
        QPushButton* const fdk[] = {FdkStartCmd, FdkEndCmd, FdkSetsCmd, FdkPosCmd};
        // The two families stand side by side in rows 5 to 8, the first across the columns 0 and
        // 1, the second in column 2. The result label follows in row 9.
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(nice[i], 5 + i, 0, 1, 2);
            grid->addWidget(fdk[i], 5 + i, 2);
        }
        grid->addWidget(NiceDispLbl, 9, 0, 1, 3);
        leftLayout->addWidget(box);
    }
    leftLayout->addStretch(1);

    // ---- right column
    auto optionBox = [this, rightLayout](const QString& title, const QString& prefix,
                                         std::initializer_list<Option> options, int columns, QGridLayout*& grid) {
        // The grid goes out through the last parameter, so the code after a call can add controls
        // to the same box. The next call overwrites it.
        auto* box = new QGroupBox(title, this);
        grid = new QGridLayout(box);
        QButtonGroup* group = addOptions(box, grid, 0, prefix, options, columns);
        rightLayout->addWidget(box);
        return group;
    };
    QGridLayout* grid = nullptr;
    SetPosGrp = optionBox(QStringLiteral("포스"), QStringLiteral("SetPos"),
                          {{0, u"일반 PC"}, {1, u"?"}, {2, u"?"}, {3, u"?"}, {4, u"?"}, {5, u"?"}}, 3, grid);
    SetKeyGrp = optionBox(QStringLiteral("키보드"), QStringLiteral("SetKey"),
                          {{0, u"일반 키보드"}, {2, u"BTC 98키"}, {1, u"?"}, {3, u"?"}, {4, u"?"}}, 3, grid);
    SetPrintGrp =
        optionBox(QStringLiteral("프린터"), QStringLiteral("SetPrint"),
                  {{0, u"없음"}, {4, u"SRP-350"}, {5, u"Prinche-III"}, {1, u"?"}, {2, u"?"}, {3, u"?"}}, 3, grid);
    {
        // The grid is still that of the printer box, the last one made, and its parent widget is
        // the box.
        QWidget* box = grid->parentWidget();
        PrnPortLbl = label(box, QStringLiteral("포트"));
        PrnPortLbl->setObjectName(QStringLiteral("PrnPortLbl"));
        PrnPortLbl->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so the click is caught in eventFilter.
        PrnPortLbl->installEventFilter(this);
        PrnPortTxt = addField(new QLineEdit(box), QStringLiteral("PrnPortTxt"), QStringLiteral("LPT1"), true);
        SetPrintBarChk = addCheck(box, QStringLiteral("SetPrintBarChk"), QStringLiteral("93 -> 128"));
        // Six options in three columns use the rows 0 and 1; the port controls take row 2.
        grid->addWidget(PrnPortLbl, 2, 0);
        grid->addWidget(PrnPortTxt, 2, 1);
        grid->addWidget(SetPrintBarChk, 2, 2);
    }
    SetDispGrp =
        optionBox(QStringLiteral("고객용"), QStringLiteral("SetDisp"), {{0, u"없음"}, {5, u"LCD 모니터"}}, 2, grid);
    SetCoinGrp = optionBox(QStringLiteral("동전지급기"), QStringLiteral("SetCoin"),
                           {{0, u"없음"}, {2, u"CM-1"}, {1, u"?"}}, 3, grid);
    {
        QWidget* box = grid->parentWidget();
        CoinPortNoTxt = addField(new QLineEdit(box), QStringLiteral("CoinPortNoTxt"), QStringLiteral("2"));
        // Three options fill row 0, so the port goes to row 1.
        grid->addWidget(label(box, QStringLiteral("포트")), 1, 0);
        grid->addWidget(CoinPortNoTxt, 1, 1);
    }
    SetDrawGrp = optionBox(QStringLiteral("돈통"), QStringLiteral("SetDraw"),
                           {{0, u"없음"}, {2, u"프린터 연결"}, {1, u"직접 연결"}}, 3, grid);
    {
        auto* box = new QGroupBox(QStringLiteral("기타"), this);
        auto* g = new QGridLayout(box);
        KibHomeChk = addCheck(box, QStringLiteral("KibHomeChk"), QStringLiteral("식자재마트 화면"));
        KibSaveChk = addCheck(box, QStringLiteral("KibSaveChk"), QStringLiteral("On/Off 상태 저장"));
        KibWdelChk = addCheck(box, QStringLiteral("KibWdelChk"), QStringLiteral("대기전표 삭제 가능"));
        KibRbarChk = addCheck(box, QStringLiteral("KibRbarChk"), QStringLiteral("상품코드 바코드 사용"));
        CcNotChk = addCheck(box, QStringLiteral("CcNotChk"), QStringLiteral("자동 CC 안함"));
        AdHocBtn = addButton(box, QStringLiteral("AdHocBtn"), QStringLiteral("Ad Hoc 활성화"));
        g->addWidget(KibHomeChk, 0, 0);
        g->addWidget(KibSaveChk, 1, 0);
        g->addWidget(KibWdelChk, 2, 0);
        g->addWidget(KibRbarChk, 3, 0);
        g->addWidget(CcNotChk, 4, 0);
        g->addWidget(AdHocBtn, 4, 1);
        rightLayout->addWidget(box);
    }
    rightLayout->addStretch(1);

    // ---- bottom row
    KibSaveBtn = addButton(this, QStringLiteral("KibSaveBtn"), QStringLiteral("메인DB로저장"));
    KibDeleteBtn = addButton(this, QStringLiteral("KibDeleteBtn"), QStringLiteral("메인DB삭제"));
    KibLoadBtn = addButton(this, QStringLiteral("KibLoadBtn"), QStringLiteral("메인DB에서가져옴"));
    KibEnterBtn = addButton(this, QStringLiteral("KibEnterBtn"), QStringLiteral("저장 후 종료"));
    KibExitBtn = addButton(this, QStringLiteral("KibExitBtn"), QStringLiteral("취소"));
    KibHelpBtn = addButton(this, QStringLiteral("KibHelpBtn"), QStringLiteral("?"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(KibSaveBtn);
    bottom->addWidget(KibDeleteBtn);
    bottom->addWidget(KibLoadBtn);
    bottom->addWidget(KibHelpBtn);
    bottom->addStretch(1);
    bottom->addWidget(KibEnterBtn);
    bottom->addWidget(KibExitBtn);

    auto* columns = new QHBoxLayout;
    columns->addWidget(left);
    columns->addWidget(rightColumn_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);

    // ---- printer-port picker, over the right column
    PrnPortPnl = new QFrame(this);
    PrnPortPnl->setObjectName(QStringLiteral("PrnPortPnl"));
    PrnPortPnl->setFrameShape(QFrame::Panel);
    // The panel lies over other controls and must cover them. It is in no layout and gets its
    // place in PrnPortLblClick.
    PrnPortPnl->setAutoFillBackground(true);
    auto* panelLayout = new QVBoxLayout(PrnPortPnl);
    QStringList ports{QStringLiteral("LPT1"), QStringLiteral("LPT2")};
    for (int n = 1; n <= 8; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    for (const QString& port : ports) {
        // "LPT1" gives the name PrnLpt1Btn and "COM3" gives PrnCom3Btn.
        const QString name = QStringLiteral("Prn") + port.left(1) + port.mid(1).toLower() + QStringLiteral("Btn");
        QPushButton* button = addButton(PrnPortPnl, name, port);
        // The port text is copied into the handler, because the list goes when the constructor
        // ends.
        connect(button, &QPushButton::clicked, this, guard(this, [this, port] { PrnPortBtnClick(port); }));
        panelLayout->addWidget(button);
    }
    PrnPortCloseBtn = addButton(PrnPortPnl, QStringLiteral("PrnPortCloseBtn"), QStringLiteral("닫기"));
    panelLayout->addWidget(PrnPortCloseBtn);
    // Hidden explicitly, because Qt shows child widgets along with their window.
    PrnPortPnl->hide();

    // A tight layout: the window keeps to its 784 x 561 where the font allows.
    for (QLayout* l : findChildren<QLayout*>()) {
        // Has to run after the layouts are built. The six that arrange the window itself keep
        // their margins here; the grids of the group boxes and the picker's layout get the narrow
        // ones.
        l->setSpacing(2);
        if (l != layout && l != leftLayout && l != rightLayout && l != dbRow && l != columns && l != bottom)
            l->setContentsMargins(6, 2, 6, 2);
    }
    layout->setContentsMargins(4, 4, 4, 4);

    // ---- tab order: "취소", "저장 후 종료", the bottom tools, then the groups as laid out
    QList<QWidget*> order{KibExitBtn, KibEnterBtn, KibSaveBtn, KibDeleteBtn, KibLoadBtn};
    order << MainDriverCmb << MainServerTxt << MainDbTxt << MainIdTxt << MainPassTxt << KibMainBtn;
    order << PosDriverCmb << PosServerTxt << PosDbTxt << PosIdTxt << PosPassTxt << KibPosBtn;
    // setTabOrder links two neighbours, so the list is chained pair by pair, beginning with the
    // second control.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(KibEnterBtn, &QPushButton::clicked, this, guard(this, &TSetupFrm::KibEnterBtnClick));
    connect(KibExitBtn, &QPushButton::clicked, this, guard(this, &TSetupFrm::KibExitBtnClick));
    connect(PrnPortCloseBtn, &QPushButton::clicked, this, guard(this, &TSetupFrm::PrnPortCloseBtnClick));
    connect(KibMainBtn, &QPushButton::clicked, this, guard(this, &TSetupFrm::KibMainBtnClick));
    connect(KibPosBtn, &QPushButton::clicked, this, guard(this, &TSetupFrm::KibPosBtnClick));
    connect(AdHocBtn, &QPushButton::clicked, this, guard(this, &TSetupFrm::AdHocBtnClick));
    connect(KibSaveBtn, &QPushButton::clicked, this, guard(this, &TSetupFrm::KibSaveBtnClick));
    connect(KibDeleteBtn, &QPushButton::clicked, this, guard(this, &TSetupFrm::KibDeleteBtnClick));
    connect(KibLoadBtn, &QPushButton::clicked, this, guard(this, &TSetupFrm::KibLoadBtnClick));
    connect(CardTableBtn, &QPushButton::clicked, this, guard(this, &TSetupFrm::CardTableBtnClick));
    connect(FdkStartCmd, &QPushButton::clicked, this, guard(this, &TSetupFrm::FdkStartCmdClick));
    connect(FdkEndCmd, &QPushButton::clicked, this, guard(this, &TSetupFrm::FdkEndCmdClick));
    connect(FdkSetsCmd, &QPushButton::clicked, this, guard(this, &TSetupFrm::FdkSetsCmdClick));
    connect(FdkPosCmd, &QPushButton::clicked, this, guard(this, &TSetupFrm::FdkPosCmdClick));
    connect(NiceInputSnoCmd, &QPushButton::clicked, this, guard(this, &TSetupFrm::NiceInputSnoCmdClick));
    connect(NiceKeyChgCmd, &QPushButton::clicked, this, guard(this, &TSetupFrm::NiceKeyChgCmdClick));
    connect(NiceDemonStatCmd, &QPushButton::clicked, this, guard(this, &TSetupFrm::NiceDemonStatCmdClick));
    connect(NiceSiteDownCmd, &QPushButton::clicked, this, guard(this, &TSetupFrm::NiceSiteDownCmdClick));
    connect(KibHelpBtn, &QPushButton::clicked, this, guard(this, &TSetupFrm::KibHelpBtnClick));
}

// ---------------------------------------------------------------- window events

void TSetupFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A restore from minimized is spontaneous; loading the settings then would overwrite what has
    // been typed.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TSetupFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TSetupFrm::closeEvent(QCloseEvent* event)
{
    // Not while a terminal service waits for its agent.
    if (agentRunning_) {
        // The flag is held by runAgentService for as long as the service runs. Ignoring the event
        // keeps the window open, so the service returns to a dialog that is still there.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TSetupFrm::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close this window: only its two buttons do.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would turn Esc into reject(), so the event ends here; other keys
        // are passed on.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TSetupFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Both the port label and the registered fields report here. The filter returns false on each
    // path, so the watched widgets still handle their events themselves.
    if (watched == PrnPortLbl) {
        if (event->type() == QEvent::MouseButtonRelease)
            guarded(this, [this] { PrnPortLblClick(); });
        return false;
    }
    Field* field = fieldOf(watched);
    if (!field)
        return false;
    // The flag inside pairs entering with leaving. FieldEnter runs once, and FieldExit runs when
    // the focus really goes to another control. Without the flag, a message box over a half-typed
    // field would make FieldEnter record that half-typed text as the one to go back to.
    if (event->type() == QEvent::FocusIn && !field->inside) {
        // The window coming back to the front (after a message box) is no new entering.
        field->inside = true;
        QLineEdit* edit = field->edit;
        guarded(this, [this, edit] { FieldEnter(edit); });
    } else if (event->type() == QEvent::FocusOut && field->inside) {
        // Another window in front is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Cleared before FieldExit, which may open a message box whose focus changes come back
            // into this filter.
            field->inside = false;
            QLineEdit* edit = field->edit;
            guarded(this, [this, edit] { FieldExit(edit); });
        }
    }
    return false;
}

TSetupFrm::Field* TSetupFrm::fieldOf(const QObject* object)
{
    // Gives null for an object that was not registered with addField; the callers rely on this.
    // The pointer leads into fields_, which is filled during construction.
    for (Field& f : fields_)
        if (f.edit == object)
            return &f;
    return nullptr;
}

void TSetupFrm::FormShow()
{
    // Lets the first activation of this showing set the focus again.
    activated_ = false;
    for (Field& f : fields_) {
        // The same dialog can be shown more than once, so a focus state left from the last showing
        // is cleared.
        f.inside = false;
        platform::ui::setFieldColor(f.edit, platform::ui::EntryChain::idleColor());
    }
    KibEnterBtn->setEnabled(true);
    KibExitBtn->setEnabled(true);
    // The order matters: the settings are loaded, then shown, and the terminal buttons are decided
    // last, because SetupToForm may still correct the card company they depend on.
    LoadSetup();
    SetupToForm();
    enableAgentButtons();
}

void TSetupFrm::FormActivate()
{
    // Closing a message box activates the window again; the focus must then stay in the field
    // being edited.
    if (activated_)
        return;
    activated_ = true;
    KibExitBtn->setFocus(Qt::OtherFocusReason);
}

bool TSetupFrm::refusePosNo()
{
    // The result true means "stop": the callers leave at once. The number is tested as typed, and
    // a refused one is left selected, so that typing replaces it.
    if (PosNoFromText(KibPosNoTxt->text()))
        return false;
    // Nothing is saved: the start would refuse the number, and the logon with it.
    platform::ui::messageBox(PosNoRefusedText(KibPosNoTxt->text()), {}, MessageKind::Error, this);
    KibPosNoTxt->setFocus(Qt::OtherFocusReason);
    KibPosNoTxt->selectAll();
    return true;
}

void TSetupFrm::KibEnterBtnClick()
{
    // Comes before the parking, the disabling and the change of the globals, so a refused number
    // leaves the dialog as it was.
    if (refusePosNo())
        return;
    // If an entry still has the focus, parking it makes eventFilter run FieldExit, so the text is
    // cleaned up before FormToSetup reads it.
    SetFocusBtn->park();
    KibEnterBtn->setEnabled(false);
    FormToSetup();
    if (!SaveSetup()) {
        // Nothing was written: the window stays open to try again or cancel.
        KibEnterBtn->setEnabled(true);
        platform::ui::messageBox(kSettingsNotSavedText, {}, MessageKind::Error, this);
        return;
    }
    // Reached after a successful save. The button is left disabled here; FormShow enables it for
    // the next showing.
    close();
}

void TSetupFrm::KibExitBtnClick()
{
    // Closes without taking the form over into the globals; the next showing loads the settings
    // anew.
    SetFocusBtn->park();
    KibExitBtn->setEnabled(false);
    close();
}

// ---------------------------------------------------------------- fields

void TSetupFrm::FieldEnter(QLineEdit* field)
{
    platform::ui::setFieldColor(field, platform::ui::EntryChain::focusColor());
    // Kept so that FieldExit can put the old text back when the new one is refused.
    if (Field* f = fieldOf(field))
        f->entered = field->text();
}

void TSetupFrm::FieldKeyDown(QLineEdit*, int& Key)
{
    // Enter finishes the entry: moving the focus to the sink leads to FieldExit through the event
    // filter. It does not go on to the next field.
    if (Key == platform::ui::vk::Return) {
        Key = 0;
        SetFocusBtn->park();
    }
}

void TSetupFrm::FieldExit(QLineEdit* field)
{
    platform::ui::setFieldColor(field, platform::ui::EntryChain::idleColor());
    Field* f = fieldOf(field);
    if (!f)
        return;
    // Typing "shop;1" over "shop" ends with "shop" again. The old text is put back before the
    // message opens, and the return skips the clean-up below.
    if (f->dbPart && !SetupDbPartAllowed(field->text())) {
        field->setText(f->entered);
        platform::ui::messageBox(kSemicolonRefused, {}, MessageKind::Error, this);
        return;
    }
    // The rules given to addField apply here: "com3" in the printer port becomes "COM3", and an
    // emptied port gets "LPT1".
    field->setText(SetupFieldText(field->text(), f->emptyDefault, f->upperCase));
}

// ---------------------------------------------------------------- printer-port picker

void TSetupFrm::PrnPortLblClick()
{
    // The label works as a switch: a second click closes the picker again.
    if (PrnPortPnl->isVisible()) {
        PrnPortPnl->hide();
        return;
    }
    // The column and the panel are both children of the dialog, so the column's coordinates fit
    // the panel as they are. It covers the left 90 pixels of the column at full height; raise()
    // puts it above its siblings.
    const QRect column = rightColumn_->geometry();
    PrnPortPnl->setGeometry(column.x(), column.y(), 90, column.height());
    PrnPortPnl->raise();
    PrnPortPnl->show();
}

void TSetupFrm::PrnPortBtnClick(const QString& port)
{
    // Changes the field alone; the setting follows when FormToSetup next reads the form.
    PrnPortTxt->setText(port);
    PrnPortPnl->hide();
    PrnPortTxt->setFocus(Qt::OtherFocusReason);
}

void TSetupFrm::PrnPortCloseBtnClick()
{
    // The pressed button disappears with the panel, so the focus is sent to the sink instead of
    // being left to Qt.
    PrnPortPnl->hide();
    SetFocusBtn->park();
}

// ---------------------------------------------------------------- settings and form

void TSetupFrm::SetupToForm()
{
    checksToForm(switchesOf(*this));
    dbTextToForm(gsSetMainDB, MainDriverCmb, MainServerTxt, MainDbTxt, MainIdTxt, MainPassTxt);
    dbTextToForm(gsSetPosDB, PosDriverCmb, PosServerTxt, PosDbTxt, PosIdTxt, PosPassTxt);
    const Bindings b = bindingsOf(*this);
    for (const IntFieldBinding& f : b.ints)
        f.edit->setText(IntToStrZ(*f.setting, 1, 0));
    for (const TextFieldBinding& f : b.texts)
        f.edit->setText(*f.setting);
    for (const OptionBinding& o : b.options) {
        // Corrects the global itself and not just the display: a keyboard type 9, outside 0 to 4,
        // becomes 0 for later readers of giSetKey too.
        if (*o.setting < o.low || *o.setting > o.high)
            *o.setting = o.fallback;
        // A value without a button of its own leaves the group as it was.
        if (QAbstractButton* button = o.group->button(*o.setting))
            button->setChecked(true);
    }
    checksToForm(b.checks);
}

void TSetupFrm::FormToSetup()
{
    // Takes the form over without checking it. The two buttons that save the form call refusePosNo
    // first, because the counter number has to be acceptable before it reaches the globals.
    formToChecks(switchesOf(*this));
    MakeMainDbText();
    MakePosDbText();
    const Bindings b = bindingsOf(*this);
    for (const IntFieldBinding& f : b.ints)
        *f.setting = StrToLng(f.edit->text());
    for (const TextFieldBinding& f : b.texts)
        *f.setting = StrTrim(f.edit->text());
    // A group without a checked button reports -1, which is stored as 0.
    for (const OptionBinding& o : b.options)
        *o.setting = o.group->checkedId() < 0 ? 0 : o.group->checkedId();
    formToChecks(b.checks);
}

void TSetupFrm::MakeMainDbText()
{
    // Changes the global in memory; it is not stored until SaveSetup runs.
    gsSetMainDB = formToDbText(MainDriverCmb, MainServerTxt, MainDbTxt, MainIdTxt, MainPassTxt);
}

void TSetupFrm::MakePosDbText()
{
    gsSetPosDB = formToDbText(PosDriverCmb, PosServerTxt, PosDbTxt, PosIdTxt, PosPassTxt);
}

// ---------------------------------------------------------------- database tools

bool TSetupFrm::runTool(QAbstractButton* button, const std::function<void()>& work)
{
    // The frame around the database buttons: it runs the work with the button disabled and the
    // busy cursor shown, and turns a std::exception into the result false. The callers show their
    // messages after it returns, when cursor and button are back.
    bool ok = true;
    // Declared outside the block, so it goes last: the button is enabled by then and can take the
    // focus back.
    const ParkedWhile parked(*SetFocusBtn);
    {
        button->setEnabled(false);
        platform::ui::BusyCursor busy;
        // Lets the disabled button and the cursor be painted before the work holds up the event
        // loop.
        platform::ui::processPendingMessages();
        try {
            work();
        } catch (const std::exception& e) {
            qWarning().noquote() << "setup:" << button->text() << "failed:" << e.what();
            ok = false;
        }
        // Also reached after a logged failure, because the exception ends in the catch above.
        button->setEnabled(true);
    }
    platform::ui::processPendingMessages();
    return ok;
}

void TSetupFrm::showToolError() { platform::ui::messageBox(kToolError, {}, MessageKind::Error, this); }

// The callers treat a result below 1 as no number and stop without a message.
int TSetupFrm::copyPosNo() const { return StrToLng(KibPosNoTxt->text()); }

void TSetupFrm::KibMainBtnClick()
{
    // Stays false when the work throws, so such a failure colours the fields red like a connection
    // that does not open. The result of runTool is therefore not needed.
    bool opened = false;
    runTool(KibMainBtn, [&] {
        MakeMainDbText();
        // The argument 0 stands for the main database and 1 for the POS database; the result 0
        // means that the connection opened.
        opened = TestSetupConnection(0) == 0;
    });
    for (QLineEdit* field : {MainServerTxt, MainDbTxt, MainIdTxt, MainPassTxt})
        setTextColor(field, opened ? Qt::blue : Qt::red);
}

void TSetupFrm::KibPosBtnClick()
{
    bool opened = false;
    runTool(KibPosBtn, [&] {
        // The text is built from the form first, so the test uses what is typed now, saved or not.
        MakePosDbText();
        opened = TestSetupConnection(1) == 0;
    });
    for (QLineEdit* field : {PosServerTxt, PosDbTxt, PosIdTxt, PosPassTxt})
        setTextColor(field, opened ? Qt::blue : Qt::red);
}

void TSetupFrm::AdHocBtnClick()
{
    const bool ok = runTool(AdHocBtn, [this] {
        // Both texts are taken from the form before the check. The check has no result here: a
        // failure has to arrive as an exception, which runTool turns into false and the message
        // below.
        MakePosDbText();
        MakeMainDbText();
        CheckPosReachesMain();
    });
    if (!ok)
        showToolError();
}

void TSetupFrm::KibSaveBtnClick()
{
    if (refusePosNo())
        return;
    // Read once and passed on by value, so the number in the question is the number the settings
    // are stored under.
    const int n = copyPosNo();
    if (n < 1)
        return;
    if (platform::ui::messageBox(QStringLiteral("* 설정값을 저장 후 메인PC[%1]로 저장할까요 ?").arg(n), {},
                                 MessageKind::Question, this) != platform::ui::Answer::Yes)
        return;
    // Two results are kept apart: saved tells of the settings on this machine, ok of the tool as a
    // whole. It starts as true, so a failure before SaveSetup is reached gives the general tool
    // error and not the message about saving.
    bool saved = true;
    const bool ok = runTool(KibSaveBtn, [this, n, &saved] {
        // The connection text comes first, since the work below runs on the main database (0).
        MakeMainDbText();
        RunSetupTool(0, [this, n, &saved] {
            // The local save comes before the copy, and a failed one skips it: the main database
            // gets no settings that this machine could not keep.
            FormToSetup();
            saved = SaveSetup();
            if (saved)
                SaveSetupToMain(QString::number(n));
        });
    });
    if (!saved)
        platform::ui::messageBox(kSettingsNotSavedText, {}, MessageKind::Error, this);
    else if (!ok)
        showToolError();
}

void TSetupFrm::KibDeleteBtnClick()
{
    // The number just picks the stored settings to delete and is not saved here, so refusePosNo is
    // not asked.
    const int n = copyPosNo();
    if (n < 1)
        return;
    if (platform::ui::messageBox(QStringLiteral("* 메인PC[%1]의 설정값을 삭제할까요 ?").arg(n), {},
                                 MessageKind::Question, this) != platform::ui::Answer::Yes)
        return;
    const bool ok = runTool(KibDeleteBtn, [this, n] {
        // Only the connection text is taken from the form; the other typed values stay out of the
        // globals.
        MakeMainDbText();
        RunSetupTool(0, [n] { ClearSetupOnMain(QString::number(n)); });
    });
    if (!ok)
        showToolError();
}

void TSetupFrm::KibLoadBtnClick()
{
    const int n = copyPosNo();
    if (n < 1)
        return;
    if (platform::ui::messageBox(QStringLiteral("* 메인PC[%1]의 설정값을 불러와서 저장할까요 ?").arg(n), {},
                                 MessageKind::Question, this) != platform::ui::Answer::Yes)
        return;
    // Three outcomes are told apart and reported in this order: a refused counter number, a failed
    // save, a failed tool.
    bool saved = true;
    QString refused;
    const bool ok = runTool(KibLoadBtn, [this, n, &saved, &refused] {
        MakeMainDbText();
        RunSetupTool(0, [this, n, &saved, &refused] {
            // An empty result means the settings were loaded; otherwise it is the counter number
            // that was refused, which the message then shows.
            refused = LoadSetupFromMain(QString::number(n));
            if (!refused.isEmpty())
                return;  // nothing loaded, nothing saved: the start would refuse the number
            saved = SaveSetup();
            // Runs after a failed save too, so the form shows the loaded values and they can be
            // saved again with the button.
            SetupToForm();
        });
    });
    if (!refused.isEmpty())
        platform::ui::messageBox(PosNoRefusedText(refused), {}, MessageKind::Error, this);
    else if (!saved)
        platform::ui::messageBox(kSettingsNotSavedText, {}, MessageKind::Error, this);
    else if (!ok)
        showToolError();
}

void TSetupFrm::CardTableBtnClick()
{
    if (platform::ui::messageBox(QStringLiteral("* 카드사 테이블을 만들까요 ?"), {}, MessageKind::Question, this) !=
        platform::ui::Answer::Yes)
        return;
    const bool ok = runTool(CardTableBtn, [this] {
        // The table is made over the main connection, so the typed connection text has to be in
        // place first.
        MakeMainDbText();
        RunSetupTool(0, [] { MakeCardTable(); });
    });
    if (!ok)
        showToolError();
}

// ---------------------------------------------------------------- from the logon window

bool OpenSetupFromLogOn(QWidget* focusSink, QAbstractButton* setsBtn)
{
    // A null sink is allowed; the focus then stays where it is.
    if (focusSink)
        focusSink->setFocus(Qt::OtherFocusReason);
    setsBtn->setEnabled(false);
    const QString code =
        askText(setsBtn->window(), QStringLiteral("* 비밀번호를 입력하세요 ?"), QStringLiteral("포스설정작업"));
    // A code that does not match enables the button again and gives false. After a matching one
    // the button is still disabled when true is returned, so enabling it is up to the caller.
    if (code != gsSetupAccessCode) {
        setsBtn->setEnabled(true);
        return false;
    }
    // The guard tests true when it has taken the flag, and it holds the flag until the function
    // ends. If the setup is already open, no second dialog is shown, and the result is still true.
    platform::ui::ReentryGuard showing(giSetupShowFlag);
    if (showing) {
        // A dialog found in SetupFrm is used again and not deleted, since own stays empty.
        // Otherwise one is made for this showing and destroyed at the end of the block.
        std::unique_ptr<TSetupFrm> own;
        TSetupFrm* frm = SetupFrm;
        if (!frm) {
            own = std::make_unique<TSetupFrm>(setsBtn->window());
            frm = own.get();
        }
        platform::ui::showModal(*frm);
    }
    return true;
}

// ---------------------------------------------------------------- terminal buttons and notes

void TSetupFrm::enableAgentButtons()
{
    // Both IDs must be filled in, and the card company decides the rest: 4 (FDK) enables the first
    // four buttons, 9 (NiCE) the other four, another value none. The globals are read, not the
    // form, so a choice changed on screen has no effect here until the settings are shown again.
    const bool ids = !gsSaupNo.isEmpty() && !gsSetDanId.isEmpty();
    for (QPushButton* b : {FdkStartCmd, FdkEndCmd, FdkSetsCmd, FdkPosCmd})
        b->setEnabled(ids && giSetVan == 4);
    for (QPushButton* b : {NiceInputSnoCmd, NiceKeyChgCmd, NiceDemonStatCmd, NiceSiteDownCmd})
        b->setEnabled(ids && giSetVan == 9);
}

void TSetupFrm::SetNiceDispText(const QString& text) { NiceDispLbl->setText(text); }

void TSetupFrm::runAgentService(const std::function<QString()>& service, bool siteDown)
{
    // One service at a time, and the dialog stays as it is meanwhile: the service's wait keeps
    // the event loop running, and a second service on the same agent line would take the first
    // one's answers (each shifted by one).
    platform::ui::ReentryGuard running(agentRunning_);
    // A click that gets through while a service waits is dropped. The same flag makes closeEvent
    // refuse to close the window.
    if (!running)
        return;
    SetNiceDispText({});
    QString result;
    // Result and parked focus live outside the block, so cursor and buttons are back before the
    // message opens, and the focus returns last. The guards work through their destructors and so
    // restore the controls also when a service throws.
    const ParkedWhile parked(*SetFocusBtn);
    {
        // The pressed button among them: each gets its own state back afterwards.
        const RestWhile rest{FdkStartCmd,      FdkEndCmd,       FdkSetsCmd, FdkPosCmd,   NiceInputSnoCmd, NiceKeyChgCmd,
                             NiceDemonStatCmd, NiceSiteDownCmd, KibHelpBtn, KibEnterBtn, KibExitBtn};
        platform::ui::BusyCursor busy;
        platform::ui::processPendingMessages();
        // A service that is not installed is an empty function: it is skipped, the result stays
        // empty and the click ends without a message.
        if (service)
            result = service();
    }
    platform::ui::processPendingMessages();
    if (result.isEmpty())
        return;
    SetNiceDispText(result);
    // The label keeps the plain result, while the message of the site download gets a further
    // line. The hook for that line is asked here, after the service has run.
    QString text = result;
    if (siteDown)
        text += u'\n' + (gSetupAgentHooks.niceSiteDownText ? gSetupAgentHooks.niceSiteDownText() : QString());
    platform::ui::messageBox(text, windowTitle(), MessageKind::Information, this);
}

// The functions are read at the click, so one installed after the dialog was built is used as
// well.
void TSetupFrm::FdkStartCmdClick() { runAgentService(gfnFdkStart); }
void TSetupFrm::FdkEndCmdClick() { runAgentService(gfnFdkStop); }
void TSetupFrm::FdkSetsCmdClick() { runAgentService(gSetupAgentHooks.fdkDeviceSetup); }
void TSetupFrm::FdkPosCmdClick() { runAgentService(gSetupAgentHooks.fdkPosCertify); }
void TSetupFrm::NiceInputSnoCmdClick() { runAgentService(gSetupAgentHooks.niceInputSno); }
void TSetupFrm::NiceKeyChgCmdClick() { runAgentService(gSetupAgentHooks.niceKeyChange); }
void TSetupFrm::NiceDemonStatCmdClick() { runAgentService(gSetupAgentHooks.niceDaemonStatus); }
void TSetupFrm::NiceSiteDownCmdClick() { runAgentService(gSetupAgentHooks.niceSiteDown, true); }

void TSetupFrm::KibHelpBtnClick()
{
    // Declared before the object that enables the button, so it is destroyed after it: the button
    // can take the focus again when it is handed back.
    const ParkedWhile parked(*SetFocusBtn);
    KibHelpBtn->setEnabled(false);
    const EnableAgain enable{KibHelpBtn};
    platform::ui::messageBox(SetupDeviceNotes(), windowTitle(), MessageKind::Information, this);
}
