#pragma once
// The theme of the run for elements that paint their own colours: the registered theme holder's theme
// (dark only when the user picked dark), or the default light theme while none is registered (tests,
// screens shown before start-up finished).

#include "core/config/AppTheme.h"

AppTheme currentTheme();
