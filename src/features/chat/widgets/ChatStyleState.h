#pragma once
#include "features/chat/widgets/ChatPalette.h"

// The brightness a chat widget last styled itself for. Its own style sheet changes its palette and sends it
// a palette change again: only a change of brightness may restyle it, or it would restyle forever.
class ChatStyleState {
public:
    // True the first time, and again whenever the brightness of `colours` differs from the last styled one.
    bool needsRestyle(const ChatPalette& colours)
    {
        if (styled_ && colours.dark == dark_)
            return false;
        styled_ = true;
        dark_ = colours.dark;
        return true;
    }

private:
    bool styled_ = false;
    bool dark_ = false;
};
