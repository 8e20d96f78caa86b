#include "core/services/sync/SyncEngine.h"

#include <stdexcept>

namespace {
SyncEngine* g_active = nullptr;
}

SyncEngine::SyncEngine(QObject* parent) : QObject(parent) { g_active = this; }

SyncEngine::~SyncEngine()
{
    // The reference is never cleared by the Part's rule, but a destroyed engine must not be reached.
    if (g_active == this)
        g_active = nullptr;
}

SyncEngine* SyncEngine::active() { return g_active; }

QCoro::Task<void> SyncEngine::enqueueMutation(QString, QString, QString, QString, QString, json::Object,
                                              std::optional<QString>)
{
    throw std::logic_error("SyncEngine::enqueueMutation is not built yet");
    co_return;
}
