#pragma once
// The keys the window layer holds back from the display (ui/WindowKeys) while no window of the
// program takes them: kept in the order typed, whatever order they were held in, and dropped a
// code at a time when no window takes them for too long.
//
// The order typed is the order the display sent them, which the program numbers as it reads them
// (a key sent again keeps its number). The display's time is no order: a fast scanner types many
// keys in one millisecond, and a key the program lets through is held later than the keys read
// after it when its window turns out not to take it by the time it is handed over.
//
// A code is kept whole or dropped whole. What is dropped ends at a code's end: the keys that
// finish a code begun on a window before the hold (its characters went there) stay held until a
// window takes them, and when the keys dropped end inside a code, the rest of it, still to come,
// is dropped as it comes, up to its Enter.

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace platform::ui {

struct HeldKey {
    xcb_key_press_event_t event{};
    std::uint32_t order = 0;  // its place in the order typed
    bool press() const { return (event.response_type & 0x7f) == XCB_KEY_PRESS; }
};

class HeldKeys {
public:
    // How long the program may run with keys held and no window taking them (its time blocked in
    // a call, with no event read, does not count: the keys typed meanwhile wait for it).
    static constexpr int kWaitMs = 5000;

    // Whether a key code is Enter (Return or the keypad's Enter) on the display's keyboard.
    explicit HeldKeys(std::function<bool(std::uint8_t code)> isEnter);

    // The place in the order typed of the next key read from the display.
    std::uint32_t nextOrder() { return ++lastOrder_; }

    // Holds a key at its place. codeOpen: whether the keys that went to a window last end inside
    // a code (a character typed after the last Enter); read when the first key is held.
    void hold(const HeldKey& key, bool codeOpen);
    bool empty() const { return held_.empty(); }
    std::size_t size() const { return held_.size(); }
    const std::deque<HeldKey>& keys() const { return held_; }

    // Every key held, in the order typed; none held after.
    std::vector<HeldKey> takeAll();

    // The program ran `ms` more with no window taking the keys; once it has run kWaitMs so, the
    // keys are dropped a code at a time. Returns how many were dropped.
    std::size_t waited(int ms);

    // Whether a key newly read is the rest of a code whose start was dropped (it is dropped too).
    bool dropsRestOfCode(const xcb_key_press_event_t& key);

private:
    std::size_t drop();

    std::function<bool(std::uint8_t)> isEnter_;
    std::deque<HeldKey> held_;
    std::uint32_t lastOrder_ = 0;
    bool startsInCode_ = false;  // the first key held finishes a code begun on a window
    int waitedMs_ = 0;
    bool droppingRest_ = false;      // the keys up to the next Enter are dropped as they come
    std::uint8_t enterDropped_ = 0;  // that Enter's key, whose release is dropped too
};

}  // namespace platform::ui
