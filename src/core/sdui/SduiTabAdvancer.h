#pragma once
// The one way a server answer reaches the tabs of the page on screen: the tab view shown last registers
// how to switch it and how many tabs it has; an "advance to tab N" directive goes through advanceTo().
// Only one tab view is reachable at a time, and a tab view that goes away clears the hooks only while
// they are still its own, so an older view never unregisters a newer one.

#include <functional>

class SduiTabAdvancer {
public:
    using Advance = std::function<void(int index)>;
    using TabCount = std::function<int()>;

    // `owner` identifies the registering view for clear().
    static void install(const void* owner, Advance advance, TabCount tabCount);
    // Clears both hooks when `owner` is the one that installed them; otherwise nothing changes.
    static void clear(const void* owner);
    static bool isInstalled();

    // False with no view registered, a negative index or one not below the tab count; otherwise switches
    // the view to the tab and answers true.
    static bool advanceTo(int index);
};
