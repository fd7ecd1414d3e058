#pragma once
// The re-entry flag of a working routine, for the logic as for the windows.

namespace platform {

// A working handler's re-entry flag:
//     ReentryGuard g(giMyFlag);
//     if (!g) return;          // the handler is already running
// The guard sets the flag and always clears it again, also when an exception leaves the
// handler. A guard that found the flag set leaves it alone.
class ReentryGuard {
public:
    explicit ReentryGuard(int& flag) noexcept : intFlag_(&flag), entered_(flag == 0)
    {
        if (entered_)
            flag = 1;
    }
    explicit ReentryGuard(bool& flag) noexcept : boolFlag_(&flag), entered_(!flag)
    {
        if (entered_)
            flag = true;
    }
    ~ReentryGuard()
    {
        if (!entered_)
            return;
        if (intFlag_)
            *intFlag_ = 0;
        if (boolFlag_)
            *boolFlag_ = false;
    }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

    explicit operator bool() const noexcept { return entered_; }

private:
    int* intFlag_ = nullptr;
    bool* boolFlag_ = nullptr;
    bool entered_;
};

}  // namespace platform
