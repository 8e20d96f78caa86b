#pragma once
#include "core/storage/KeychainRequest.h"

#include <QString>

#include <memory>

// The operating system's credential service as KeychainCredentialStore uses it: one request per read, write
// or delete of an entry in the area of `service`. QtKeychainService is the real one; tests put their own in
// front of the store to answer late, fail or never answer.
class KeychainService {
public:
    enum class Operation { read, write, remove };

    virtual ~KeychainService() = default;
    // `value` is the text a write stores (unused otherwise).
    virtual std::unique_ptr<KeychainRequest> start(Operation operation, const QString& service, const QString& key,
                                                   const QString& value) = 0;
};
