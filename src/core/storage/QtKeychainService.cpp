#include "core/storage/QtKeychainService.h"


#ifdef MERKA_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace {

// Given from the event loop, and only while the request is still held.
void answerLater(KeychainRequest* request, KeychainAnswer answer)
{
    QMetaObject::invokeMethod(
        request, [request, answer = std::move(answer)]() mutable { request->answer(std::move(answer)); },
        Qt::QueuedConnection);
}

#ifdef MERKA_HAVE_KEYCHAIN
QKeychain::Job* makeKeychainJob(KeychainService::Operation operation, const QString& service, const QString& value)
{
    switch (operation) {
    case KeychainService::Operation::read:
        return new QKeychain::ReadPasswordJob(service);
    case KeychainService::Operation::write: {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setTextData(value);
        return job;
    }
    case KeychainService::Operation::remove:
        break;
    }
    return new QKeychain::DeletePasswordJob(service);
}

KeychainAnswer answerOf(QKeychain::Job* job)
{
    KeychainAnswer answer;
    switch (job->error()) {
    case QKeychain::NoError:
        answer.status = KeychainAnswer::Status::done;
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job))
            answer.text = read->textData();
        break;
    case QKeychain::EntryNotFound:
        answer.status = KeychainAnswer::Status::notFound;
        break;
    default:
        answer.status = KeychainAnswer::Status::failed;
        answer.error = job->errorString().isEmpty()
                           ? QStringLiteral("credential service error %1").arg(int(job->error()))
                           : job->errorString();
        break;
    }
    return answer;
}
#endif

} // namespace

std::unique_ptr<KeychainRequest> QtKeychainService::start(Operation operation, const QString& service,
                                                          const QString& key, const QString& value)
{
    auto request = std::make_unique<KeychainRequest>();
#ifdef MERKA_HAVE_KEYCHAIN
    QKeychain::Job* job = makeKeychainJob(operation, service, value);
    // The job belongs to itself: it may answer long after the request is gone, and deletes itself then.
    job->setAutoDelete(true);
    job->setKey(key);
    // Read while the job is inside its signal (it deletes itself afterwards); the connection ends with the
    // request, so a late answer reaches nothing.
    QObject::connect(
        job, &QKeychain::Job::finished, request.get(),
        [r = request.get()](QKeychain::Job* finished) { answerLater(r, answerOf(finished)); },
        Qt::DirectConnection);
    job->start();
#else
    Q_UNUSED(operation);
    Q_UNUSED(service);
    Q_UNUSED(key);
    Q_UNUSED(value);
    answerLater(request.get(), KeychainAnswer{KeychainAnswer::Status::failed, {},
                                              QStringLiteral("built without a credential service library")});
#endif
    return request;
}
