/*
 * Holds the single table, created with empty entries on the first call.
 */
#include "core/widgets/NativeScreenHooks.h"

NativeScreenHooks& NativeScreenHooks::current()
{
    static NativeScreenHooks hooks;
    return hooks;
}
