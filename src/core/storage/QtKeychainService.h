#pragma once
#include "core/storage/KeychainService.h"

// The credential service through qtkeychain (Windows Credential Manager, Secret Service). A job that has not
// answered when its request is dropped goes on by itself and deletes itself once it ends; its answer goes
// nowhere. In a build without qtkeychain every request fails.
class QtKeychainService : public KeychainService {
public:
    std::unique_ptr<KeychainRequest> start(Operation operation, const QString& service, const QString& key,
                                           const QString& value) override;
};
