#pragma once
#include "core/services/SystemSounds.h"

// The desktop's sounds: the system bell for alerts and clicks alike (Qt offers no separate click sound),
// and no haptic pulse, which desktops do not have.
class DesktopSystemSounds : public SystemSounds {
public:
    void alert() override;
    void click() override;
    void hapticPulse() override {}
};
