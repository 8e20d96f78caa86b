#pragma once
// Upward: the core reaching into a feature.
#include "features/pos/PosProvider.h"
