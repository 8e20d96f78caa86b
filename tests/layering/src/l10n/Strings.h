#pragma once
// Upward: the strings reaching into the core.
#include "core/config/Locale.h"
