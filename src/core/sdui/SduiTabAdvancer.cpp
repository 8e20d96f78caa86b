/*
 * Keeps a single process-wide registration of tab hooks, which install() replaces as a whole,
 * clear() empties for its owner alone and advanceTo() calls after a range check.
 */
#include "core/sdui/SduiTabAdvancer.h"

namespace {

struct Hooks {
    // Only compared as an address, never dereferenced.
    const void* owner = nullptr;
    SduiTabAdvancer::Advance advance;
    SduiTabAdvancer::TabCount tabCount;
};

Hooks& hooks()
{
    static Hooks instance;
    return instance;
}

} // namespace

void SduiTabAdvancer::install(const void* owner, Advance advance, TabCount tabCount)
{
    hooks() = Hooks{owner, std::move(advance), std::move(tabCount)};
}

void SduiTabAdvancer::clear(const void* owner)
{
    if (hooks().owner == owner)
        hooks() = Hooks{};
}

bool SduiTabAdvancer::isInstalled()
{
    return hooks().advance && hooks().tabCount;
}

bool SduiTabAdvancer::advanceTo(int index)
{
    // Copies: the switch may replace the registration while it runs.
    const Hooks current = hooks();
    // The count is asked for on each call; with 3 tabs, indexes 0 to 2 pass.
    if (!current.advance || !current.tabCount || index < 0 || index >= current.tabCount())
        return false;
    current.advance(index);
    return true;
}
