/*
 * Walks a receipt printer's bytes from front to back and turns them into a list of items, then
 * turns that list into text. One reader object holds the state: the position, the line being
 * filled, the double-width mode and the barcode settings. Each step looks at the byte at the
 * position, hands commands to their own handlers, and either moves past the whole sequence or
 * records an error, which ends the loop. Items finished before an error stay in the result. The
 * text functions work from the finished result alone.
 */
#include "EscPosDecode.h"

#include <iconv.h>

namespace escpos {
namespace {

// Code page 949 two-byte codes to text, straight through iconv.
class Korean {
public:
    // A failed open leaves the value -1, which pair() answers with an empty text, so the first
    // two-byte character then stops the reading with an error.
    Korean() : cd_(iconv_open("UTF-16LE", "CP949")) {}
    ~Korean()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    // A copy would close the same descriptor a second time.
    Korean(const Korean&) = delete;
    Korean& operator=(const Korean&) = delete;

    // The one character of the code, or an empty text.
    QString pair(unsigned char lead, unsigned char trail) const
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return {};
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char16_t out[4] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = sizeof in, outLeft = sizeof out;
        // Puts the descriptor back in its initial state, so a pair that failed earlier cannot
        // affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Accepts exactly one UTF-16 unit, made from both bytes. UTF-16LE output has no byte order
        // mark, so one character is 2 bytes; the larger buffer lets a longer result show up and be
        // turned down.
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            sizeof out - outLeft != sizeof(char16_t))
            return {};
        return QString(QChar(out[0]));
    }

private:
    iconv_t cd_;
};

// The empty name for other numbers is how barcode() recognises a system it must reject.
QString symbologyName(int m)
{
    switch (m) {
    case 65:
        return QStringLiteral("UPC-A");
    case 66:
        return QStringLiteral("UPC-E");
    case 67:
        return QStringLiteral("EAN13");
    case 68:
        return QStringLiteral("EAN8");
    case 69:
        return QStringLiteral("CODE39");
    case 70:
        return QStringLiteral("ITF");
    case 71:
        return QStringLiteral("CODABAR");
    case 72:
        return QStringLiteral("CODE93");
    case 73:
        return QStringLiteral("CODE128");
    default:
        return {};
    }
}

Item item(Item::Kind kind)
{
    Item it;
    it.kind = kind;
    return it;
}

// Good for one run. Handlers must leave i_ on the first byte of a sequence until it is fully
// accepted, because at(), need() and the error offsets count from there.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : b_(bytes) {}

    Result run()
    {
        while (i_ < b_.size() && r_.ok())
            step();
        // Text without a final LF is kept as an open line. After an error the half-filled line is
        // left out of the result.
        if (r_.ok() && line_.columns > 0) {
            line_.open = true;
            flush(false);
        }
        return r_;
    }

private:
    // Keeps the first error only. The reason must not be empty, since Result::ok() tests just that
    // text.
    void fail(qsizetype at, const QString& why)
    {
        if (!r_.ok())
            return;
        r_.error = why;
        r_.errorOffset = at;
    }

    // The byte at i_ + k, or -1 past the end.
    int at(qsizetype k) const
    {
        const qsizetype j = i_ + k;
        // Going through unsigned char keeps bytes from 0x80 up positive, so none can be mistaken
        // for -1.
        return j < b_.size() ? static_cast<unsigned char>(b_.at(j)) : -1;
    }

    // The count includes the command bytes themselves: ESC p needs 5, that is ESC, p, the
    // connector and two times.
    bool need(qsizetype count, const char* what)
    {
        if (i_ + count <= b_.size())
            return true;
        fail(i_, QStringLiteral("%1 cut off by the end of the stream").arg(QLatin1StringView(what)));
        return false;
    }

    // Stores the line even when it has no text, which is how a lone LF gives an empty line. The
    // width mode lives outside line_ and so survives the reset.
    void flush(bool wrapped)
    {
        line_.wrapped = wrapped;
        r_.items.push_back(line_);
        line_ = Item{};
    }

    bool lineEmpty(const char* what)
    {
        if (line_.columns == 0)
            return true;
        fail(i_,
             QStringLiteral("%1 with text in the line buffer (the printer ignores it)").arg(QLatin1StringView(what)));
        return false;
    }

    // Wraps only when a further character arrives. At 40 columns a Korean character fills the line
    // to 42 and an LF then ends it with no extra blank line; at 41 it would reach 43, so the line
    // is stored as wrapped and the character starts the next one.
    void put(const QString& ch, int width)
    {
        const int cols = width * (wide_ ? 2 : 1);
        if (line_.columns > 0 && line_.columns + cols > kColumns)
            flush(true);
        // A segment begins with the first character in a new mode, so switching the mode back and
        // forth without text leaves no empty segments.
        if (line_.segments.isEmpty() || line_.segments.last().wide != wide_)
            line_.segments.push_back({wide_, {}});
        line_.segments.last().text += ch;
        line_.columns += cols;
    }

    void step()
    {
        const int c = at(0);
        if (c == 0x0A) {
            flush(false);
            ++i_;
        } else if (c == 0x0D) {
            // Only the CR is skipped here; the LF is handled by the next step and ends the line
            // once. A CR as the last byte fails too, as at(1) is then -1.
            if (at(1) != 0x0A)
                return fail(i_, QStringLiteral("CR not followed by LF"));
            ++i_;
        } else if (c == 0x1B) {
            esc();
        } else if (c == 0x1D) {
            gs();
        } else if (c >= 0x20 && c <= 0x7E) {
            put(QString(QChar(c)), 1);
            ++i_;
        } else if (c >= 0x81 && c <= 0xFE) {
            if (!need(2, "two-byte character"))
                return;
            const QString ch = korean_.pair(static_cast<unsigned char>(c), static_cast<unsigned char>(at(1)));
            if (ch.isEmpty())
                return fail(i_, QStringLiteral("no code page 949 character %1 %2")
                                    .arg(c, 2, 16, QChar(u'0'))
                                    .arg(at(1), 2, 16, QChar(u'0')));
            put(ch, 2);
            i_ += 2;
        } else {
            fail(i_, QStringLiteral("unknown byte %1").arg(c, 2, 16, QChar(u'0')));
        }
    }

    void esc()
    {
        if (!need(2, "ESC command"))
            return;
        switch (at(1)) {
        case '!':
            if (!need(3, "ESC !"))
                return;
            if (at(2) == 0x20)
                wide_ = true;
            else if (at(2) == 0x00)
                wide_ = false;
            else
                return fail(i_, QStringLiteral("print mode ESC ! %1 not known").arg(at(2), 2, 16, QChar(u'0')));
            i_ += 3;
            return;
        case 'i':
            if (!lineEmpty("cut"))
                return;
            r_.items.push_back(item(Item::Kind::Cut));
            i_ += 2;
            return;
        case 'p': {
            if (!need(5, "ESC p"))
                return;
            const int m = at(2);
            if (m != 0 && m != 1 && m != '0' && m != '1')
                return fail(i_, QStringLiteral("drawer connector %1 not known").arg(m));
            Item pulse = item(Item::Kind::Drawer);
            // The lowest bit decides for both spellings: 0 and '0' (48) are even and give pin 2, 1
            // and '1' (49) are odd and give pin 5.
            pulse.pin = (m & 1) == 0 ? 2 : 5;
            pulse.onTime = at(3);
            pulse.offTime = at(4);
            r_.items.push_back(pulse);
            i_ += 5;
            return;
        }
        default:
            fail(i_, QStringLiteral("unknown command ESC %1").arg(at(1), 2, 16, QChar(u'0')));
        }
    }

    void gs()
    {
        if (!need(3, "GS command"))
            return;
        const int n = at(2);
        switch (at(1)) {
        case 'h':
            if (n < 1)
                return fail(i_, QStringLiteral("barcode height 0"));
            // Height, module width and text position stay set for later barcodes; barcode() copies
            // them into each item.
            height_ = n;
            i_ += 3;
            return;
        case 'w':
            if (n < 2 || n > 6)
                return fail(i_, QStringLiteral("barcode module width %1 not known").arg(n));
            moduleWidth_ = n;
            i_ += 3;
            return;
        case 'H':
            if (!(n <= 3 || (n >= '0' && n <= '3')))
                return fail(i_, QStringLiteral("barcode text position %1 not known").arg(n));
            // The character '0' is 48, whose low two bits are zero, so '2' (50) and 2 both give 2.
            hri_ = n & 3;
            i_ += 3;
            return;
        case 'k':
            barcode();
            return;
        default:
            fail(i_, QStringLiteral("unknown command GS %1").arg(at(1), 2, 16, QChar(u'0')));
        }
    }

    void barcode()
    {
        const int m = at(2);
        const QString name = symbologyName(m);
        if (name.isEmpty())
            return fail(i_, QStringLiteral("barcode system %1 not known").arg(m));
        if (!need(4, "GS k"))
            return;
        const int count = at(3);
        // The length byte must be read before the data can be checked: 14 digits make a sequence
        // of 18 bytes. A length of 0 passes.
        if (!need(4 + count, "barcode data") || !lineEmpty("barcode"))
            return;
        Item code = item(Item::Kind::Barcode);
        code.symbology = name;
        code.data = b_.mid(i_ + 4, count);
        code.height = height_;
        code.moduleWidth = moduleWidth_;
        code.hri = hri_;
        for (const char ch : code.data)
            if (static_cast<unsigned char>(ch) > 0x7F)
                return fail(i_, QStringLiteral("barcode data byte above 127"));
        // The size is tested first so that data shorter than two bytes is never indexed; it counts
        // as having no code set.
        if (m == 73)
            code.noCodeSet = !(code.data.size() >= 2 && code.data.at(0) == '{' &&
                               (code.data.at(1) == 'A' || code.data.at(1) == 'B' || code.data.at(1) == 'C'));
        r_.items.push_back(code);
        i_ += 4 + count;
    }

    // A reference, so the bytes must outlive the reader; decode() uses both within one expression.
    const QByteArray& b_;
    qsizetype i_ = 0;
    Result r_;
    Item line_;
    bool wide_ = false;
    int height_ = 162, moduleWidth_ = 3, hri_ = 0;
    Korean korean_;
};

QString lineText(const Item& item, bool markers)
{
    QString text;
    for (const Segment& s : item.segments)
        text += markers && s.wide ? QStringLiteral("«") + s.text + QStringLiteral("»") : s.text;
    return text;
}

}  // namespace

QString Item::text() const { return lineText(*this, false); }

Result decode(const QByteArray& bytes) { return Reader(bytes).run(); }

// Wrapped and open lines are included like those ended by LF.
QStringList lines(const Result& result)
{
    QStringList out;
    for (const Item& item : result.items)
        if (item.kind == Item::Kind::Line)
            out << lineText(item, true);
    return out;
}

QString render(const Result& result)
{
    QString out;
    for (const Item& item : result.items) {
        switch (item.kind) {
        case Item::Kind::Line:
            out += lineText(item, true);
            break;
        case Item::Kind::Cut:
            out += QStringLiteral("[cut]");
            break;
        case Item::Kind::Drawer:
            out += QStringLiteral("[drawer pin %1 on %2 off %3]").arg(item.pin).arg(item.onTime).arg(item.offTime);
            break;
        case Item::Kind::Barcode:
            // Data and suffix go in with one arg() call, so a "%6" inside the barcode data is not
            // taken for a placeholder.
            out +=
                QStringLiteral("[barcode %1 height %2 width %3 hri %4: %5%6]")
                    .arg(item.symbology)
                    .arg(item.height)
                    .arg(item.moduleWidth)
                    .arg(item.hri)
                    .arg(QString::fromLatin1(item.data), item.noCodeSet ? QStringLiteral(" (no code set)") : QString());
            break;
        }
        out += u'\n';
    }
    if (!result.ok())
        out += QStringLiteral("!! error at byte %1: %2\n").arg(result.errorOffset).arg(result.error);
    return out;
}

}  // namespace escpos
