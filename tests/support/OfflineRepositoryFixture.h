#pragma once
// A client wired to a fresh test server, plus an offline store in the test's own directory: for the
// repositories that fall back to cached rows and queue the writes the server did not take.

#include "core/storage/AppDatabase.h"
#include "core/storage/OutboxMutation.h"
#include "support/ApiTestFixture.h"
#include "test-server/DemoTenant.h"

#include <QFile>
#include <QIODevice>

#include <memory>
#include <string_view>
#include <vector>

// A store whose writes of one file fail, to show what reaches the caller when the disk does.
class FailingFileStore : public AppDatabase {
public:
    using AppDatabase::AppDatabase;
    QString failingFile; // e.g. "outbox_mutations.json"; empty: every write succeeds

protected:
    qint64 writeFileBytes(QIODevice& device, const FilePieces& pieces) override
    {
        auto* file = qobject_cast<QFileDevice*>(&device);
        if (!failingFile.isEmpty() && file && file->fileName().contains(failingFile))
            return -1;
        return AppDatabase::writeFileBytes(device, pieces);
    }
};

class OfflineRepositoryFixture : public ApiTestFixture {
protected:
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        store = std::make_unique<FailingFileStore>(dir.filePath(QStringLiteral("merka_pos_offline")));
    }

    static json::Object obj(std::string_view text) { return json::parse(text).as_object(); }
    static json::Array arr(std::string_view text) { return json::parse(text).as_array(); }

    json::Array bucket(const QString& name) { return run(store->readCacheBucket(name)).toArray(); }
    void seed(const QString& name, std::string_view rows) { run(store->replaceCacheBucket(name, arr(rows))); }
    std::vector<OutboxMutation> outbox() { return run(store->pendingMutations()); }
    // Buckets are named for the client's company, user and store.
    QString scoped(const char* name) const { return api->cacheBucket(QLatin1String(name)); }
    QString productBucket() const { return scoped("products"); }

    // No server any more: new connections are refused, and the client keeps none open from before.
    void takeServerDown()
    {
        server.stop();
        api->network().clearConnectionCache();
    }

    // A server that takes the connection and never answers, and a client that gives up quickly.
    void silentPos(const QByteArray& method, const QString& path)
    {
        server.posRoute(method, path, testserver::ServerReply::silent());
        ApiClient::Bounds bounds;
        bounds.connectMs = 2000;
        bounds.silenceMs = 250;
        api->setBounds(bounds);
    }

    // Serves the demo tenant and signs the client in as its owner.
    testserver::DemoTenant& useDemoTenant()
    {
        demo = std::make_unique<testserver::DemoTenant>();
        demo->install(server);
        setToken(demo->issueToken());
        return *demo;
    }

    std::unique_ptr<FailingFileStore> store;
    std::unique_ptr<testserver::DemoTenant> demo;
};
