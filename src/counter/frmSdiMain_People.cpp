// The sales screen's customer and trade partner: the two number fields with their "?" buttons,
// the 고객정보 box, the 거래처정보 box and the 거래처가격 box. Attaching, the journal and the
// partner-price settings are in untCustomerSel.

#include "counter/frmSdiMain.h"
#include "counter/frmSdiMain_Entry.h"
#include "counter/untCustomerSel.h"
#include "foundation/untCommons.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EntryChain.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FitLabel.h"
#include "platform/ui/FocusSink.h"
#include "platform/ui/Guards.h"
#include "platform/ui/Keys.h"
#include "records/untCdeType_Company.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

using platform::ui::guard;
namespace vk = platform::ui::vk;

namespace {

// An open number field is yellow and an idle one white. peopleNoEnter and peopleNoExit switch
// between the two, so the colour follows the field's open flag.
const QColor NoFieldOpen(0xFF, 0xFF, 0x00);
const QColor NoFieldIdle(0xFF, 0xFF, 0xFF);
// Customer numbers go up to 999,999,999; the column holds 10 digits.
constexpr int NoFieldMaxLength = 10;

// The position in this array is the price level's number: button n carries caption n, and
// checkedIndex hands n back as the level. Reordering the captions would change what a stored level
// means on screen. The array serves two radio groups, neither of which may have more than 8
// buttons.
const char16_t* const LevelCaptions[8] = {u"판매A", u"판매B", u"판매C", u"특판A", u"특판B", u"특판C", u"소매", u"지정"};

// A label that keeps its text's own width, for captions and short words. Values of unknown length
// go through valueLabel instead.
QLabel* infoLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSize(10);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

// A value of the customer or partner box: it never widens the right column (which would take
// room from the sale grid's amounts); a value longer than its place is painted in a smaller type.
QLabel* valueLabel(QWidget* parent, const QString& name)
{
    auto* l = new platform::ui::FitLabel(parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSize(10);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

// Makes both kinds of field in this area. An editable one is a number field: bold, right-aligned,
// limited in length and coloured by its open state. The other kind shows a name and is read-only,
// which still lets it take the focus; buildPeopleArea therefore gives it an entered handler that
// passes the focus on.
SaleFieldEdit* peopleField(QWidget* parent, const QString& name, bool editable)
{
    auto* e = new SaleFieldEdit(parent);
    e->setObjectName(name);
    QFont f = e->font();
    f.setPointSize(12);
    f.setBold(editable);
    e->setFont(f);
    e->setReadOnly(!editable);
    if (editable) {
        // The limit holds for typed digits, which arrive through insert(), and for setText() as
        // well: a longer text would be cut to 10 characters.
        e->setMaxLength(NoFieldMaxLength);
        e->setAlignment(Qt::AlignRight);
        platform::ui::setFieldColor(e, NoFieldIdle);
    }
    return e;
}

// A zero amount shows as an empty label rather than as a figure, so a box without a customer or
// partner stays blank.
QString moneyOrEmpty(Currency v) { return v.isZero() ? QString() : CurToMoneyStr(0, v); }

// The checked button of a group: the highest checked one, 0 when none is.
template <std::size_t N>
int checkedIndex(const std::array<QRadioButton*, N>& buttons)
{
    // The buttons passed here stand in an exclusive QButtonGroup, so the loop meets at most one
    // checked button. With none checked the result is 0, which the caller can't tell from a
    // checked first button.
    int index = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked())
            index = static_cast<int>(i);
    return index;
}

// The counterpart of checkedIndex. An index outside the group, such as -1 or 8 for eight buttons,
// changes nothing: the button checked before stays checked and is what checkedIndex reads next.
template <std::size_t N>
void checkIndex(const std::array<QRadioButton*, N>& buttons, int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < N)
        buttons[static_cast<std::size_t>(index)]->setChecked(true);
}

}  // namespace

// Creates the widgets that the Show functions and the number field handlers use through members,
// so it has to run before any of them. From top to bottom the right column gets the two number
// rows, the customer box, the partner box and the price box; the last two start hidden.
void TSdiMainFrm::buildPeopleArea(QWidget* central, QVBoxLayout* right)
{
    KibCstNoTxt = peopleField(central, QStringLiteral("KibCstNoTxt"), true);
    KibCstNameTxt = peopleField(central, QStringLiteral("KibCstNameTxt"), false);
    KibCstCompTxt = peopleField(central, QStringLiteral("KibCstCompTxt"), false);
    KibTrsNoTxt = peopleField(central, QStringLiteral("KibTrsNoTxt"), true);
    KibTrsNameTxt = peopleField(central, QStringLiteral("KibTrsNameTxt"), false);
    // A customer's name of three syllables shows whole beside "?" on the smallest screen: the box
    // is never narrower than that name, its frame and the line edit's two free pixels a side.
    KibCstNameTxt->setMinimumWidth(KibCstNameTxt->fontMetrics().horizontalAdvance(QStringLiteral("가나다")) +
                                   2 * KibCstNameTxt->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 6);
    const auto helpButton = [central](const QString& name) {
        auto* b = new QPushButton(QStringLiteral("?"), central);
        b->setObjectName(name);
        // A click on "?" doesn't take the focus itself, so the number field isn't left by the
        // click. runPeopleHelp parks the focus before the look-up opens.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(28);
        return b;
    };
    KibCstHelpBtn = helpButton(QStringLiteral("KibCstHelpBtn"));
    KibTrsHelpBtn = helpButton(QStringLiteral("KibTrsHelpBtn"));
    auto* cstCaption = new QLabel(QStringLiteral("고객"), central);
    cstCaption->setObjectName(QStringLiteral("KibCstNoLbl"));
    KibTrsHelpLbl = new QPushButton(QStringLiteral("거래처"), central);
    KibTrsHelpLbl->setObjectName(QStringLiteral("KibTrsHelpLbl"));
    KibTrsHelpLbl->setFlat(true);
    KibTrsHelpLbl->setFocusPolicy(Qt::NoFocus);
    for (QWidget* w : {static_cast<QWidget*>(cstCaption), static_cast<QWidget*>(KibTrsHelpLbl)}) {
        QFont f = w->font();
        f.setPointSize(12);
        w->setFont(f);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(cstCaption, 0, 0);
    fields->addWidget(KibCstNoTxt, 0, 1);
    fields->addWidget(KibCstHelpBtn, 0, 2);
    fields->addWidget(KibCstNameTxt, 0, 3);
    fields->addWidget(KibCstCompTxt, 0, 4);
    fields->addWidget(KibTrsHelpLbl, 1, 0);
    fields->addWidget(KibTrsNoTxt, 1, 1);
    fields->addWidget(KibTrsHelpBtn, 1, 2);
    // The partner has no separate company field, so the name spans columns 3 and 4, below the
    // customer's name and company.
    fields->addWidget(KibTrsNameTxt, 1, 3, 1, 2);
    // The captions and "?" buttons have no stretch. Spare width is shared 2:3:2 between the
    // number, the name and the company.
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(3, 3);
    fields->setColumnStretch(4, 2);
    right->addLayout(fields);

    // 고객정보: a caption and its values. The short ones stand two to a row; the name with the
    // grade, the company, the card number, each telephone, the purchases and the address take a
    // row of their own, so that each shows whole in the right column of the smallest screen.
    CstInfoGbx = new QGroupBox(QStringLiteral("고객정보"), central);
    CstInfoGbx->setObjectName(QStringLiteral("CstInfoGbx"));
    auto* cst = new QGridLayout(CstInfoGbx);
    cst->setVerticalSpacing(0);
    cst->setContentsMargins(6, 2, 6, 2);
    // One label to create: the address of the member that will hold it, and its object name. An
    // InfoValue left as {} has a null address and is skipped by the loop.
    struct InfoValue {
        QLabel** label;
        const char16_t* name;
    };
    const struct {
        const char16_t* titleName;
        const char16_t* caption;
        InfoValue first;
        InfoValue second;  // the grade after the name
        bool wide;
    } cstFields[] = {
        {u"CstInfoNoTitLbl", u"번호", {&CstInfoNoLbl, u"CstInfoNoLbl"}, {}, false},
        {u"CstInfoBigoTitLbl", u"상태", {&CstInfoBigoLbl, u"CstInfoBigoLbl"}, {}, false},
        {u"CstInfoNameTitLbl",
         u"성명",
         {&CstInfoNameLbl, u"CstInfoNameLbl"},
         {&CstInfoDegreeLbl, u"CstInfoDegreeLbl"},
         true},
        {u"CstInfoCompTitLbl", u"상호명", {&CstInfoCompLbl, u"CstInfoCompLbl"}, {}, true},
        {u"CstInfoBarcodeTitLbl", u"바코드", {&CstInfoBarcodeLbl, u"CstInfoBarcodeLbl"}, {}, true},
        {u"CstInfoTeleTitLbl", u"전화", {&CstInfoTele1Lbl, u"CstInfoTele1Lbl"}, {}, true},
        {nullptr, u"", {&CstInfoTele2Lbl, u"CstInfoTele2Lbl"}, {}, true},
        {u"CstInfoPanmeTitLbl", u"구매액", {&CstInfoPanmeLbl, u"CstInfoPanmeLbl"}, {}, true},
        {u"CstInfoLpDateTitLbl", u"최종방문", {&CstInfoLpDateLbl, u"CstInfoLpDateLbl"}, {}, false},
        {u"CstInfoJumsuTitLbl", u"점수", {&CstInfoJumsuLbl, u"CstInfoJumsuLbl"}, {}, false},
        {u"CstInfoJusoTitLbl", u"주소", {&CstInfoJusoLbl, u"CstInfoJusoLbl"}, {}, true},
    };
    // i counts half rows: i / 2 is the grid row and i % 2 the left or right half, each half being
    // a caption column and a value column. The number has i = 0 (row 0, column 0), the state i = 1
    // (row 0, column 2), and the wide name i = 2 (row 1), after which i is 4 and the company
    // starts row 2.
    int i = 0;
    for (const auto& c : cstFields) {
        // A wide entry can't begin in the right half, so an odd i moves on to the next row. The
        // short entries now come in pairs and i is even here; the step matters once a single short
        // entry is put before a wide one.
        if (c.wide && i % 2 != 0)
            ++i;
        const int row = i / 2;
        const int col = (i % 2) * 2;
        if (c.titleName != nullptr) {  // the mobile number stands under the phone
            auto* caption = infoLabel(CstInfoGbx, QString::fromUtf16(c.titleName));
            caption->setText(QString::fromUtf16(c.caption));
            cst->addWidget(caption, row, col);
        }
        auto* values = new QHBoxLayout;
        values->setSpacing(8);  // the name and the grade apart
        // Creates the labels and stores them in their members through the table's addresses. The
        // second value is null except in the name's entry, where the grade follows the name.
        for (const InfoValue& v : {c.first, c.second}) {
            if (v.label == nullptr)
                continue;
            // The grade is a short word: its own width, the name the rest.
            const bool grade = v.label == &CstInfoDegreeLbl;
            *v.label = grade ? infoLabel(CstInfoGbx, QString::fromUtf16(v.name))
                             : valueLabel(CstInfoGbx, QString::fromUtf16(v.name));
            values->addWidget(*v.label, grade ? 0 : 1);
        }
        // A wide value spans columns 1 to 3, covering the place of a second caption and its value;
        // a short one takes the single column beside its caption.
        cst->addLayout(values, row, col + 1, 1, c.wide ? 3 : 1);
        i += c.wide ? 2 : 1;
    }
    cst->setColumnStretch(1, 1);
    cst->setColumnStretch(3, 1);
    right->addWidget(CstInfoGbx);

    // 거래처정보, shown by the "거래처" caption.
    TrsInfoGbx = new QGroupBox(QStringLiteral("거래처정보"), central);
    TrsInfoGbx->setObjectName(QStringLiteral("TrsInfoGbx"));
    auto* trs = new QGridLayout(TrsInfoGbx);
    trs->setVerticalSpacing(1);
    // Created ahead of the table because its entry there has no object name, and the loop creates
    // labels just for named entries. The loop still places this one, so the member has to be set
    // by then.
    TrsInfoBigoLbl = valueLabel(TrsInfoGbx, QStringLiteral("TrsInfoBigoLbl"));
    const struct {
        QLabel** label;
        const char16_t* name;
        const char16_t* caption;
    } trsLabels[] = {
        {&TrsInfoNoLbl, u"TrsInfoNoLbl", u"번호"},
        {&TrsInfoNameLbl, u"TrsInfoNameLbl", u"상호"},
        {&TrsInfoPsnLbl, u"TrsInfoPsnLbl", u"대표자"},
        {&TrsInfoSaupNoLbl, u"TrsInfoSaupNoLbl", u"사업자"},
        {&TrsInfoTele1Lbl, u"TrsInfoTele1Lbl", u"전화1"},
        {&TrsInfoTele2Lbl, u"TrsInfoTele2Lbl", u"전화2"},
        {&TrsInfoYMisuLbl, u"TrsInfoYMisuLbl", u"전일판매"},
        {&TrsInfoNMisuLbl, u"TrsInfoNMisuLbl", u"현재잔액"},
        {&TrsInfoBigoLbl, nullptr, u"상태"},
        {&TrsInfoJusoLbl, u"TrsInfoJusoLbl", u"주소"},
    };
    // The same half-row counting as in the customer box, without wide entries: ten entries fill
    // rows 0 to 4, two to a row.
    i = 0;
    for (const auto& c : trsLabels) {
        if (c.name != nullptr)
            *c.label = valueLabel(TrsInfoGbx, QString::fromUtf16(c.name));
        auto* caption = infoLabel(TrsInfoGbx, QString());
        caption->setText(QString::fromUtf16(c.caption));
        trs->addWidget(caption, i / 2, (i % 2) * 2);
        trs->addWidget(*c.label, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    auto* priceRow = new QHBoxLayout;
    for (std::size_t n = 0; n < TrsPrsSeltLbls.size(); ++n) {
        TrsPrsSeltLbls[n] = infoLabel(TrsInfoGbx, QStringLiteral("TrsPrsSelt%1Lbl").arg(n));
        platform::ui::setTextColor(TrsPrsSeltLbls[n], QColor(0x00, 0x00, 0xC0));
        priceRow->addWidget(TrsPrsSeltLbls[n]);
    }
    priceRow->addStretch(1);
    TrsPrsSeltBtn = new QPushButton(QStringLiteral("가격"), TrsInfoGbx);
    TrsPrsSeltBtn->setObjectName(QStringLiteral("TrsPrsSeltBtn"));
    priceRow->addWidget(TrsPrsSeltBtn);
    // The first free row, rounded up so that a half-filled last row isn't shared: ten entries give
    // (10 + 1) / 2 = 5, and eleven would give 6, the eleventh standing in row 5.
    trs->addLayout(priceRow, (i + 1) / 2, 0, 1, 4);
    trs->setColumnStretch(1, 1);
    trs->setColumnStretch(3, 1);
    TrsInfoGbx->hide();
    right->addWidget(TrsInfoGbx);

    // 거래처가격: the level in use, the mode, the default level and the preference.
    KibTrsPriceGbx = new QGroupBox(QStringLiteral("거래처가격"), central);
    KibTrsPriceGbx->setObjectName(QStringLiteral("KibTrsPriceGbx"));
    auto* price = new QHBoxLayout(KibTrsPriceGbx);
    // Builds one titled column of exclusive radio buttons and stores them in the given member
    // array. The button's index is its value, in the group as in checkedIndex and checkIndex. The
    // captions come as a bare pointer without a length, so they must number at least as many as
    // the buttons.
    const auto radioGroup = [this](const QString& title, const QString& namePattern, auto& buttons,
                                   const char16_t* const* captions) {
        auto* box = new QGroupBox(title, KibTrsPriceGbx);
        auto* column = new QVBoxLayout(box);
        column->setSpacing(0);
        auto* group = new QButtonGroup(box);
        for (std::size_t n = 0; n < buttons.size(); ++n) {
            buttons[n] = new QRadioButton(QString::fromUtf16(captions[n]), box);
            buttons[n]->setObjectName(namePattern.arg(n));
            group->addButton(buttons[n], static_cast<int>(n));
            column->addWidget(buttons[n]);
        }
        column->addStretch(1);
        return box;
    };
    const char16_t* const selCaptions[3] = {u"기본", u"설정", u"자동"};
    price->addWidget(
        radioGroup(QStringLiteral("적용가격"), QStringLiteral("TrsPrsSelect%1Opt"), TrsPrsSelectOpts, LevelCaptions));
    auto* middle = new QVBoxLayout;
    middle->addWidget(radioGroup(QStringLiteral("설정"), QStringLiteral("TrsSel%1Opt"), TrsSelOpts, selCaptions));
    TrsTpsChk = new QCheckBox(QStringLiteral("지정가우선"), KibTrsPriceGbx);
    TrsTpsChk->setObjectName(QStringLiteral("TrsTpsChk"));
    middle->addWidget(TrsTpsChk);
    middle->addStretch(1);
    price->addLayout(middle);
    // The same captions as the level in use, in a group of its own: choosing a default level here
    // leaves the 적용가격 choice alone.
    price->addWidget(radioGroup(QStringLiteral("가격"), QStringLiteral("TrsPrs%1Opt"), TrsPrsOpts, LevelCaptions));
    KibTrsPriceGbx->hide();
    right->addWidget(KibTrsPriceGbx);

    // The handlers.
    for (const bool customer : {true, false}) {
        // Both fields get the same four handlers. The lambdas copy the customer flag, since they
        // run long after this loop has ended.
        SaleFieldEdit* no = customer ? KibCstNoTxt : KibTrsNoTxt;
        no->entered = [this, customer] { customer ? KibCstNoTxtEnter() : KibTrsNoTxtEnter(); };
        // May run for a field that was already closed through leavePeopleFields; peopleNoExit then
        // finds the open flag cleared and does nothing.
        no->left = [this, customer] { customer ? KibCstNoTxtExit() : KibTrsNoTxtExit(); };
        no->keyDown = [this, customer](int& Key) { customer ? KibCstNoTxtKeyDown(Key) : KibTrsNoTxtKeyDown(Key); };
        no->keyPress = [this, customer](QChar c) { customer ? KibCstNoTxtKeyPress(c) : KibTrsNoTxtKeyPress(c); };
    }
    // The display-only fields send the focus back to the grid.
    for (SaleFieldEdit* shown : {KibCstNameTxt, KibCstCompTxt, KibTrsNameTxt})
        shown->entered = [this] { FocusGrid(); };
    connect(KibCstHelpBtn, &QPushButton::clicked, this, guard(this, &TSdiMainFrm::KibCstHelpBtnClick));
    connect(KibTrsHelpBtn, &QPushButton::clicked, this, guard(this, &TSdiMainFrm::KibTrsHelpBtnClick));
    connect(KibTrsHelpLbl, &QPushButton::clicked, this, guard(this, &TSdiMainFrm::KibTrsHelpLblClick));
    connect(TrsPrsSeltBtn, &QPushButton::clicked, this, guard(this, &TSdiMainFrm::TrsPrsSeltBtnClick));
}

// Lets the customer and partner code refresh this screen without knowing the window. The lambdas
// hold a bare this, so the hooks must not be called after the window is gone.
void TSdiMainFrm::installPeopleHooks()
{
    gCustomerHooks.customerShown = [this] { ShowCustomerInfo(); };
    gCustomerHooks.partnerShown = [this] { ShowPartnerLabels(); };
}

void TSdiMainFrm::closePartnerBoxes()
{
    // An open price box counts as accepted: its choices are applied, which also hides it, before
    // the partner box goes.
    if (KibTrsPriceGbx->isVisible())
        ApplyPartnerPriceSettings();
    TrsInfoGbx->hide();
}

// ---------------------------------------------------------------- boxes

// Master-data texts are shown without control codes (StrPrintable); the records keep them.
void TSdiMainFrm::ShowCustomerInfo()
{
    // Everything is redrawn from the shared customer record, so the record must be complete before
    // this is called. Labels aren't cleared separately; an empty field in the record empties its
    // label.
    const TCstCode& c = CstCodeBuf;
    // A customer number of zero means that no customer is attached. The number and the grade then
    // show nothing, the grade because its code alone would still be turned into a text.
    const bool attached = !c.GcCcdNo.isZero();
    const QString no = attached ? CurToStrZ(0, 0, c.GcCcdNo) : QString();
    KibCstNoTxt->setText(no);
    KibCstNameTxt->setText(StrPrintable(c.GsCcdName));
    // The company shown here and in the 상호명 row is read from the record's GsCcdEmail field.
    KibCstCompTxt->setText(StrPrintable(c.GsCcdEmail));
    CstInfoNoLbl->setText(no);
    CstInfoCompLbl->setText(StrPrintable(c.GsCcdEmail));
    CstInfoNameLbl->setText(StrPrintable(c.GsCcdName));
    CstInfoDegreeLbl->setText(attached ? CstDegreeText(c.GiCcdDegree) : QString());
    CstInfoBarcodeLbl->setText(StrPrintable(c.GsCcdBarcode));
    CstInfoTele1Lbl->setText(StrPrintable(c.GsCcdTel));
    CstInfoTele2Lbl->setText(StrPrintable(c.GsCcdHp));
    CstInfoJusoLbl->setText(StrPrintable(c.GsCcdJuso));
    CstInfoBigoLbl->setText(CustomerStateLine());
    CstInfoPanmeLbl->setText(moneyOrEmpty(c.GcCcdPanme));
    CstInfoJumsuLbl->setText(moneyOrEmpty(c.GcCcdJumsu));
    // A blank date, spaces included, leaves the label empty and isn't passed to the date
    // formatter.
    const QString lpDate = StrTrim(c.GsCcdLpDate);
    CstInfoLpDateLbl->setText(lpDate.isEmpty() ? QString() : Date8To10(lpDate));
}

void TSdiMainFrm::ShowPartnerLabels()
{
    // Like ShowCustomerInfo, a full redraw from a shared record, with number 0 shown as blank. The
    // two balances aren't part of that record but come from gcTmsCarry and gcTmsNow, which must be
    // up to date before the call.
    const TTrsCode& t = TrsCodeBuf;
    const QString no = t.GoTcdNo != 0 ? QString::number(t.GoTcdNo) : QString();
    KibTrsNoTxt->setText(no);
    KibTrsNameTxt->setText(StrPrintable(t.GsTcdName));
    TrsInfoNoLbl->setText(no);
    TrsInfoNameLbl->setText(StrPrintable(t.GsTcdName));
    TrsInfoPsnLbl->setText(StrPrintable(t.GsTcdPsn));
    // The registration number is formatted when something is left after trimming; otherwise its
    // label stays empty.
    const QString saupNo = StrTrim(t.GsTcdSaupNo);
    TrsInfoSaupNoLbl->setText(saupNo.isEmpty() ? QString() : SaupNoText(saupNo));
    TrsInfoTele1Lbl->setText(StrPrintable(t.GsTcdTele1));
    TrsInfoTele2Lbl->setText(StrPrintable(t.GsTcdTele2));
    TrsInfoJusoLbl->setText(StrPrintable(t.GsTcdJuso));
    TrsInfoBigoLbl->setText(PartnerStateLine());
    TrsInfoYMisuLbl->setText(moneyOrEmpty(gcTmsCarry));
    TrsInfoNMisuLbl->setText(moneyOrEmpty(gcTmsNow));
    ShowPartnerPriceLabels();
}

void TSdiMainFrm::ShowPartnerPriceLabels()
{
    // Text n goes to label n, so TrsPrsSeltLbls needs at least the three labels that the texts
    // fill.
    const std::array<QString, 3> texts = PartnerPriceLabelTexts();
    for (std::size_t n = 0; n < texts.size(); ++n)
        TrsPrsSeltLbls[n]->setText(texts[n]);
}

void TSdiMainFrm::KibTrsHelpLblClick()
{
    // The first click shows the partner box alone; the price box waits for its own button. The
    // next click hides both and drops choices not yet applied in the price box, whereas
    // closePartnerBoxes applies them.
    if (TrsInfoGbx->isHidden()) {
        TrsInfoGbx->show();
        return;
    }
    TrsInfoGbx->hide();
    KibTrsPriceGbx->hide();
}

void TSdiMainFrm::TrsPrsSeltBtnClick()
{
    // The one button opens the price box and, when it is open, accepts it: the choices are applied
    // and the focus goes back to the grid.
    if (KibTrsPriceGbx->isVisible()) {
        ApplyPartnerPriceSettings();
        FocusGrid();
        return;
    }
    // The buttons are set from the current settings at each opening, so choices dropped earlier
    // don't come back. A setting outside its group's range leaves that group as it was.
    checkIndex(TrsPrsSelectOpts, giTrsPrsNow);
    checkIndex(TrsSelOpts, giSetTrsSel);
    TrsTpsChk->setChecked(giSetTrsTps == 1);
    checkIndex(TrsPrsOpts, giSetTrsPrs);
    KibTrsPriceGbx->show();
}

// Reads the controls and hands them to the free function of the same name in this order: level in
// use, mode, default level, preference as 1 or 0. The leading :: is needed, as the plain name
// would find this member, which takes no arguments.
void TSdiMainFrm::ApplyPartnerPriceSettings()
{
    ::ApplyPartnerPriceSettings(checkedIndex(TrsPrsSelectOpts), checkedIndex(TrsSelOpts), checkedIndex(TrsPrsOpts),
                                TrsTpsChk->isChecked() ? 1 : 0);
    KibTrsPriceGbx->hide();
    // Comes after the settings are stored, because the label texts are worked out from them.
    ShowPartnerPriceLabels();
}

// ---------------------------------------------------------------- number fields

void TSdiMainFrm::leavePeopleFields()
{
    // Closes whichever number field is open through its own exit handler, so a number confirmed by
    // Enter is taken and anything else is put back. Nothing happens when neither is open.
    if (cstNoOpen_)
        KibCstNoTxtExit();
    if (trsNoOpen_)
        KibTrsNoTxtExit();
}

// The common path of the "?" buttons and F1. busy belongs to one kind of look-up, so a second
// request while it is open doesn't open it again but still ends with the focus on the grid.
void TSdiMainFrm::runPeopleHelp(int& busy, void (*lookUp)())
{
    // Comes first so that an open number field can finish its exit before the look-up starts. An
    // exit running later could put the old number back over the one just picked.
    parkFocus();
    {
        // The inner block ends the guard before the window is activated, so the focus change
        // already finds the look-up free again.
        platform::ui::ReentryGuard busyGuard(busy);
        if (busyGuard)
            lookUp();
    }
    activateWindow();
    FocusGrid();
}

namespace {

// Digits and Backspace only; the rest goes nowhere.
void numberKeyPress(SaleFieldEdit* field, QChar Key)
{
    // insert() replaces selected text and respects the field's maximum length, so a further digit
    // in a full field has no effect.
    if (Key >= u'0' && Key <= u'9')
        field->insert(QString(Key));
}

// One of the number fields (customer, partner): whether its enter handler ran, what it held
// then and whether Enter confirmed what was typed.
struct PeopleNoField {
    // Holds references to the window's own members, so the functions below change the window's
    // state directly. It is built afresh for each call and isn't kept.
    SaleFieldEdit* edit;
    bool& open;
    QString& onEnter;
    int& entered;
};

void peopleNoEnter(const PeopleNoField& f)
{
    f.open = true;
    // This text is what an unconfirmed visit puts back and what a confirmed one reports as the
    // former number.
    f.onEnter = StrSqlSafeTrim(f.edit->text(), 0);
    // Clears the Enter of an earlier visit; otherwise leaving the field with Esc would count as
    // confirmed.
    f.entered = 0;
    platform::ui::setFieldColor(f.edit, NoFieldOpen);
}

// Enter confirms and Esc cancels, both back to the grid (toGrid); F10 is swallowed and F1
// opens the look-up (help).
void peopleNoKeyDown(const PeopleNoField& f, int& Key, const std::function<void()>& toGrid,
                     const std::function<void()>& help)
{
    // Key is a reference: a handled key is set to 0 for the caller, and other keys pass through
    // unchanged.
    switch (Key) {
    case vk::Return:
        Key = 0;
        // Set before toGrid, which runs the exit handler that reads it.
        f.entered = 1;
        toGrid();
        return;
    case vk::Escape:
        Key = 0;
        // entered is still 0 from entering the field, so the exit puts the old number back.
        toGrid();
        return;
    // Function key codes are consecutive, so F1 + 9 is F10.
    case vk::F1 + 9:
        Key = 0;
        return;
    case vk::F1:
        Key = 0;
        // As with Esc, entered stays 0: digits typed before F1 are given up and aren't used for
        // the look-up.
        help();
        return;
    default:
        return;
    }
}

// Once per visit: a confirmed number goes to confirmed(on entering, typed); otherwise the
// field gets back what it held.
void peopleNoExit(const PeopleNoField& f, void (*confirmed)(const QString&, const QString&))
{
    // The exit can be reached twice for one visit, first from leavePeopleFields and then when the
    // focus moves. The flag lets the first call do the work.
    if (!f.open)
        return;
    // Cleared before the number is passed on, so that a focus change caused by confirmed() can't
    // run the exit again.
    f.open = false;
    platform::ui::setFieldColor(f.edit, NoFieldIdle);
    // With 120 in the field and 45 typed, Enter leads to confirmed("120", "45"), while Esc sets
    // the text back to 120. An unchanged or empty number is passed on too; comparing the two is
    // left to the receiver.
    if (f.entered == 1)
        confirmed(f.onEnter, StrTrim(f.edit->text()));
    else
        f.edit->setText(f.onEnter);
}

}  // namespace

void TSdiMainFrm::KibCstNoTxtEnter() { peopleNoEnter({KibCstNoTxt, cstNoOpen_, gsCstNoOnEnter, giCstNoEntered}); }

void TSdiMainFrm::KibCstNoTxtKeyPress(QChar Key) { numberKeyPress(KibCstNoTxt, Key); }

// Enter and Esc close the field explicitly before the grid takes the focus, so the number is
// settled by then and the later focus loss finds nothing open.
void TSdiMainFrm::KibCstNoTxtKeyDown(int& Key)
{
    peopleNoKeyDown(
        {KibCstNoTxt, cstNoOpen_, gsCstNoOnEnter, giCstNoEntered}, Key,
        [this] {
            leavePeopleFields();
            FocusGrid();
        },
        [this] { runPeopleHelp(cstHelpBusy_, &ShowCstHelpAll); });
}

void TSdiMainFrm::KibCstNoTxtExit()
{
    peopleNoExit({KibCstNoTxt, cstNoOpen_, gsCstNoOnEnter, giCstNoEntered}, &CustomerNoEntered);
}

// Shares its busy flag with F1 in the number field, so the two can't open the customer look-up on
// top of each other.
void TSdiMainFrm::KibCstHelpBtnClick() { runPeopleHelp(cstHelpBusy_, &ShowCstHelpAll); }

void TSdiMainFrm::KibTrsNoTxtEnter() { peopleNoEnter({KibTrsNoTxt, trsNoOpen_, gsTrsNoOnEnter, giTrsNoEntered}); }

void TSdiMainFrm::KibTrsNoTxtKeyPress(QChar Key) { numberKeyPress(KibTrsNoTxt, Key); }

// Works as the customer field does, on the partner's own state. leavePeopleFields covers both
// fields, so it serves here unchanged.
void TSdiMainFrm::KibTrsNoTxtKeyDown(int& Key)
{
    peopleNoKeyDown(
        {KibTrsNoTxt, trsNoOpen_, gsTrsNoOnEnter, giTrsNoEntered}, Key,
        [this] {
            leavePeopleFields();
            FocusGrid();
        },
        [this] { runPeopleHelp(trsHelpBusy_, &ShowTrsHelpAll); });
}

void TSdiMainFrm::KibTrsNoTxtExit()
{
    // A confirmed number goes to PartnerNoEntered; the rest of the visit is handled as for the
    // customer.
    peopleNoExit({KibTrsNoTxt, trsNoOpen_, gsTrsNoOnEnter, giTrsNoEntered}, &PartnerNoEntered);
}

// The partner look-up has a busy flag of its own, so an open customer look-up doesn't mark it as
// busy.
void TSdiMainFrm::KibTrsHelpBtnClick() { runPeopleHelp(trsHelpBusy_, &ShowTrsHelpAll); }
