/*
 * Copies the slip in the shared buffers to two places: a pending row in the POS journal under the
 * zero key, and a text that can be read back into the same buffers. StorePendingSale gives the
 * buffers the zero key only while it inserts them. PanChitToText and SnapshotToPanChit walk the
 * same field lists in the same order, so those lists are the text's format: moving a field makes
 * stored texts load wrongly. LoadPanSlipSnapshot reports its result through PanChitCsCount.
 */
#include "counter/untPanSnapshot.h"

#include "counter/untPanme.h"
#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "platform/CaughtError.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"

#include <QStringList>

namespace {

const QString kZeroDate = QStringLiteral("00000000");

}  // namespace

void KeyLinesToHeader(const TPanChitCs& h)
{
    for (TPanGodsCs& g : PanGodsCsBuf) {
        if (g.GcPcgGdsKey.isZero())
            continue;
        g.GiPcgYear = h.GiPctYear;
        g.GiPcgMon = h.GiPctMon;
        g.GiPcgDay = h.GiPctDay;
        g.GsPcgDate = h.GsPctDate;
        g.GoPcgChtNo = h.GoPctChtNo;
    }
}

namespace {

// The caller owns `first`, so two field lists appended in turn join into one record with a "}"
// between them.
template <class R>
void appendFields(QString& text, const R& r, std::span<const db::FieldSpec<R>> fields, bool& first)
{
    for (const auto& f : fields) {
        if (!first)
            text += u'}';
        first = false;
        if (const auto* i = std::get_if<int R::*>(&f.member))
            text += QString::number(r.**i);
        else if (const auto* c = std::get_if<Currency R::*>(&f.member))
            text += (r.**c).toString();
        else
            text += BraceToBracket(r.*std::get<QString R::*>(f.member));
    }
}

// Fields by position from `parts`, starting at `at`; returns the position after the last.
template <class R>
qsizetype takeFields(R& r, std::span<const db::FieldSpec<R>> fields, const QStringList& parts, qsizetype at)
{
    for (const auto& f : fields) {
        const QString v = at < parts.size() ? parts.at(at) : QString();
        // Advances even past the end of a short record, so the returned position depends on the
        // number of fields alone and the next list starts at its own place.
        ++at;
        if (const auto* i = std::get_if<int R::*>(&f.member))
            r.**i = StrToLng(v);
        else if (const auto* c = std::get_if<Currency R::*>(&f.member))
            r.**c = StrToCur(v);
        else
            r.*std::get<QString R::*>(f.member) = v;
    }
    return at;
}

}  // namespace

void DeletePendingSale()
{
    DeleteBlankPanChitCs();
    goPosConn.execute(QStringLiteral(
        "DELETE FROM PanMoneyCs WHERE PmoYear = 0 AND PmoMon = 0 AND PmoDay = 0 AND PmoNo = 0"));
}

void StorePendingSale(int commit, bool withReceipt)
{
    // Runs first so that the zero key is free for the inserts; an earlier cash receipt goes too,
    // even when none is stored now.
    DeletePendingSale();
    if (withReceipt && !PanMoneyCsBuf.GcPmoMoney.isZero()) {
        // A copy takes the zero key, so PanMoneyCsBuf keeps its own.
        TPanMoneyCs m = PanMoneyCsBuf;
        m.GiPmoYear = 0;
        m.GiPmoMon = 0;
        m.GiPmoDay = 0;
        m.GsPmoDate = kZeroDate;
        m.GoPmoNo = 0;
        db::insertRecord(goPosConn, QStringLiteral("PanMoneyCs"), m);
    }
    // PanChitCsBuf2 is the backup that Restore reads; its former contents are replaced.
    PanChitCsBuf2 = PanChitCsBuf;
    TPanChitCs& h = PanChitCsBuf;
    h.GiPctYear = 0;
    h.GiPctMon = 0;
    h.GiPctDay = 0;
    h.GsPctDate = kZeroDate;
    h.GoPctChtNo = 0;
    h.GiPctJunsong = giCashMode;
    h.GiPctOnLineChk = PanChitCsBuf3.GoPctChtNo;
    h.GsPctWrtDate = PanChitCsBuf3.GsPctDate;
    h.GiPctCommit = commit;
    KeyLinesToHeader(h);
    // Runs when an insert throws as well. The header comes back first because the lines take their
    // key from it, not from a saved copy of their own.
    struct Restore {
        ~Restore()
        {
            PanChitCsBuf = PanChitCsBuf2;
            KeyLinesToHeader(PanChitCsBuf);
        }
    } restore;
    InsertPanChitCs(1);
    InsertPanGodsCs(1);
}

void SavePendingSale(int flag, int card1Approved, int card2Approved)
{
    db::fault::Phase phase(QStringLiteral("pending-save"));
    db::Transaction pos(goPosConn);
    // Card 1 alone gives 10, card 2 alone 1, both 11.
    if (flag == 1)
        StorePendingSale(card1Approved * 10 + card2Approved);
    else
        DeletePendingSale();
    pos.commit();
}

int PendingSaleCommit()
{
    const QVariant v = goPosConn.scalar(QStringLiteral("SELECT PctCommit FROM PanChitCs WHERE PctYear = 0 AND "
                                                       "PctMon = 0 AND PctDay = 0 AND PctChtNo = 0"));
    // A row without approvals gives 0, so -1 alone means that no sale is pending.
    return v.isValid() ? db::fieldInt(v) : -1;
}

QString BraceToBracket(const QString& text)
{
    // Loading does not turn the brackets back: a stored "{A}" returns as "[A]".
    QString t = text;
    t.replace(u'{', u'[');
    t.replace(u'}', u']');
    return t;
}

QString PanChitToText()
{
    QString text;
    bool first = true;
    appendFields(text, PanChitCsBuf, TPanChitCs::fields(), first);
    appendFields(text, PanChitCsBuf, TPanChitCs::displayFields(), first);
    for (const TPanGodsCs& g : PanGodsCsBuf) {
        if (g.GcPcgGdsKey.isZero())
            continue;
        text += u'{';
        bool lineFirst = true;
        appendFields(text, g, TPanGodsCs::fields(), lineFirst);
    }
    return text;
}

bool SnapshotToPanChit(const QString& text)
{
    const QStringList records = text.split(u'{');
    // Without a "{" there is one record, and the buffers are left untouched.
    if (records.size() < 2)
        return false;
    const QStringList head = records.at(0).split(u'}');
    const qsizetype at = takeFields(PanChitCsBuf, TPanChitCs::fields(), head, 0);
    takeFields(PanChitCsBuf, TPanChitCs::displayFields(), head, at);
    // Record 0 is the header, so 3 records mean 2 lines; lines beyond them are not written here.
    const qsizetype lines = std::min<qsizetype>(records.size() - 1, kSlipLines);
    for (qsizetype k = 1; k <= lines; ++k)
        takeFields(PanGodsCsBuf[static_cast<int>(k)], TPanGodsCs::fields(), records.at(k).split(u'}'), 0);
    return true;
}

void LoadPanSlipSnapshot(int year, int mon, int day, int chtNo, PanChitCsFilter filter)
{
    // Cleared first, so each early return below reads as not found.
    PanChitCsCount = 0;
    QString text;
    try {
        const db::Recordset rs = goMainConn.query(
            QStringLiteral("SELECT PlgText3 FROM PosLogs%1 WHERE PlgYear = ? AND PlgMon = ? AND PlgDay = ? AND "
                           "PlgChtNo = ? AND PlgSel = 9 AND PlgNo = 0 ORDER BY PlgTime, PlgSeq")
                .arg(MonthTableSuffix(0, year, mon)),
            {year, mon, day, chtNo});
        // Each row overwrites the one before; a blank last row therefore counts as not found even
        // after a filled one.
        for (const QVariantList& row : rs.rows())
            text = db::fieldText(row.value(0)).trimmed();
    } catch (const std::exception&) {
        platform::logCaughtError("reading a sale snapshot from the event log");
        return;
    }
    if (text.isEmpty() || !SnapshotToPanChit(text))
        return;
    int count = 0;
    for (const TPanGodsCs& g : PanGodsCsBuf)
        count += g.GcPcgGdsKey.isZero() ? 0 : 1;
    PanGodsCsCount = count;
    // The filter is applied after loading: a refused slip is already in the buffers, so callers
    // must go by PanChitCsCount.
    if (filter == PanChitCsFilter::All || (PanChitCsBuf.GcPctHab >= Currency(0) && PanChitCsBuf.GiPctSss6 == 0))
        PanChitCsCount = 1;
}
