#pragma once
#include "core/models/UserModel.h"

#include <optional>

// The user signed in to the running root's session holder; none before start-up built one, and while
// nobody is signed in. Screens read it again whenever they redraw.
std::optional<UserModel> signedInUser();
