/*
 * Wraps each staff request in a coroutine that builds the JSON body, awaits the API client and
 * turns the answer into a model. Nothing is caught or cached here, so errors from the client or
 * the parsers pass through to the awaiting caller. Texts are taken by value because a coroutine
 * keeps its own copies across a suspension, whereas a reference could outlive the caller's string.
 */
#include "features/staff/StaffRepository.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"

QCoro::Task<StaffListing> StaffRepository::fetchUsers()
{
    const json::Object answer = co_await api_.get(QStringLiteral("/users"));
    co_return StaffListing::fromAnswer(answer);
}

QCoro::Task<InviteResult> StaffRepository::inviteUser(QString name, QString email, QString phone, QString role,
                                                      double commissionRate, QString commissionType,
                                                      bool sendViaEmail)
{
    // The keys are the names the server reads. An empty phone leaves its key out altogether rather
    // than sending an empty text.
    json::Object body;
    body["name"] = json::str(name);
    body["email"] = json::str(email);
    if (!phone.isEmpty())
        body["phone"] = json::str(phone);
    body["role"] = json::str(role);
    body["commission_rate"] = commissionRate;
    body["commission_type"] = json::str(commissionType);
    body["send_via_email"] = sendViaEmail;
    const json::Object answer = co_await api_.post(QStringLiteral("/users/invite"), json::Value(std::move(body)));
    co_return InviteResult::fromAnswer(answer);
}

QCoro::Task<PermissionGridBundle> StaffRepository::fetchPermissions(QString userId)
{
    const json::Object answer = co_await api_.get(ApiEndpoints::userPermissions(userId));
    co_return PermissionGridBundle::fromAnswer(answer);
}

// Sends the grid as one object under "grid", such as {"grid": {"sales": {"view": true}}}, with a
// PUT to the same endpoint fetchPermissions reads. The answer is ignored, so completing without an
// exception is the only sign of success.
QCoro::Task<void> StaffRepository::savePermissions(QString userId, json::Object grid)
{
    json::Object body;
    body["grid"] = std::move(grid);
    co_await api_.put(ApiEndpoints::userPermissions(userId), json::Value(std::move(body)));
}

QCoro::Task<void> StaffRepository::deleteUser(QString id)
{
    co_await api_.del(ApiEndpoints::user(id));
}

QCoro::Task<void> StaffRepository::resendInvite(QString id)
{
    co_await api_.post(ApiEndpoints::userResendInvite(id));
}

// Rate and type travel together, so a caller changing one must pass the present value of the
// other.
QCoro::Task<std::optional<StaffUserModel>> StaffRepository::updateCommission(QString id, QString type, double rate)
{
    json::Object body;
    body["commission_rate"] = rate;
    body["commission_type"] = json::str(type);
    const json::Object answer = co_await api_.put(ApiEndpoints::userCommission(id), json::Value(std::move(body)));
    co_return memberOf(answer);
}

// The request names no target status, so the returned member is how the caller learns the new one.
QCoro::Task<std::optional<StaffUserModel>> StaffRepository::toggleStatus(QString id)
{
    const json::Object answer = co_await api_.post(ApiEndpoints::userToggleStatus(id));
    co_return memberOf(answer);
}

QCoro::Task<std::optional<StaffUserModel>> StaffRepository::updateRole(QString id, QString role)
{
    json::Object body;
    body["role"] = json::str(role);
    const json::Object answer = co_await api_.put(ApiEndpoints::userRole(id), json::Value(std::move(body)));
    co_return memberOf(answer);
}

// Shared by the three changes that return a member. An absent or null "user" gives none, while one
// that is present but malformed throws from StaffUserModel::fromJson.
std::optional<StaffUserModel> StaffRepository::memberOf(const json::Object& answer)
{
    const json::Value* user = answer.if_contains("user");
    if (!user || user->is_null())
        return std::nullopt;
    return StaffUserModel::fromJson(*user);
}
