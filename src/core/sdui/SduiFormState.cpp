/*
 * Prunes the checks whose owner is gone, then runs the rest from a copy.
 */
#include "core/sdui/SduiFormState.h"

#include "core/sdui/ScopeLookup.h"

SduiFormState::SduiFormState(QObject* parent) : QObject(parent) {}

SduiFormState* SduiFormState::of(const QObject* node)
{
    return nearestScope<SduiFormState>(node);
}

void SduiFormState::addCheck(QObject* owner, Check check)
{
    checks_.push_back({owner, std::move(check)});
}

bool SduiFormState::validate()
{
    std::erase_if(checks_, [](const Entry& entry) { return entry.owner.isNull(); });
    bool valid = true;
    // Every check runs, so that each failing input shows its message at once.
    const std::vector<Entry> current = checks_;
    for (const Entry& entry : current) {
        // Tested again because an earlier check in this pass may have destroyed the owner; an
        // empty function counts as passed.
        if (entry.owner && entry.check && !entry.check())
            valid = false;
    }
    return valid;
}
