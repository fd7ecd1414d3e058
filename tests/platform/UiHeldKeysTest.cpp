// The keys held back from the display: the order typed, and codes dropped whole.

#include "platform/ui/HeldKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ui::HeldKey;
using platform::ui::HeldKeys;

namespace {

constexpr std::uint8_t kEnter = 36;

// The display's key code of a digit or of Enter ('\n').
std::uint8_t codeOf(char c) { return c == '\n' ? kEnter : static_cast<std::uint8_t>(10 + (c - '0')); }
char charOf(std::uint8_t code) { return code == kEnter ? '\n' : static_cast<char>('0' + (code - 10)); }

// Typed as a fast scanner types: a press and a release for each character, numbered as read,
// all in one millisecond of the display.
std::vector<HeldKey> typed(HeldKeys& keys, const std::string& text)
{
    std::vector<HeldKey> out;
    for (const char c : text)
        for (const std::uint8_t kind : {std::uint8_t{XCB_KEY_PRESS}, std::uint8_t{XCB_KEY_RELEASE}}) {
            HeldKey k;
            k.event.response_type = kind;
            k.event.detail = codeOf(c);
            k.event.time = 845524;
            k.order = keys.nextOrder();
            out.push_back(k);
        }
    return out;
}

// The characters the presses type, in order.
std::string text(const std::vector<HeldKey>& keys)
{
    std::string s;
    for (const HeldKey& k : keys)
        if (k.press())
            s += charOf(k.event.detail);
    return s;
}

HeldKeys heldKeys()
{
    return HeldKeys([](std::uint8_t code) { return code == kEnter; });
}

}  // namespace

// Keys are given back in the order typed, whatever order they were held in: the ones read later
// are held as they are read, the ones let through before them only when their window turns out
// not to take them, and all carry the same time of the display.
TEST(UiHeldKeys, KeysComeBackInTheOrderTypedWhateverTheOrderHeld)
{
    HeldKeys keys = heldKeys();
    const std::vector<HeldKey> all = typed(keys, "8809512001008\n8809512001015\n");
    for (std::size_t i = 6; i < all.size(); ++i)
        keys.hold(all[i], false);
    for (std::size_t i = 0; i < 6; ++i)
        keys.hold(all[i], false);
    EXPECT_EQ(text(keys.takeAll()), "8809512001008\n8809512001015\n");
    EXPECT_TRUE(keys.empty());
}

// Keys no window takes while the program runs five seconds are dropped a code at a time: a code
// begun on a window before the hold keeps its end, and a code whose start is dropped loses the
// rest of it as it comes, up to its Enter; the next code is whole.
TEST(UiHeldKeys, KeysNoWindowTakesAreDroppedWholeCodesAtATime)
{
    const struct {
        const char* name;
        bool codeOpen;            // characters of a code went to a window before the hold
        std::string held;         // the keys held
        std::string rest;         // typed after the drop
        std::string keptHeld;     // still held after the drop
        std::string restDropped;  // of rest, dropped as it comes
    } cases[] = {
        {"whole codes and a code's start", false, "8809512001008\n88095", "12001015\n8809512001022\n", "",
         "12001015\n"},
        {"whole codes only", false, "8809512001008\n", "8809512001015\n", "", ""},
        {"a code's end, then a whole code", true, "2001008\n8809512001015\n", "8809512001022\n", "2001008\n", ""},
        {"a code's end without its Enter yet", true, "20010", "08\n", "20010", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeldKeys keys = heldKeys();
        for (const HeldKey& k : typed(keys, c.held))
            keys.hold(k, c.codeOpen);
        EXPECT_EQ(keys.waited(HeldKeys::kWaitMs - 1), 0U);
        keys.waited(1);
        EXPECT_EQ(text({keys.keys().begin(), keys.keys().end()}), c.keptHeld);
        std::vector<HeldKey> through;
        std::string dropped;
        for (const HeldKey& k : typed(keys, c.rest)) {
            if (keys.dropsRestOfCode(k.event)) {
                if (k.press())
                    dropped += charOf(k.event.detail);
            } else {
                through.push_back(k);
            }
        }
        EXPECT_EQ(dropped, c.restDropped);
        EXPECT_EQ(text(through), c.rest.substr(c.restDropped.size()));
        // The release of a dropped Enter is dropped with it: each Enter let through is whole.
        int enterPresses = 0, enterReleases = 0;
        for (const HeldKey& k : through)
            if (k.event.detail == kEnter)
                ++(k.press() ? enterPresses : enterReleases);
        EXPECT_EQ(enterReleases, enterPresses);
    }
}
