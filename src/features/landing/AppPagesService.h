#pragma once
// The published information pages. The list comes through the shared client ("/app-pages"); when that
// gives nothing usable, a plain request to the same path on the server address, carrying no token and no
// store (the pages are public), answers instead. The last list read is kept for the rest of the run.

#include "features/landing/AppPagesPayload.h"

#include <QCoroTask>

#include <memory>

class ApiClient;
class QNetworkAccessManager;

class AppPagesService {
public:
    // The longest the direct request may take.
    static constexpr int directTimeoutMs = 10000;

    // `client`: the shared client, or none where no client is reachable (the direct request then goes to
    // the platform server address of the build).
    explicit AppPagesService(ApiClient* client);
    ~AppPagesService();

    // The cached list when it has pages (unless `forceRefresh`), else a fresh one. Fails only when the
    // direct request gets no usable answer at all and nothing is cached.
    QCoro::Task<AppPagesPayload> getAppPagesPayload(bool forceRefresh = false);

    // The list kept for the run (tests).
    static void clearCache();
    static const std::optional<AppPagesPayload>& cached();
    // Tests: a shorter bound for the direct request.
    void setDirectTimeoutMs(int ms) { directTimeoutMs_ = ms; }

private:
    QCoro::Task<AppPagesPayload> fetchDirect();

    ApiClient* client_ = nullptr;
    std::unique_ptr<QNetworkAccessManager> ownNetwork_;
    int directTimeoutMs_ = directTimeoutMs;
};
