/*
 * Converts the server's answer into a result, checking the member first; a failed check throws, so
 * the caller never receives a half-filled result.
 */
#include "features/staff/InviteResult.h"

InviteResult InviteResult::fromAnswer(const json::Object& answer)
{
    const json::Value* user = answer.if_contains("user");
    if (!user || !user->is_object())
        throw json::TypeError("The server's answer holds no invited member.");
    InviteResult r;
    r.user = StaffUserModel::fromJson(*user);
    r.invitationCode = json::strictString(answer, "invitation_code");
    r.invitationLink = json::strictString(answer, "invitation_link");
    r.emailSent = json::strictBool(answer, "email_sent");
    return r;
}
