#pragma once
#include <QObject>
#include <QString>

// How one request to the credential service ended.
struct KeychainAnswer {
    enum class Status { done, notFound, failed };
    Status status = Status::failed;
    QString text;   // a read's entry
    QString error;  // the service's own words for a failure (may be empty)
};

// One request to the credential service, as KeychainCredentialStore waits for it. It answers at most once,
// and always from the event loop, never inside the call that started it. Whoever holds it may delete it at
// any time: an answer not yet given is then dropped.
class KeychainRequest : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Gives the answer; later calls are ignored.
    void answer(KeychainAnswer answer);
    bool answered() const { return answered_; }
    const KeychainAnswer& result() const { return answer_; }

Q_SIGNALS:
    void finished();

private:
    KeychainAnswer answer_;
    bool answered_ = false;
};
