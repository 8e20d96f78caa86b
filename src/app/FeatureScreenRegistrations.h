#pragma once
// A new screen is registered here: every native screen, sheet and dialog of a feature that the core opens by
// name (the component registry's keys, server-described components, server actions) is handed to the core
// once at start-up, by the client and by the tests alike.

class FeatureScreenRegistrations {
public:
    // Fills the component registry, the parser's feature components and NativeScreenHooks. Only the first call
    // does anything.
    static void install();
};
