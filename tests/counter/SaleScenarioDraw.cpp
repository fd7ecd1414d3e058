// The steps of a day drawn from its seed, and the names of acts and faults.

#include "counter/SaleScenario.h"
#include "counter/SaleScenarioWorld.h"

#include <QStringList>

#include <stdexcept>

namespace scenario {

namespace {

// ---------------------------------------------------------------- the phases of the acts

struct PhaseSize {
    const char16_t* name;
    int steps;    // a step drawn for Fail and Kill lies in 1..steps
    int commits;  // a commit drawn for Unknown and KillAfterCommit lies in 1..commits
};
// The longest runs seen of each phase over 200 days (sale-write 21 to 35 steps with 2 or 3 commits,
// pending-save 4 and 1, cash-receipt-write 12 to 14 and 2 or 3, closing-commit 12 to 21 and 1 or
// 2, slip-points-write 9 or 10 and 2; a send without queued rows takes 10 steps, each queued row
// more): a step beyond the run does not fire.
const PhaseSize kPhases[] = {
    {u"sale-write", 34, 3}, {u"pending-save", 4, 1},       {u"cash-receipt-write", 14, 3}, {u"closing-commit", 18, 2},
    {u"send", 40, 6},       {u"slip-points-write", 10, 2}, {u"deposit-write", 8, 2},
};

const PhaseSize& phaseSize(const QString& name)
{
    for (const PhaseSize& p : kPhases)
        if (name == QStringView(p.name))
            return p;
    return kPhases[0];
}

// The phases an act runs, with the weight of each for an armed fault.
std::vector<std::pair<QString, int>> phasesOf(Act act)
{
    const QString saleWrite = QStringLiteral("sale-write");
    const QString pendingSave = QStringLiteral("pending-save");
    switch (act) {
    case Act::Sale:
    case Act::Credit:
    case Act::Recall:
    case Act::ReturnToday:
    case Act::ReturnEarlier:
    case Act::Deposit:
    case Act::LastSecond:
    case Act::HeldOtherCounter:
        return {{saleWrite, 3}, {pendingSave, 1}};
    case Act::SlipReceipt:
        return {{QStringLiteral("cash-receipt-write"), 1}};
    case Act::PointsCredit:
        return {{QStringLiteral("slip-points-write"), 1}};
    case Act::Closing:  // a deposit handed over just before the window opens, now and then
        return {{QStringLiteral("closing-commit"), 2}, {QStringLiteral("deposit-write"), 1}};
    case Act::Send:
        return {{QStringLiteral("send"), 1}};
    case Act::Restart:
    case Act::NewDay:
    case Act::CashierChange:
        return {{QStringLiteral("send"), 2}, {saleWrite, 1}};
    case Act::Hold:
    case Act::CopyRecall:  // its faults are its own
    case Act::TenderChange:
    case Act::SignFlip:
    case Act::ResumeTender:
    case Act::ResumeFails:
    case Act::CashDeposit:
    case Act::SecondAction:
    case Act::OtherReturn:
    case Act::Outage:
    case Act::OutageEnds:
    case Act::Neighbour:
        break;
    }
    return {};
}

struct ActName {
    Act act;
    const char16_t* name;
};
const ActName kActNames[] = {
    {Act::Sale, u"sale"},
    {Act::Hold, u"hold"},
    {Act::Recall, u"recall"},
    {Act::ReturnToday, u"returntoday"},
    {Act::ReturnEarlier, u"returnearlier"},
    {Act::SlipReceipt, u"slipreceipt"},
    {Act::Outage, u"outage"},
    {Act::OutageEnds, u"outageends"},
    {Act::Restart, u"restart"},
    {Act::NewDay, u"newday"},
    {Act::Send, u"send"},
    {Act::Closing, u"closing"},
    {Act::Neighbour, u"neighbour"},
    {Act::Credit, u"credit"},
    {Act::CopyRecall, u"copyrecall"},
    {Act::Deposit, u"deposit"},
    {Act::TenderChange, u"tenderchange"},
    {Act::CashierChange, u"cashierchange"},
    {Act::LastSecond, u"lastsecond"},
    {Act::SignFlip, u"signflip"},
    {Act::PointsCredit, u"pointscredit"},
    {Act::HeldOtherCounter, u"heldothercounter"},
    {Act::ResumeTender, u"resumetender"},
    {Act::ResumeFails, u"resumefails"},
    {Act::CashDeposit, u"cashdeposit"},
    {Act::SecondAction, u"secondaction"},
    {Act::OtherReturn, u"otherreturn"},
};

struct FaultName {
    FaultKind kind;
    const char16_t* name;
};
const FaultName kFaultNames[] = {
    {FaultKind::Fail, u"fail"},     {FaultKind::Unknown, u"unknown"},
    {FaultKind::Kill, u"kill"},     {FaultKind::KillAfterCommit, u"killafter"},
    {FaultKind::Switch, u"switch"}, {FaultKind::UnknownLost, u"unknownlost"},
};

bool atCommit(FaultKind kind)
{
    return kind == FaultKind::Unknown || kind == FaultKind::KillAfterCommit || kind == FaultKind::UnknownLost;
}

QString faultKindName(FaultKind kind)
{
    for (const FaultName& f : kFaultNames)
        if (f.kind == kind)
            return QString::fromUtf16(f.name);
    return {};
}

}  // namespace

// ---------------------------------------------------------------- names and drawing

QString actName(Act act)
{
    for (const ActName& a : kActNames)
        if (a.act == act)
            return QString::fromUtf16(a.name);
    return {};
}

QString faultText(const Fault& f)
{
    if (f.kind == FaultKind::Switch)
        return QStringLiteral("switch in %1").arg(f.phase);
    return QStringLiteral("%1 at %2 %3 of %4")
        .arg(faultKindName(f.kind), atCommit(f.kind) ? QStringLiteral("commit") : QStringLiteral("step"))
        .arg(f.at)
        .arg(f.phase);
}

QString stepText(const Step& step)
{
    QString text = actName(step.act);
    if (step.fault)
        text += QStringLiteral(" [") + faultText(*step.fault) + u']';
    return text;
}

ActionSet ActionSet::parse(const QString& text)
{
    // Names of one kind (acts, faults) allow only those of that kind; "-name" takes one away.
    ActionSet out;
    std::set<Act> namedActs;
    std::set<FaultKind> namedFaults;
    std::set<Act> removedActs;
    std::set<FaultKind> removedFaults;
    for (const QString& raw : text.split(u',', Qt::SkipEmptyParts)) {
        const QString t = raw.trimmed().toLower();
        const bool remove = t.startsWith(u'-');
        const QString name = remove ? t.mid(1) : t;
        if (name == u"ringagain") {
            out.ringAgain = !remove;
            continue;
        }
        bool known = false;
        for (const ActName& a : kActNames) {
            if (name == QStringView(a.name) ||
                (name == u"return" && (a.act == Act::ReturnToday || a.act == Act::ReturnEarlier))) {
                known = true;
                (remove ? removedActs : namedActs).insert(a.act);
            }
        }
        for (const FaultName& f : kFaultNames) {
            if (name == QStringView(f.name) || name == u"fault" || name == u"faults") {
                known = true;
                (remove ? removedFaults : namedFaults).insert(f.kind);
            }
        }
        if (!known)
            throw std::invalid_argument("unknown action name: " + name.toStdString());
    }
    for (const ActName& a : kActNames)
        if ((namedActs.empty() || namedActs.contains(a.act)) && !removedActs.contains(a.act))
            out.acts.insert(a.act);
    for (const FaultName& f : kFaultNames)
        if ((namedFaults.empty() || namedFaults.contains(f.kind)) && !removedFaults.contains(f.kind))
            out.faults.insert(f.kind);
    out.acts.insert(Act::Sale);  // every other act works on sales
    return out;
}

QString ActionSet::names()
{
    QStringList n;
    for (const ActName& a : kActNames)
        n << QString::fromUtf16(a.name);
    n << QStringLiteral("return");
    for (const FaultName& f : kFaultNames)
        n << QString::fromUtf16(f.name);
    n << QStringLiteral("fault") << QStringLiteral("ringagain");
    return n.join(u' ');
}

namespace {

std::optional<Fault> drawFault(Rng& r, Act act, const ActionSet& allowed)
{
    const std::vector<std::pair<QString, int>> phases = phasesOf(act);
    if (phases.empty() || allowed.faults.empty() || !chance(r, 40))
        return std::nullopt;
    std::vector<std::pair<FaultKind, int>> kinds;
    const std::pair<FaultKind, int> weights[] = {
        {FaultKind::Fail, 30}, {FaultKind::Unknown, 20},         {FaultKind::UnknownLost, 10},
        {FaultKind::Kill, 25}, {FaultKind::KillAfterCommit, 15}, {FaultKind::Switch, 5}};
    for (const auto& w : weights)
        if (allowed.faults.contains(w.first))
            kinds.push_back(w);
    Fault f;
    f.phase = weighted<QString>(r, phases);
    f.kind = weighted<FaultKind>(r, kinds);
    if (f.kind == FaultKind::Switch && f.phase != u"sale-write")
        f.phase = QStringLiteral("sale-write");
    const PhaseSize& size = phaseSize(f.phase);
    f.at = f.kind == FaultKind::Switch ? 0 : pick(r, 1, atCommit(f.kind) ? size.commits : size.steps);
    return f;
}

// The fault kinds an act brings along (every time it is drawn), with their weights.
std::vector<std::pair<FaultKind, int>> ownFaultKinds(Act act, const ActionSet& allowed)
{
    std::vector<std::pair<FaultKind, int>> kinds;
    switch (act) {
    case Act::TenderChange:  // "기록" fails, or its commit's answer is lost
        kinds = {{FaultKind::Fail, 5}, {FaultKind::Unknown, 3}, {FaultKind::UnknownLost, 2}};
        break;
    case Act::SignFlip:  // a commit's answer lost
        kinds = {{FaultKind::Unknown, 1}};
        break;
    case Act::ResumeTender:  // the write killed
        kinds = {{FaultKind::Kill, 1}};
        break;
    case Act::ResumeFails:  // the payment left unfinished: the process dies in its write, or its answer is lost
        kinds = {{FaultKind::Kill, 5}, {FaultKind::KillAfterCommit, 3}, {FaultKind::Unknown, 2}};
        break;
    case Act::CashDeposit:  // now and then: its answer lost, a failure, the process dying in it
        kinds = {{FaultKind::Unknown, 4},
                 {FaultKind::UnknownLost, 1},
                 {FaultKind::Fail, 2},
                 {FaultKind::Kill, 2},
                 {FaultKind::KillAfterCommit, 1}};
        break;
    case Act::SecondAction:  // the first action's answer lost (on its way back, or before the server)
        kinds = {{FaultKind::Unknown, 4}, {FaultKind::UnknownLost, 1}};
        break;
    default:
        break;
    }
    std::erase_if(kinds, [&allowed](const auto& k) { return !allowed.faults.contains(k.first); });
    return kinds;
}

// The acts whose faults are their own (drawn every time, or most times, by their own rule).
bool ownFaults(Act act)
{
    return act == Act::TenderChange || act == Act::SignFlip || act == Act::ResumeTender || act == Act::ResumeFails ||
           act == Act::CashDeposit || act == Act::SecondAction;
}

std::optional<Fault> ownFault(Rng& r, Act act, const ActionSet& allowed)
{
    const std::vector<std::pair<FaultKind, int>> kinds = ownFaultKinds(act, allowed);
    if (kinds.empty())
        return std::nullopt;
    // A deposit without a fault now and then; a second action's first one reaches the main
    // commit (a sale's or a receipt's write) or its answer is lost there.
    if ((act == Act::CashDeposit || act == Act::SecondAction) && !chance(r, 60))
        return std::nullopt;
    Fault f{QStringLiteral("sale-write"), weighted<FaultKind>(r, kinds), 1};
    if (act == Act::CashDeposit)
        f.phase = QStringLiteral("deposit-write");
    if (act == Act::SecondAction && chance(r, 35))
        f.phase = QStringLiteral("cash-receipt-write");
    const PhaseSize& size = phaseSize(f.phase);
    if (act == Act::ResumeFails || act == Act::CashDeposit)
        f.at = atCommit(f.kind) ? pick(r, 1, size.commits) : pick(r, 1, size.steps);
    else if (act == Act::SecondAction)
        f.at = 2;  // the main commit, after the intent's
    else
        f.at = f.kind == FaultKind::Fail ? pick(r, 1, size.steps) : pick(r, 1, 3);
    return f;
}

Act drawAct(Rng& r, const ActionSet& allowed, bool earlierDay)
{
    std::vector<std::pair<Act, int>> acts;
    const std::pair<Act, int> weights[] = {
        {Act::Sale, 30},        {Act::Hold, 5},          {Act::Recall, 6},
        {Act::ReturnToday, 7},  {Act::ReturnEarlier, 5}, {Act::SlipReceipt, 5},
        {Act::Outage, 4},       {Act::OutageEnds, 4},    {Act::Restart, 6},
        {Act::Send, 4},         {Act::Closing, 5},       {Act::Neighbour, 4},
        {Act::Credit, 3},       {Act::CopyRecall, 2},    {Act::Deposit, 3},
        {Act::TenderChange, 3}, {Act::CashierChange, 2}, {Act::LastSecond, 1},
        {Act::SignFlip, 2},     {Act::PointsCredit, 2},  {Act::HeldOtherCounter, 2},
        {Act::ResumeTender, 2}, {Act::ResumeFails, 2},   {Act::CashDeposit, 3},
        {Act::SecondAction, 3},  {Act::OtherReturn, 2},
    };
    for (const auto& w : weights) {
        if (!allowed.acts.contains(w.first))
            continue;
        if (earlierDay && w.first != Act::Sale && w.first != Act::Outage && w.first != Act::OutageEnds)
            continue;
        // The copy act brings its own faults: a commit's answer lost, a failing write.
        if (w.first == Act::CopyRecall &&
            !(allowed.faults.contains(FaultKind::Unknown) && allowed.faults.contains(FaultKind::Fail)))
            continue;
        // Acts that are about their faults need them; a deposit and a second action do without.
        const bool needsFaults = ownFaults(w.first) && w.first != Act::CashDeposit && w.first != Act::SecondAction;
        if (needsFaults && ownFaultKinds(w.first, allowed).empty())
            continue;
        acts.push_back(w);
    }
    return weighted<Act>(r, acts);
}

}  // namespace

std::vector<Step> DrawDay(std::uint32_t seed, const ActionSet& allowed, int length)
{
    Rng r(seed);
    std::vector<Step> steps;
    const auto add = [&](Act act, bool earlierDay) {
        Step s;
        s.act = act;
        s.seed = static_cast<std::uint32_t>(r());
        s.advance = pick(r, 5, 240);
        s.ringAgain = allowed.ringAgain;
        if (!earlierDay)
            s.fault = ownFaults(act) ? ownFault(r, act, allowed) : drawFault(r, act, allowed);
        steps.push_back(s);
    };
    // The earlier day: a few sales (some made offline), to be returned today.
    const int earlier = allowed.acts.contains(Act::NewDay) ? pick(r, 0, 3) : 0;
    for (int i = 0; i < earlier; ++i)
        add(drawAct(r, allowed, true), true);
    if (earlier > 0)
        add(Act::NewDay, false);
    for (int i = 0; i < length; ++i)
        add(drawAct(r, allowed, false), false);
    return steps;
}

}  // namespace scenario
