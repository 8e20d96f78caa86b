#pragma once
// Downward, and allowed: the core using the strings.
#include "l10n/Strings.h"
