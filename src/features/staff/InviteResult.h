#pragma once
#include "features/staff/StaffUserModel.h"

#include <QString>

// What the server answered to an invitation: the new member and what to pass on to them.
struct InviteResult {
    // Declared so that the type is no aggregate (GCC 12 destroys aggregates returned through a coroutine
    // twice).
    InviteResult() = default;

    StaffUserModel user;
    QString invitationCode;
    QString invitationLink;
    bool emailSent = false;

    // Strict: "user" must be an object; "invitation_code" and "invitation_link" texts and "email_sent" a
    // boolean when present. Anything else throws json::TypeError.
    static InviteResult fromAnswer(const json::Object& answer);
};
