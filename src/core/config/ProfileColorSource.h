#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// Where the theme reads the primary colour of the tenant's settings profile: the tenant settings of the
// server, read whole. Fails as that read fails.
class ProfileColorSource {
public:
    virtual ~ProfileColorSource() = default;

    // The profile's "primary_color" as the server sent it; none when it sent none (a default filled in
    // for a missing colour is not the tenant's choice).
    virtual QCoro::Task<std::optional<QString>> fetchProfilePrimaryColor() = 0;
};
