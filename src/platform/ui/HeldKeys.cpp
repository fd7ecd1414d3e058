#include "platform/ui/HeldKeys.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform::ui {

HeldKeys::HeldKeys(std::function<bool(std::uint8_t code)> isEnter) : isEnter_(std::move(isEnter)) {}

void HeldKeys::hold(const HeldKey& key, bool codeOpen)
{
    if (held_.empty()) {
        startsInCode_ = codeOpen;
        waitedMs_ = 0;
    }
    // After the keys typed before it (the numbering wraps after four billion keys).
    const auto later = std::upper_bound(held_.begin(), held_.end(), key, [](const HeldKey& a, const HeldKey& b) {
        return static_cast<std::int32_t>(a.order - b.order) < 0;
    });
    held_.insert(later, key);
}

std::vector<HeldKey> HeldKeys::takeAll()
{
    std::vector<HeldKey> all(held_.begin(), held_.end());
    held_.clear();
    waitedMs_ = 0;
    return all;
}

std::size_t HeldKeys::waited(int ms)
{
    if (held_.empty())
        return 0;
    waitedMs_ += std::max(ms, 0);
    if (waitedMs_ < kWaitMs)
        return 0;
    waitedMs_ = 0;
    return drop();
}

std::size_t HeldKeys::drop()
{
    const auto isEnterPress = [this](const HeldKey& k) { return k.press() && isEnter_(k.event.detail); };
    // The keys that finish a code begun on a window stay: up to its Enter and that Enter's release.
    auto from = held_.begin();
    std::deque<HeldKey> kept;
    if (startsInCode_) {
        const auto enter = std::find_if(held_.begin(), held_.end(), isEnterPress);
        if (enter == held_.end())
            return 0;  // all of it finishes the code; its Enter is still to come
        from = std::next(enter);
        kept.assign(held_.begin(), from);
        const auto release = std::find_if(
            from, held_.end(), [&](const HeldKey& k) { return !k.press() && k.event.detail == enter->event.detail; });
        if (release != held_.end()) {
            kept.push_back(*release);
            held_.erase(release);
        }
    }
    // Whether the keys dropped end inside a code: a key pressed after their last Enter.
    bool inCode = false;
    for (auto it = from; it != held_.end(); ++it)
        if (it->press())
            inCode = !isEnter_(it->event.detail);
    const auto dropped = static_cast<std::size_t>(std::distance(from, held_.end()));
    held_ = std::move(kept);
    if (dropped > 0 && inCode)
        droppingRest_ = true;
    return dropped;
}

bool HeldKeys::dropsRestOfCode(const xcb_key_press_event_t& key)
{
    const bool press = (key.response_type & 0x7f) == XCB_KEY_PRESS;
    if (!press && enterDropped_ != 0 && key.detail == enterDropped_) {
        enterDropped_ = 0;
        return true;
    }
    if (!droppingRest_)
        return false;
    if (press && isEnter_(key.detail)) {
        droppingRest_ = false;
        enterDropped_ = key.detail;
    }
    return true;
}

}  // namespace platform::ui
