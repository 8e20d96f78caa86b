#pragma once
#include "core/json/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// The one synchronisation service: pushes the two outboxes, pulls the catalog and changes, keeps the
// conflicts. Other code reaches the engine of the run through SyncEngine::active().
class SyncEngine : public QObject {
    Q_OBJECT
public:
    explicit SyncEngine(QObject* parent = nullptr);
    ~SyncEngine() override;

    // The most recently constructed engine, or nullptr before one exists.
    static SyncEngine* active();

    // Queues one offline change for the current store, counts it, and starts a run when online and idle.
    QCoro::Task<void> enqueueMutation(QString endpoint, QString entity, QString externalId, QString method, QString op,
                                      json::Object payload, std::optional<QString> baseUpdatedAt = std::nullopt);

Q_SIGNALS:
    void changed();
};
