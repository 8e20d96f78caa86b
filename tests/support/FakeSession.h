#pragma once
#include "core/providers/SignedInSession.h"

// A session set by hand: signed in as user `userId` of company `companyId` until signOut(); its check with the
// server is counted and changes nothing.
class FakeSession : public SignedInSession {
public:
    FakeSession(const QString& companyId, const QString& userId)
    {
        company_.emplace();
        company_->id = companyId;
        user_.emplace();
        user_->id = userId;
    }

    bool isSignedIn() const override { return signedIn_; }
    const std::optional<UserModel>& user() const override { return user_; }
    const std::optional<CompanyModel>& company() const override { return company_; }
    QCoro::Task<void> confirmSession() override
    {
        ++checks;
        co_return;
    }

    // The company's record, to give it another currency, say.
    CompanyModel& companyRecord() { return *company_; }

    void signIn()
    {
        signedIn_ = true;
        Q_EMIT changed();
    }
    void signOut()
    {
        signedIn_ = false;
        Q_EMIT changed();
    }

    int checks = 0;

private:
    bool signedIn_ = true;
    std::optional<UserModel> user_;
    std::optional<CompanyModel> company_;
};
