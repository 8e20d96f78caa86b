#pragma once
#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// The platform's secure credential store as the client needs it: one area for this application with
// read, write and delete of one entry, and delete of every entry. Failures throw CredentialStoreError.
class CredentialStoreError : public std::runtime_error {
public:
    explicit CredentialStoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
    virtual QCoro::Task<void> removeAll() = 0;
};
