#pragma once

// The platform's short feedback sounds, as the alert patterns use them. The desktop implementation lives
// with the widgets; tests record the calls.
class SystemSounds {
public:
    virtual ~SystemSounds() = default;
    virtual void alert() = 0;
    virtual void click() = 0;
    // A medium haptic pulse; platforms without one do nothing.
    virtual void hapticPulse() = 0;
};
