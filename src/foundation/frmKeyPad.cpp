/*
 * Builds an on-screen keypad and turns its touches into one text for the caller. The constructor
 * lays out the keys from a table of rows and ties each one to KeyPadAddKey or KeyHanLblClick. Two
 * things are kept side by side: the text box, which the cashier sees, and gsKeyPadKeys, the
 * sequence of touched keys from which the text is composed again after a jamo or a backspace. Each
 * opening empties both and gsKeyPadText; only confirming fills gsKeyPadText, so a cancelled pad
 * leaves it empty for the caller.
 */
#include "foundation/frmKeyPad.h"

#include "foundation/untStrings.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Keys.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <variant>
#include <vector>

using platform::ui::guarded;

namespace {

// Windows colour numbers of the pad.
constexpr int kMaroon = 128;
constexpr int kSilver = 12632256;
constexpr int kBlack = 0;
constexpr int kPurple = 8388736;
constexpr int kDigitColour = 12615680;  // red 0, green 128, blue 192
constexpr int kJamoColour = 4227072;    // red 0, green 128, blue 64
constexpr int kBlue = 16711680;

// The property of a key that names its text colour in the window's style sheet.
constexpr char kKeyColourProperty[] = "keyColour";

// Grid of the keys in pixels: a key begins every 47, is 42 wide and 43 high, which leaves gaps of
// 5 and 4. Fifteen columns end at 10 + 14 * 47 + 42 = 710, the right edge of the text box.
constexpr int kLeft = 10;
constexpr int kTop = 55;
constexpr int kStep = 47;
constexpr int kKeyWidth = 42;
constexpr int kKeyHeight = 43;

// The jamo of the keys KeyHan0Lbl .. KeyHan32Lbl.
constexpr char16_t kHanKeys[] = u"ㅃㅉㄸㄲㅆㅂㅈㄷㄱㅅㅁㄴㅇㄹㅎㅋㅌㅊㅍㅒㅖㅛㅕㅑㅐㅔㅗㅓㅏㅣㅠㅜㅡ";
// 33 jamo and the terminating zero. The consonants are 0..18 and the vowels 19..32; the row table
// and the key names rely on this order.
static_assert(sizeof(kHanKeys) / sizeof(kHanKeys[0]) == 34);

// Decides the text colour of a key and nothing else; what a touch does depends on whether the row
// entry is a CharKey or a JamoKey.
enum class Kind { Letter, Sign, Digit, Jamo, Special };

int colourOf(Kind kind)
{
    switch (kind) {
    case Kind::Letter:
        return kBlack;
    case Kind::Sign:
        return kPurple;
    case Kind::Digit:
        return kDigitColour;
    case Kind::Jamo:
        return kJamoColour;
    case Kind::Special:
        return kBlue;
    }
    // Reached only by a value outside the enumerators.
    return kBlack;
}

// One character key: its label name, caption and the character it types.
struct CharKey {
    // Becomes the object name of the button, by which key() finds it, so it must be unique on the
    // pad.
    QString name;
    QString caption;
    QString ch;
    Kind kind;
};

CharKey letter(QChar c)
{
    // Upper-case A is KeyAhLbl, lower-case a is KeyALbl.
    const QString upper(c.toUpper());
    const QString name = c.isUpper() ? QStringLiteral("Key") + upper + QStringLiteral("hLbl")
                                     : QStringLiteral("Key") + upper + QStringLiteral("Lbl");
    return {name, QString(c), QString(c), Kind::Letter};
}

CharKey digit(char c)
{
    const QString s(QChar::fromLatin1(c));
    return {QStringLiteral("Key") + s + QStringLiteral("Lbl"), s, s, Kind::Digit};
}

// Without a caption the key shows the character it types. The won key needs both: it shows ₩ and
// types a backslash.
CharKey sign(const char* name, const QString& ch, const QString& caption = {})
{
    return {QString::fromLatin1(name), caption.isEmpty() ? ch : caption, ch, Kind::Sign};
}

// A jamo key, by its number.
struct JamoKey {
    int n;
};

}  // namespace

TKeyPadFrm::TKeyPadFrm(QWidget* parent) : QDialog(parent), KeyGumTxt(new QLineEdit(this))
{
    setObjectName(QStringLiteral("KeyPadFrm"));
    setWindowTitle(QStringLiteral("숫자 문자 입력"));
    setModal(true);
    setFixedSize(722, 485);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, platform::ui::colorFromWin(kMaroon));
    setPalette(back);

    KeyGumTxt->setObjectName(QStringLiteral("KeyGumTxt"));
    KeyGumTxt->setGeometry(kLeft, 10, 700, 35);
    QFont boxFont(QStringLiteral("NanumGothic"));
    boxFont.setPixelSize(24);
    boxFont.setBold(true);
    KeyGumTxt->setFont(boxFont);
    // The keys' look, set once on the window for all 133 keys, which take it as they are made:
    // the bold 32-pixel font, and one style sheet in which each key's text colour follows its
    // colour property. A sheet and a font of its own on each key were parsed and applied key by
    // key: most of the time the window took to make (at every start).
    QFont keyFont(QStringLiteral("NanumGothic"));
    keyFont.setPixelSize(32);
    keyFont.setBold(true);
    // The text box keeps its 24 pixels: a font set on a widget itself wins over the one inherited
    // from its window.
    setFont(keyFont);
    QString sheet = QStringLiteral("QPushButton { background: %1; border: 1px solid gray; padding: 0; }"
                                   "QPushButton:pressed { background: white; }")
                        .arg(platform::ui::colorFromWin(kSilver).name());
    // Every colour handed to addKey must be in this list. The rule and the key's property get
    // their value from the same conversion, purple being "#800080" in both; a colour missing here
    // would match no rule and the key would get the default text colour.
    for (const int colour : {kBlack, kPurple, kDigitColour, kJamoColour, kBlue, kMaroon})
        sheet += QStringLiteral("QPushButton[%1=\"%2\"] { color: %2; }")
                     .arg(QLatin1StringView(kKeyColourProperty), platform::ui::colorFromWin(colour).name());
    setStyleSheet(sheet);

    // The character keys, row by row; jamo keys by their number.
    using Entry = std::variant<CharKey, JamoKey>;
    // Takes plain Latin-1 text and makes one key for each character, in the order given.
    auto letters = [](const char* from) {
        std::vector<Entry> keys;
        for (const char* c = from; *c; ++c)
            keys.push_back(letter(QChar::fromLatin1(*c)));
        return keys;
    };
    auto join = [](std::initializer_list<std::vector<Entry>> parts) {
        std::vector<Entry> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Both ends are included: jamo(0, 4) gives five keys.
    auto jamo = [](int from, int to) {
        std::vector<Entry> keys;
        for (int n = from; n <= to; ++n)
            keys.push_back(JamoKey{n});
        return keys;
    };
    const QString blank(QChar(u' '));
    // The order here is the order on the screen, an entry's index being its column. The first two
    // rows hold 12 entries, as the special keys follow in columns 12 to 14; the others hold 15. A
    // sixteenth key would start at 10 + 15 * 47 = 715 and be cut off by the window, which is 722
    // wide.
    const std::vector<Entry> rows[9] = {
        join({letters("ABCDEFGHIJK"),
              {CharKey{QStringLiteral("KeySpcLbl"), QStringLiteral("□"), blank, Kind::Special}}}),
        join({letters("LMNOPQRSTUV"), {sign("KeyWonLbl", QStringLiteral("\\"), QStringLiteral("₩"))}}),
        join({letters("WXYZabcdefg"),
              {sign("KeyAndLbl", QStringLiteral("@")), sign("KeySharpLbl", QStringLiteral("#")),
               sign("KeyDolLbl", QStringLiteral("$")), sign("KeyAmpLbl", QStringLiteral("&"))}}),
        join({letters("hijklmnopqr"),
              {sign("KeyColLbl", QStringLiteral(":")), sign("KeyScolLbl", QStringLiteral(";")),
               sign("KeyULLbl", QStringLiteral("_")), sign("KeyVirLbl", QStringLiteral("|"))}}),
        join({letters("stuvwxyz"),
              {CharKey{QStringLiteral("KeySpc2Lbl"), QString(), blank, Kind::Sign},
               sign("KeyLpLbl", QStringLiteral("(")), sign("KeyRpLbl", QStringLiteral(")")),
               sign("KeyLBrkLbl", QStringLiteral("[")), sign("KeyRBrkLbl", QStringLiteral("]")),
               sign("KeyLbrLbl", QStringLiteral("{")), sign("KeyRbrLbl", QStringLiteral("}"))}}),
        join({jamo(0, 4),
              {sign("KeyGraveLbl", QStringLiteral("`")), sign("KeyCircumLbl", QStringLiteral("^")),
               sign("KeyExcLbl", QStringLiteral("!"))},
              jamo(19, 20),
              {sign("KeyQuoLbl", QStringLiteral("\"")), digit('7'), digit('8'), digit('9'),
               sign("KeyPlusLbl", QStringLiteral("+"))}}),
        join({jamo(5, 9),
              jamo(21, 25),
              {sign("KeyApoLbl", QStringLiteral("'")), digit('4'), digit('5'), digit('6'),
               sign("KeyMinusLbl", QStringLiteral("-"))}}),
        join({jamo(10, 14),
              jamo(26, 29),
              {sign("KeyLessLbl", QStringLiteral("<")), sign("KeyGreatLbl", QStringLiteral(">")), digit('1'),
               digit('2'), digit('3'), sign("KeyAstLbl", QStringLiteral("*"))}}),
        join({jamo(15, 18),
              jamo(30, 32),
              {sign("KeyTildeLbl", QStringLiteral("~")), sign("KeyCommaLbl", QStringLiteral(",")),
               sign("KeyDotLbl", QStringLiteral(".")), sign("KeyQuestLbl", QStringLiteral("?")), digit('0'),
               sign("KeyPerLbl", QStringLiteral("%")), sign("KeyEqlLbl", QStringLiteral("=")),
               sign("KeySlashLbl", QStringLiteral("/"))}}),
    };

    for (int row = 0; row < 9; ++row) {
        int column = 0;
        for (const Entry& entry : rows[row]) {
            if (const auto* c = std::get_if<CharKey>(&entry)) {
                QPushButton* k = addKey(c->name, c->caption, row, column, kKeyWidth, colourOf(c->kind));
                // Copied for the click handler, which outlives the row table: rows ends with the
                // constructor.
                const QString ch = c->ch;
                connect(k, &QPushButton::clicked, this, [this, ch] { guarded(this, [&] { KeyPadAddKey(ch, 0); }); });
            } else {
                const int n = std::get<JamoKey>(entry).n;
                QPushButton* k = addKey(QStringLiteral("KeyHan%1Lbl").arg(n), QString(QChar(kHanKeys[n])), row, column,
                                        kKeyWidth, kJamoColour);
                connect(k, &QPushButton::clicked, this, [this, n] { guarded(this, [&] { KeyHanLblClick(n); }); });
            }
            ++column;
        }
        // After the loop column is the first free one, 12 in both rows. The confirm and cancel
        // keys span two columns with the gap between them: 2 * 42 + 5 = 89 pixels. The four
        // pointers set here must be there before the connects below.
        if (row == 0) {
            KeyBsLbl = addKey(QStringLiteral("KeyBsLbl"), QStringLiteral("←"), row, column, kKeyWidth, kBlue);
            KeyEnterLbl = addKey(QStringLiteral("KeyEnterLbl"), QStringLiteral("확인"), row, column + 1,
                                 2 * kKeyWidth + (kStep - kKeyWidth), kBlue);
        } else if (row == 1) {
            KeyDelLbl = addKey(QStringLiteral("KeyDelLbl"), QStringLiteral("ⓒ"), row, column, kKeyWidth, kBlue);
            KeyExitLbl = addKey(QStringLiteral("KeyExitLbl"), QStringLiteral("취소"), row, column + 1,
                                2 * kKeyWidth + (kStep - kKeyWidth), kMaroon);
        }
    }
    connect(KeyEnterLbl, &QPushButton::clicked, this, platform::ui::guard(this, &TKeyPadFrm::KeyEnterLblClick));
    connect(KeyExitLbl, &QPushButton::clicked, this, platform::ui::guard(this, &TKeyPadFrm::KeyExitLblClick));
    connect(KeyBsLbl, &QPushButton::clicked, this, platform::ui::guard(this, &TKeyPadFrm::KeyBsLblClick));
    connect(KeyDelLbl, &QPushButton::clicked, this, platform::ui::guard(this, &TKeyPadFrm::KeyDelLblClick));
    platform::ui::onKeyDown(KeyGumTxt, [this](int& Key, Qt::KeyboardModifiers Shift) { KeyGumTxtKeyDown(Key, Shift); });
}

QPushButton* TKeyPadFrm::addKey(const QString& name, const QString& caption, int row, int column, int width,
                                int colourBgr)
{
    // "&" marks a shortcut in a button's text; the key shows it as it is.
    auto* k = new QPushButton(QString(caption).replace(u'&', QStringLiteral("&&")), this);
    // Set before the pad is first shown, so the style sheet finds it when it is applied. Changing
    // the property on a visible key would not recolour it by itself.
    k->setProperty(kKeyColourProperty, platform::ui::colorFromWin(colourBgr).name());
    k->setObjectName(name);
    // Keys never take the focus: the caret stays in the text box while the cashier touches them.
    k->setFocusPolicy(Qt::NoFocus);
    // In a dialog push buttons are autoDefault, and Enter in the text box could then press one of
    // the keys; Return is handled by KeyGumTxtKeyDown instead.
    k->setAutoDefault(false);
    // The key 7 is in row 5, column 11: left 10 + 11 * 47 = 527, top 55 + 5 * 47 = 290.
    k->setGeometry(kLeft + column * kStep, kTop + row * kStep, width, kKeyHeight);
    return k;
}

QPushButton* TKeyPadFrm::key(const QString& name) const
{
    return findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly);
}

// Outside 0..32 no key has such a name and the result is nullptr.
QPushButton* TKeyPadFrm::KeyHanLbl(int n) const { return key(QStringLiteral("KeyHan%1Lbl").arg(n)); }

void TKeyPadFrm::showEvent(QShowEvent* event)
{
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // the text entered so far must survive that.
    if (!event->spontaneous()) {
        // Centred on the window that opens the pad.
        if (QWidget* opener = QApplication::activeWindow(); opener && opener != this)
            move(opener->frameGeometry().center() - rect().center());
        guarded(this, [this] { FormShow(); });
    }
    QDialog::showEvent(event);
}

void TKeyPadFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event comes when the window loses activation too, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TKeyPadFrm::FormShow()
{
    KeyGumTxt->clear();
    gsKeyPadText.clear();
    gsKeyPadKeys.clear();
}

// The keys refuse the focus, so the box has to be given it here for the caret to show and a real
// keyboard to work.
void TKeyPadFrm::FormActivate() { KeyGumTxt->setFocus(Qt::OtherFocusReason); }

// Key becomes 0 for the two keys handled here and is left as it is for the others, which go on to
// the text box.
void TKeyPadFrm::KeyGumTxtKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == platform::ui::vk::Escape) {
        Key = 0;
        KeyExitLblClick();
    } else if (Key == platform::ui::vk::Return) {
        Key = 0;
        KeyEnterLblClick();
    }
}

void TKeyPadFrm::KeyEnterLblClick()
{
    // Set before accept() ends the modal call, as the caller reads it right afterwards. Confirming
    // an empty box gives an empty text, which callers treat like a cancel.
    gsKeyPadText = StrTrim(KeyGumTxt->text());
    accept();
}

void TKeyPadFrm::KeyExitLblClick() { reject(); }

// Takes back the last touch, not the last visible character: after ㄱ, ㅏ, ㄴ the box shows 간, and
// one backspace leaves ㄱ, ㅏ, shown as 가. chop(1) is enough because every key adds exactly one
// UTF-16 unit. With no touches left the box is not changed.
void TKeyPadFrm::KeyBsLblClick()
{
    if (gsKeyPadKeys.isEmpty())
        return;
    gsKeyPadKeys.chop(1);
    KeyGumTxt->setText(HanComposeText());
    KeyPadCaretToEnd();
}

void TKeyPadFrm::KeyDelLblClick()
{
    gsKeyPadKeys.clear();
    KeyGumTxt->clear();
    KeyPadCaretToEnd();
}

void TKeyPadFrm::KeyHanLblClick(int n)
{
    // 33 would be the terminating zero of the table, and anything further lies outside it.
    if (n >= 0 && n <= 32)
        KeyPadAddKey(QString(QChar(kHanKeys[n])), 1);
}

void TKeyPadFrm::KeyPadAddKey(const QString& ch, int jamoFlag)
{
    // The sequence must grow before the text is set, since HanComposeText reads it. A plain
    // character cannot alter the syllables before it and is simply appended; a jamo can, so the
    // whole text is composed again: keys 8 and 28 give ㄱ then 가.
    gsKeyPadKeys += ch;
    if (jamoFlag == 0)
        KeyGumTxt->setText(KeyGumTxt->text() + ch);
    else
        KeyGumTxt->setText(HanComposeText());
    KeyPadCaretToEnd();
}

void TKeyPadFrm::KeyPadCaretToEnd()
{
    KeyGumTxt->deselect();
    KeyGumTxt->end(false);
}
