#pragma once
// The signed-in company is read below the features too (server-driven screens format money with it), so it
// lives with the session the core reads; the screens of the features keep including it from here.
#include "core/providers/SignedInCompany.h"
