#pragma once

// Where the sign-in stands. `unknown` lasts until the stored session has been confirmed or given up.
enum class AuthStatus { unknown, authenticating, authenticated, unauthenticated };
