/*
 * Reads stored slips back into the global record buffers and tells whether a usable one was found.
 * Sale slips come from the journal tables or from a snapshot text and count only when their lines
 * add up to the total; ReadPanSlipChecked also uses the printed check number to pick one sale
 * among those sharing a slip number. The other slip kinds go through simpler readers without that
 * total check. The buffers are shared, so each read replaces the slip before it, and after a
 * failed read they may hold a partial or unrelated slip.
 */
#include "sale/untMainPanRead.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/CaughtError.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanme.h"

namespace {

struct SlipDate {
    int year = 0;
    int mon = 0;
    int day = 0;
};

// Takes six or eight digits: with a work date in 20xx, 240307 is completed to 20240307 and gives
// 2024, 3 and 7.
SlipDate splitDate(const QString& date)
{
    const QString d = FullDate8(date);
    return {StrToLng(StrMid(d, 1, 4)), StrToLng(StrMid(d, 5, 2)), StrToLng(StrMid(d, 7, 2))};
}

// The slip in the buffers is whole: its lines with a goods key add up to its total.
bool linesAddUp()
{
    Currency sum;
    // Lines without a goods key are left out of the sum, so an amount on such a line makes the
    // slip fail the comparison.
    for (const TPanGodsCs& line : PanGodsCsBuf)
        if (!line.GcPcgGdsKey.isZero())
            sum += line.GcPcgHab;
    return sum == PanChitCsBuf.GcPctHab;
}

}  // namespace

int SlipCheckNo(Currency amount)
{
    const QString text = amount.toString();
    int sum = 0;
    int weight = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // Weights run 1 to 9 from the last character and start again at 1. For 12500 the sum is
        // 0*1 + 0*2 + 5*3 + 2*4 + 1*5 = 28. A character that is no digit adds nothing but uses up
        // a weight.
        weight = weight % 9 + 1;
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9')
            sum += (c.unicode() - u'0') * weight;
    }
    return sum % 100;
}

QString FullDate8(const QString& date) { return date.size() == 6 ? gsWorkDate.left(2) + date : date; }

QString CenturyOfYy(const QString& yymmdd)
{
    const int century = StrToLng(gsWorkDate.left(2));
    const int thisYear = StrToLng(StrMid(gsWorkDate, 3, 2));
    const int year = StrToLng(yymmdd.left(2));
    // A year later than the work year belongs to the century before: with a work date in 2024, 99
    // gives 19 and 24 gives 20. FullDate8 makes no such distinction.
    return IntToStr2(thisYear < year ? century - 1 : century, 0);
}

int ChitNoFromTime(const QString& hhmmss)
{
    const QString pos = IntToStr2(giSetPosNo, 0);
    // Hour and minute, the counter's last digit, then 0 up to counter 10 and 5 above it: at 14:30
    // counter 3 gets 143030 and counter 13 gets 143035. Seconds play no part, so the number
    // repeats within a minute.
    const QString text = hhmmss.left(4) + pos.right(1) + (giSetPosNo <= 10 ? u'0' : u'5');
    const int no = StrToLng(text);
    // Midnight on counter 10 would give 000000, and 1 stands in so that the number is not zero.
    return no == 0 ? 1 : no;
}

PanChitCsFilter PanChitFilter() { return PanChitCsFilterOf(giPanHelpSelt); }

int ReadPanSlip(const QString& date, int chtNo, int source, PanChitCsFilter filter)
{
    const SlipDate d = splitDate(date);
    ClearPanChitCs();
    ClearPanGodsCs();
    // The counts are reset so that one left from an earlier read cannot pass the tests below.
    PanChitCsCount = 0;
    PanGodsCsCount = 0;
    if (source == PanSlipJournal) {
        ReadPanChitCs(d.year, d.mon, d.day, chtNo, filter);
        if (PanChitCsCount != 1)
            return 0;
        ReadPanGodsCs(d.year, d.mon, d.day, chtNo);
        if (PanGodsCsCount < 1)
            return 0;
    } else {
        if (TextToPanChit)
            TextToPanChit(d.year, d.mon, d.day, chtNo, filter);
        else
            LoadPanSlipSnapshot(d.year, d.mon, d.day, chtNo, filter);
        if (PanChitCsCount != 1)
            return 0;
    }
    return linesAddUp() ? 1 : 0;
}

namespace {

// One sale of a printed number: where it was read and what tells it from another.
struct SlipCandidate {
    int source = PanSlipJournal;
    QString text;  // the snapshot's
    int posNo = 0;
    QString wrtDate;
    QString wrtTime;
    Currency hab;
    // The stored texts were trimmed by candidateOf, so the buffer's are trimmed here too;
    // otherwise padding would make one sale look like two.
    bool sameSale(const TPanChitCs& h) const
    {
        return posNo == h.GiPctPosNo && wrtDate == h.GsPctWrtDate.trimmed() && wrtTime == h.GsPctWrtTime.trimmed() &&
               hab == h.GcPctHab;
    }
};

SlipCandidate candidateOf(int source, const QString& text)
{
    const TPanChitCs& h = PanChitCsBuf;
    return {source, text, h.GiPctPosNo, h.GsPctWrtDate.trimmed(), h.GsPctWrtTime.trimmed(), h.GcPctHab};
}

}  // namespace

CheckedPanSlip ReadPanSlipChecked(const QString& date, int chtNo, int check, bool journal, bool snapshot,
                                  PanChitCsFilter filter)
{
    std::vector<SlipCandidate> matches;
    // Judges the slip now in the buffers, so it has to run before the next read replaces it. The
    // journal is tried first, and a sale found in both sources therefore stays a journal
    // candidate.
    const auto take = [&matches, check](int source, const QString& text) {
        if (SlipCheckNo(PanChitCsBuf.GcPctHab) != check)
            return;
        for (const SlipCandidate& m : matches)
            if (m.sameSale(PanChitCsBuf))
                return;
        matches.push_back(candidateOf(source, text));
    };
    // The filter is left out at first: a sale it rejects must still be found, to be reported as
    // excluded rather than missing.
    if (journal && ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All) == 1)
        take(PanSlipJournal, {});
    if (snapshot) {
        const SlipDate d = splitDate(date);
        std::vector<QString> texts;
        try {
            texts = PanSlipSnapshotTexts(d.year, d.mon, d.day, chtNo);
        } catch (const std::exception&) {
            // A failure here leaves the journal's match standing.
            platform::logCaughtError("reading the sale snapshots of a printed number");
        }
        for (const QString& text : texts)
            if (SnapshotToPanSlip(text) && linesAddUp())
                take(PanSlipSnapshot, text);
    }
    CheckedPanSlip out;
    if (matches.size() != 1) {
        out.result = matches.empty() ? CheckedSlip::None : CheckedSlip::Several;
        return out;
    }
    // The buffers hold whichever slip was tried last, so the chosen one is read again.
    const SlipCandidate& m = matches.front();
    out.source = m.source;
    bool passes = false;
    if (m.source == PanSlipJournal) {
        passes = ReadPanSlip(date, chtNo, PanSlipJournal, filter) == 1;
        // The filtered read left no usable slip, so the excluded sale is loaded once more without
        // the filter for the caller to see.
        if (!passes)
            ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All);
    } else {
        SnapshotToPanSlip(m.text);
        passes = SnapshotSlipPasses(filter);
        PanChitCsCount = 1;
    }
    out.result = passes ? CheckedSlip::Found : CheckedSlip::Excluded;
    return out;
}

namespace {

// A slip kind without filter or total check: its clear routines, readers and header count.
struct SlipKindReaders {
    void (*clearHeader)();
    void (*clearLines)();
    void (*readHeader)(int, int, int, int);
    void (*readLines)(int, int, int, int);
    // A reference, because the count is tested after readHeader has changed it; a copy would keep
    // the value from before the read.
    const int& headerCount;
};

int readSlip(const SlipKindReaders& kind, const QString& date, int chtNo)
{
    const SlipDate d = splitDate(date);
    kind.clearHeader();
    kind.clearLines();
    kind.readHeader(d.year, d.mon, d.day, chtNo);
    if (kind.headerCount != 1)
        return 0;
    kind.readLines(d.year, d.mon, d.day, chtNo);
    // The header alone decides: a slip without lines still returns 1.
    return 1;
}

}  // namespace

int ReadWatSlip(const QString& date, int chtNo)
{
    // The order must follow SlipKindReaders; header and line routines have the same types, so a
    // swapped pair would still compile.
    return readSlip({ClearWatChitCs, ClearWatGodsCs, ReadWatChitCs, ReadWatGodsCs, WatChitCsCount}, date, chtNo);
}

int ReadBdlSlip(const QString& date, int chtNo)
{
    return readSlip({ClearBdlChitCs, ClearBdlGodsCs, ReadBdlChitCs, ReadBdlGodsCs, BdlChitCsCount}, date, chtNo);
}

int ReadPrtSlip(const QString& date, int chtNo)
{
    return readSlip({ClearPrtChitCs, ClearPrtGodsCs, ReadPrtChitCs, ReadPrtGodsCs, PrtChitCsCount}, date, chtNo);
}

int ReadPanMoneySlip(const QString& date, int no, int mode)
{
    const SlipDate d = splitDate(date);
    ClearPanMoneyCs();
    ReadPanMoneyCs(d.year, d.mon, d.day, no, mode);
    // Several rows are accepted here, whereas ReadTemDataSlip wants exactly one.
    return PanMoneyCsCount > 0 ? 1 : 0;
}

int ReadTemDataSlip(const QString& date, int chtNo)
{
    const SlipDate d = splitDate(date);
    ClearTemDataCs();
    ReadTemDataCs(d.year, d.mon, d.day, chtNo);
    return TemDataCsCount == 1 ? 1 : 0;
}
