#include "journal/untAttemptQueue.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untAttempt.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbPanme.h"
#include "platform/CaughtError.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"
#include "platform/db/Recordset.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <optional>
#include <set>

void QueueAttemptRows(qint64 attNo, const std::vector<QueuedRow>& rows)
{
    if (!goMainConn.isAliasOf(goPosConn) || rows.empty())
        return;
    int seq = db::fieldInt(goPosConn.scalar(QStringLiteral("SELECT MAX(AtqSeq) FROM AtqRowCs")));
    for (const QueuedRow& r : rows)
        goPosConn.execute(
            QStringLiteral("INSERT INTO AtqRowCs (AtqSeq, AtqPosNo, AtqAttNo, AtqOp, AtqYear, AtqMon, "
                           "AtqDay, AtqChtNo, AtqRowNo, AtqMainNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {++seq, giSetPosNo, attNo, static_cast<int>(r.op), r.year, r.mon, r.day, r.chtNo, r.rowNo});
}

QueuedRow QueuedJournalRow(int year, int mon, int day, const QString& time, int seq)
{
    const QString t = time.trimmed();
    bool digits = false;
    const int hhmmss = t.toInt(&digits);
    if (!digits || QueuedJournalRowTime({QueuedRowOp::JournalRow, 0, 0, 0, hhmmss, 0}) != t)
        throw db::DbError(
            QStringLiteral("a journal row queued with a time of day other than HHMMSS (\"%1\")").arg(time));
    return {QueuedRowOp::JournalRow, year, mon, day, hhmmss, seq};
}

QString QueuedJournalRowTime(const QueuedRow& row) { return QStringLiteral("%1").arg(row.chtNo, 6, 10, QChar(u'0')); }

bool AttemptsQueued() { return goPosConn.scalar(QStringLiteral("SELECT AtqSeq FROM AtqRowCs LIMIT 1")).isValid(); }

QString NotQueuedByAttempt(const QString& table)
{
    if (table.compare(QStringLiteral("PanMoney"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NOT EXISTS (SELECT 1 FROM AtqRowCs WHERE AtqOp IN (3, 4) AND AtqYear = PmoYear AND "
                              "AtqMon = PmoMon AND AtqDay = PmoDay AND AtqRowNo = PmoNo)");
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM AtqRowCs WHERE AtqOp IN (1, 2) AND AtqYear = PctYear AND AtqMon = "
                          "PctMon AND AtqDay = PctDay AND AtqChtNo = PctChtNo)");
}

namespace {

using SlipKey = std::array<int, 4>;

SlipKey slipOf(const QueuedRow& r) { return {r.year, r.mon, r.day, r.chtNo}; }

bool isSlipOp(QueuedRowOp op) { return op == QueuedRowOp::InsertSlip || op == QueuedRowOp::UpdateSlip; }

struct Link {
    QueuedRow row;
    int mainNo = 0;  // the slip's number on the main database, kept once an earlier attempt is done
};

// A queued attempt: its PanAttempt row on the POS database (none: a fault, logged and left) and
// its queued rows in the order queued.
struct Queued {
    int posNo = 0;
    qint64 attNo = 0;
    std::optional<PanAttemptRow> record;
    std::vector<Link> links;
};

// Every queued attempt in the order its first row was queued.
std::vector<Queued> readQueue()
{
    const db::Recordset rs = goPosConn.query(
        QStringLiteral("SELECT AtqPosNo, AtqAttNo, AtqOp, AtqYear, AtqMon, AtqDay, AtqChtNo, AtqRowNo, AtqMainNo FROM "
                       "AtqRowCs ORDER BY AtqSeq"));
    std::vector<Queued> out;
    std::map<std::pair<int, qint64>, std::size_t> at;
    for (const QVariantList& v : rs.rows()) {
        const int posNo = db::fieldInt(v.value(0));
        const qint64 attNo = v.value(1).toLongLong();
        const auto [it, fresh] = at.try_emplace({posNo, attNo}, out.size());
        if (fresh) {
            Queued q;
            q.posNo = posNo;
            q.attNo = attNo;
            q.record = ReadPanAttempt(goPosConn, posNo, attNo);
            out.push_back(std::move(q));
        }
        Link l;
        l.row.op = static_cast<QueuedRowOp>(db::fieldInt(v.value(2)));
        l.row.year = db::fieldInt(v.value(3));
        l.row.mon = db::fieldInt(v.value(4));
        l.row.day = db::fieldInt(v.value(5));
        l.row.chtNo = db::fieldInt(v.value(6));
        l.row.rowNo = db::fieldInt(v.value(7));
        l.mainNo = db::fieldInt(v.value(8));
        out[it->second].links.push_back(l);
    }
    // The attempts of one slip follow each other, in the order made (attempts of different slips
    // are independent): the send never cuts a batch between a slip's insert and a later attempt
    // of that slip, whose rows of the slip the insert carried.
    std::map<SlipKey, std::size_t> firstOf;
    std::vector<std::size_t> group(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        group[i] = i;
        for (const Link& l : out[i].links)
            if (OnSlip(l.row.op))
                group[i] = std::min(group[i], firstOf.try_emplace(slipOf(l.row), i).first->second);
    }
    std::vector<std::size_t> order(out.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return group[a] < group[b]; });
    std::vector<Queued> sorted;
    sorted.reserve(out.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(out[i]));
    return sorted;
}

QString slipName(const QueuedRow& r)
{
    return QStringLiteral("%1-%2-%3 %4")
        .arg(r.year)
        .arg(r.mon, 2, 10, QChar(u'0'))
        .arg(r.day, 2, 10, QChar(u'0'))
        .arg(r.chtNo);
}

QString attemptName(const Queued& q) { return QStringLiteral("%1/%2").arg(q.posNo).arg(q.attNo); }

enum class Verdict { Done, Applied, Left };

struct Taken {
    std::size_t index = 0;
    Verdict verdict = Verdict::Left;
};

// What one send has learnt so far: the slips' numbers on the main database (committed there) and
// the slips whose attempts wait behind one left queued.
struct SendState {
    std::map<SlipKey, int> onMain;
    std::set<SlipKey> blocked;
};

class Sender {
public:
    Sender(const std::map<QueuedRowOp, QueuedRowSender>& senders, std::vector<Queued> queue, QStringList& notices)
        : senders_(senders), queue_(std::move(queue)), notices_(notices)
    {}

    void run()
    {
        const auto limit = static_cast<std::size_t>(std::max(1, gSendBatch.rows));
        for (std::size_t next = 0; next < queue_.size();) {
            std::size_t reached = 0;
            try {
                next += batch(next, limit, reached);
            } catch (const std::exception& e) {
                // A failing batch is sent again one attempt at a time: the attempts before one
                // that fails alone are sent, and that one ends the send. A commit of unknown
                // outcome is asked for by number at the next send.
                const auto* dbError = dynamic_cast<const db::DbError*>(&e);
                if (limit == 1 || reached <= 1 || (dbError && dbError->isUnknownOutcome()))
                    throw;
                platform::logCaughtError("sending a batch of queued attempts; sending it attempt by attempt");
                for (const std::size_t end = next + reached; next < end;) {
                    std::size_t one = 0;
                    next += batch(next, 1, one);
                }
            }
        }
    }

private:
    const QueuedRowSender& sender(QueuedRowOp op) const
    {
        const auto it = senders_.find(op);
        if (it == senders_.end())
            throw db::DbError(QStringLiteral("no sender for queued rows of kind %1").arg(static_cast<int>(op)));
        return it->second;
    }

    // What the main database holds of attempts first, first + 1, ... (at most `count`): one
    // query per counter for the lot, before the batch's main transaction opens.
    void lookUp(std::size_t first, std::size_t count)
    {
        std::map<int, QVariantList> byCounter;
        for (std::size_t i = first; i < queue_.size() && i < first + count; ++i)
            if (!onMain_.contains({queue_[i].posNo, queue_[i].attNo}))
                byCounter[queue_[i].posNo].push_back(queue_[i].attNo);
        for (const auto& [posNo, numbers] : byCounter) {
            QStringList marks;
            for (qsizetype i = 0; i < numbers.size(); ++i)
                marks << QStringLiteral("?");
            const db::Recordset rs = goMainConn.query(
                QStringLiteral("SELECT PatAttNo, PatChtNo, PatDigest FROM PanAttempt WHERE PatPosNo = ? AND PatAttNo "
                               "IN (%1)")
                    .arg(marks.join(QStringLiteral(", "))),
                QVariantList{posNo} + numbers);
            for (const QVariant& n : numbers)
                onMain_[{posNo, n.toLongLong()}] = std::nullopt;
            for (const QVariantList& r : rs.rows())
                onMain_[{posNo, r.value(0).toLongLong()}] =
                    std::pair{db::fieldInt(r.value(1)), db::fieldText(r.value(2)).trimmed()};
        }
    }

    // The attempt's slip number and digest on the main database (none: not there), looked up
    // with its batch or alone.
    std::optional<std::pair<int, QString>> heldOnMain(const Queued& q)
    {
        if (const auto it = onMain_.find({q.posNo, q.attNo}); it != onMain_.end()) {
            auto held = it->second;
            onMain_.erase(it);
            return held;
        }
        const std::optional<PanAttemptRow> row = ReadPanAttempt(goMainConn, q.posNo, q.attNo);
        if (!row)
            return std::nullopt;
        return std::pair{row->chtNo, row->digest};
    }

    // The slip's number on the main database as far as this send knows it (0: not known).
    int knownNumber(const Link& l, const std::map<SlipKey, int>& batchSlips) const
    {
        const SlipKey k = slipOf(l.row);
        if (const auto it = batchSlips.find(k); it != batchSlips.end())
            return it->second;
        if (const auto it = state_.onMain.find(k); it != state_.onMain.end())
            return it->second;
        return l.mainNo;
    }

    void leave(const Queued& q, std::set<SlipKey>& blocked, const QString& why)
    {
        qWarning().noquote() << QStringLiteral("the queued attempt %1 is left queued: %2").arg(attemptName(q), why);
        for (const Link& l : q.links)
            if (OnSlip(l.row.op))
                blocked.insert(slipOf(l.row));
    }

    QString rowName(const QueuedRow& r) const
    {
        const QueuedRowSender& s = sender(r.op);
        return s.describe ? s.describe(r) : slipName(r);
    }

    // Attempts first, first + 1, ... in one main transaction: at most `limit` (the attempts of a
    // slip inserted in this batch never wait for the next: its insert carried their rows), past
    // gSendBatch.sureRows no more once it has been open for gSendBatch.millis. Returns how many
    // were taken; `reached` counts them also when a step fails.
    std::size_t batch(std::size_t first, std::size_t limit, std::size_t& reached)
    {
        reached = 0;
        std::vector<Taken> taken;
        std::map<SlipKey, int> batchSlips;
        std::set<SlipKey> inserted;  // slips inserted from the queue by this batch
        std::set<SlipKey> blocked = state_.blocked;
        std::optional<db::Transaction> mainTx;
        QElapsedTimer open;
        onMain_.clear();
        lookUp(first, limit);
        for (std::size_t i = first; i < queue_.size(); ++i) {
            const Queued& q = queue_[i];
            const bool carried = std::any_of(q.links.begin(), q.links.end(), [&](const Link& l) {
                return OnSlip(l.row.op) && inserted.contains(slipOf(l.row));
            });
            if (!carried && taken.size() >= limit)
                break;
            if (!carried && mainTx && taken.size() >= static_cast<std::size_t>(std::max(1, gSendBatch.sureRows)) &&
                open.elapsed() >= gSendBatch.millis)
                break;
            reached = taken.size() + 1;
            taken.push_back({i, Verdict::Left});
            if (std::any_of(q.links.begin(), q.links.end(),
                            [&](const Link& l) { return OnSlip(l.row.op) && blocked.contains(slipOf(l.row)); })) {
                leave(q, blocked, QStringLiteral("an earlier attempt of its slip is"));
                continue;
            }
            if (!q.record) {
                leave(q, blocked, QStringLiteral("the counter holds no attempt row for it"));
                notices_.push_back(QueuedAttemptUnrecordedText.arg(rowName(q.links.front().row)));
                continue;
            }
            const std::optional<std::pair<int, QString>> there = heldOnMain(q);
            if (there && there->second == q.record->digest) {
                // Landed before (a write whose answer was lost, or a send cut after its commit).
                for (const Link& l : q.links)
                    if (isSlipOp(l.row.op))
                        batchSlips[slipOf(l.row)] = there->first;
                taken.back().verdict = Verdict::Done;
                continue;
            }
            if (there) {
                leave(q, blocked,
                      QStringLiteral("on the main database with other rows: digest %1 there, %2 queued")
                          .arg(there->second, q.record->digest));
                notices_.push_back(QueuedAttemptDiffersText.arg(rowName(q.links.front().row)));
                continue;
            }
            // Absent: every slip it changes must be known on the main database first, or be one
            // the queue holds without an attempt (an earlier version's), which its update inserts.
            std::set<SlipKey> inserting = inserted;
            for (const Link& l : q.links)
                if (l.row.op == QueuedRowOp::InsertSlip)
                    inserting.insert(slipOf(l.row));
            std::map<SlipKey, int> numbers;
            const Link* unknownSlip = nullptr;
            for (const Link& l : q.links) {
                if (!OnSlip(l.row.op) || inserting.contains(slipOf(l.row)))
                    continue;
                int n = knownNumber(l, batchSlips);
                if (const auto found = numbers.find(slipOf(l.row)); n == 0 && found != numbers.end())
                    n = found->second;  // found for an earlier row of the attempt (its slip's)
                if (n == 0)
                    n = MainChtNoOfJournalSale(l.row.year, l.row.mon, l.row.day, l.row.chtNo);
                if (n == 0 && sender(l.row.op).sentUnseen)
                    n = sender(l.row.op).sentUnseen(l.row);
                if (n == 0 && l.row.op == QueuedRowOp::UpdateSlip && sender(l.row.op).queuedAlone &&
                    sender(l.row.op).queuedAlone(l.row)) {
                    inserting.insert(slipOf(l.row));
                    continue;
                }
                numbers[slipOf(l.row)] = n;
                if (n == 0 && !unknownSlip)
                    unknownSlip = &l;
            }
            if (unknownSlip) {
                leave(q, blocked, QStringLiteral("the main database holds none of its slip"));
                notices_.push_back(QueuedAttemptSlipMissingText.arg(rowName(unknownSlip->row)));
                continue;
            }
            for (const Link& l : q.links)
                if (!(l.row.op == QueuedRowOp::UpdateSlip && inserted.contains(slipOf(l.row))))
                    sender(l.row.op).load(l.row);
            if (!mainTx) {
                mainTx.emplace(goMainConn);
                open.start();
                for (const auto& [op, s] : senders_)
                    if (s.beginBatch)
                        s.beginBatch();
            }
            int landed = 0;
            for (const Link& l : q.links) {
                const SlipKey k = slipOf(l.row);
                if (!OnSlip(l.row.op)) {
                    sender(l.row.op).apply(l.row, 0);
                } else if (l.row.op == QueuedRowOp::InsertSlip) {
                    landed = sender(l.row.op).apply(l.row, 0);
                    batchSlips[k] = landed;
                    inserted.insert(k);
                } else if (l.row.op == QueuedRowOp::UpdateSlip && inserted.contains(k)) {
                    landed = batchSlips[k];  // its rows went with the slip's insert
                } else if (l.row.op == QueuedRowOp::UpdateSlip && inserting.contains(k)) {
                    // The slip an earlier version queued goes first, holding the update's rows.
                    landed = sender(l.row.op).apply(l.row, 0);
                    batchSlips[k] = landed;
                    inserted.insert(k);
                } else {
                    const int n = inserted.contains(k) ? batchSlips[k] : numbers[k];
                    landed = sender(l.row.op).apply(l.row, n);
                    if (isSlipOp(l.row.op))
                        batchSlips[k] = landed;
                }
            }
            PanAttemptRow row = *q.record;
            row.chtNo = landed;
            WritePanAttempt(row);
            taken.back().verdict = Verdict::Applied;
        }
        if (mainTx) {
            for (const auto& [op, s] : senders_)
                if (s.finishBatch)
                    s.finishBatch();
            mainTx->commit();
        }
        // On the main database now: their rows leave the queue, in one POS transaction. A stop
        // before it leaves them queued, and the next send finds them there by number.
        db::Transaction posTx(goPosConn);
        for (const Taken& t : taken)
            if (t.verdict != Verdict::Left)
                dropAttempt(queue_[t.index], batchSlips);
        posTx.commit();
        for (const auto& [k, n] : batchSlips)
            state_.onMain[k] = n;
        state_.blocked = std::move(blocked);
        return taken.size();
    }

    void dropAttempt(const Queued& q, const std::map<SlipKey, int>& batchSlips)
    {
        goPosConn.execute(QStringLiteral("DELETE FROM AtqRowCs WHERE AtqPosNo = ? AND AtqAttNo = ?"),
                          {q.posNo, q.attNo});
        goPosConn.execute(QStringLiteral("DELETE FROM PanAttempt WHERE PatPosNo = ? AND PatAttNo = ?"),
                          {q.posNo, q.attNo});
        for (const Link& l : q.links) {
            const QueuedRow& r = l.row;
            if (!OnSlip(r.op)) {
                sender(r.op).drop(r, 0);
                continue;
            }
            const int n = knownNumber(l, batchSlips);
            const QVariantList slip{r.year, r.mon, r.day, r.chtNo};
            if (n != 0)
                goPosConn.execute(QStringLiteral("UPDATE AtqRowCs SET AtqMainNo = ? WHERE AtqYear = ? AND AtqMon = ? "
                                                 "AND AtqDay = ? AND AtqChtNo = ?"),
                                  QVariantList{n} + slip);
            if (isSlipOp(r.op)) {
                // A later queued attempt of the slip still needs its rows.
                const bool needed =
                    db::fieldInt(goPosConn.scalar(QStringLiteral("SELECT COUNT(*) FROM AtqRowCs WHERE AtqOp IN (1, 2) "
                                                                 "AND AtqYear = ? AND AtqMon = ? AND AtqDay = ? AND "
                                                                 "AtqChtNo = ?"),
                                                  slip)) > 0;
                if (needed)
                    continue;
            }
            sender(r.op).drop(r, n);
        }
    }

    const std::map<QueuedRowOp, QueuedRowSender>& senders_;
    std::vector<Queued> queue_;
    // The batch's look-up: slip number and digest on main, or none.
    std::map<std::pair<int, qint64>, std::optional<std::pair<int, QString>>> onMain_;
    QStringList& notices_;
    SendState state_;
};

}  // namespace

void SendQueuedAttempts(const std::map<QueuedRowOp, QueuedRowSender>& senders, QStringList& notices)
{
    if (giDbOnLine != 1 || goMainConn.isAliasOf(goPosConn))
        return;
    std::vector<Queued> queue = readQueue();
    if (queue.empty())
        return;
    Sender(senders, std::move(queue), notices).run();
}
