/*
 * Sends each credential operation through chosen(), which on first use probes the service and
 * settles on service_ or file_ for the run. Before the service is kept, the deletes it owes are
 * carried out and then the file's entries are moved into it; a failure of the service in either
 * step turns the run to the file through chooseFile(). These steps and the service deletes of a
 * file run are bounded by awaitWithin(), so silence counts as failure. The owed list lives in the
 * preferences, with unsaved_ standing in for it after a failed save.
 */
#include "core/storage/FallbackCredentialStore.h"

#include "core/storage/KeychainCredentialStore.h"
#include "core/storage/SettingsSync.h"
#include "core/utils/AsyncBound.h"

#include <QCoroSignal>
#include <QDebug>
#include <QStandardPaths>

namespace {

// Plain functions rather than lambdas: a coroutine must not outlive a closure it runs in. None of them
// touches the store after its wait, so a late answer after the run is harmless.
QCoro::Task<bool> probeRead(CredentialStore* service, QString key)
{
    co_await service->read(std::move(key));
    // Reaching this line is the answer, whether or not an entry was found; the caller sees an
    // empty optional only when the bound ran out.
    co_return true;
}

// Key and value are taken by value because the coroutine may still be running after awaitWithin()
// gave up and the caller's own strings are gone.
QCoro::Task<bool> serviceWrite(CredentialStore* service, QString key, QString value)
{
    co_await service->write(std::move(key), std::move(value));
    co_return true;
}

QCoro::Task<bool> serviceDelete(CredentialStore* service, QString key)
{
    co_await service->remove(std::move(key));
    co_return true;
}

QCoro::Task<bool> serviceDeleteAll(CredentialStore* service)
{
    co_await service->removeAll();
    co_return true;
}

QString noAnswer(std::chrono::milliseconds bound)
{
    return QStringLiteral("no answer within %1 ms").arg(bound.count());
}

} // namespace

QString FallbackCredentialStore::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/merka_pos_secure_store.json");
}

// openOwed_ is declared before owed_, and members are initialised in that order, so the opener
// exists by the time owed_ is opened with it.
FallbackCredentialStore::FallbackCredentialStore(std::unique_ptr<CredentialStore> service, QString fallbackFile,
                                                 QString probeKey, std::chrono::milliseconds bound,
                                                 QString owedDeletesFile)
    : service_(std::move(service)), file_(std::move(fallbackFile)),
      openOwed_([owedDeletesFile] {
          return owedDeletesFile.isEmpty() ? std::make_unique<QSettings>()
                                           : std::make_unique<QSettings>(owedDeletesFile, QSettings::IniFormat);
      }),
      owed_(SettingsSync::open(openOwed_)), probeKey_(std::move(probeKey)), bound_(bound)
{
}

QStringList FallbackCredentialStore::owedDeletes() const
{
    // After a failed save the preferences hold an outdated list, so the one in memory wins until a
    // save succeeds.
    if (unsaved_)
        return *unsaved_;
    return owed_->value(QLatin1String(owedDeletesKey)).toStringList();
}

std::optional<QString> FallbackCredentialStore::setOwedDeletes(const QStringList& keys)
{
    // Written with the preferences' own check: a write the disk cut leaves the file as it was, and is told.
    const std::optional<QString> failure = SettingsSync::write(openOwed_, [&keys](QSettings& settings) {
        if (keys.isEmpty())
            settings.remove(QLatin1String(owedDeletesKey));
        else
            settings.setValue(QLatin1String(owedDeletesKey), keys);
    });
    // The list stays meant for this run, and goes whole into the next write of it.
    if (failure)
        unsaved_ = keys;
    else
        unsaved_.reset();
    return failure;
}

std::optional<QString> FallbackCredentialStore::oweDelete(const QString& key)
{
    QStringList keys = owedDeletes();
    if (keys.contains(key))
        return std::nullopt;
    // Added at the end, so the deletes are later carried out in the order they were asked for: "a"
    // followed by "*" is kept as ["a", "*"].
    keys << key;
    const std::optional<QString> failure = setOwedDeletes(keys);
    // Even now setOwedDeletes() holds the longer list in unsaved_, so the next save in this run
    // includes this key as well.
    if (failure)
        return QStringLiteral("the credential service did not delete %1, and the delete it owes could not be kept (%2)")
            .arg(key, *failure);
    return std::nullopt;
}

FallbackCredentialStore::~FallbackCredentialStore() = default;

std::unique_ptr<FallbackCredentialStore> FallbackCredentialStore::platform(QString probeKey, QString fallbackFile,
                                                                          QString owedDeletesFile)
{
    if (fallbackFile.isEmpty())
        fallbackFile = defaultFile();
    // probeKey is copied here, not moved, because the same call also builds the keychain store's
    // list from it and the order in which arguments are evaluated is not fixed.
    return std::make_unique<FallbackCredentialStore>(
        std::make_unique<KeychainCredentialStore>(QStringLiteral("merka-pos"), QStringList{probeKey}),
        std::move(fallbackFile), probeKey, defaultBound, std::move(owedDeletesFile));
}

QCoro::Task<CredentialStore*> FallbackCredentialStore::chosen()
{
    if (!decided_) {
        if (deciding_) {
            // Operations that arrive while the first one is still deciding wait here, so the probe
            // and the move run once and nobody uses a store before the choice stands.
            co_await qCoro(this, &FallbackCredentialStore::decisionMade);
        } else {
            // Set before the first suspension; otherwise a second operation entering during the
            // probe would start another decision.
            deciding_ = true;
            co_await decide();
            Q_EMIT decisionMade();
        }
    }
    co_return usingFile_ ? static_cast<CredentialStore*>(&file_) : service_.get();
}

QCoro::Task<void> FallbackCredentialStore::decide()
{
    QString failure;
    try {
        const auto answered = co_await awaitWithin(probeRead(service_.get(), probeKey_), bound_);
        // No answer in time and an exception both end as text in `failure`, which leads to the
        // file below.
        if (!answered)
            failure = noAnswer(bound_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        chooseFile(failure);
        co_return;
    }
    // This can still turn to the file. chooseFile() has then set both flags, and setting decided_
    // again below leaves usingFile_ as it is.
    co_await moveFileIntoService();
    decided_ = true;
}

QCoro::Task<void> FallbackCredentialStore::moveFileIntoService()
{
    // The deletes the service owes come first: a sign-out made while it did not answer must not be undone
    // by the token it still holds, and a token the file holds must not be deleted after it moved in.
    QStringList owed = owedDeletes();
    while (!owed.isEmpty()) {
        const QString key = owed.first();
        QString failure;
        try {
            std::optional<bool> done;
            // "*" is what removeAll() records when the service did not confirm deleting
            // everything.
            if (key == QStringLiteral("*"))
                done = co_await awaitWithin(serviceDeleteAll(service_.get()), bound_);
            else
                done = co_await awaitWithin(serviceDelete(service_.get(), key), bound_);
            if (!done)
                failure = noAnswer(bound_);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // The key is still first in the saved list, so a later run starts again with this delete.
        if (!failure.isEmpty()) {
            chooseFile(QStringLiteral("it did not carry out the deletes it owes: %1").arg(failure));
            co_return;
        }
        // Saved after each delete, so an interrupted run repeats little: from ["a", "*"], once "a"
        // is deleted, only ["*"] is left to do. A failed save does not stop the loop, as the
        // shorter list stays in unsaved_.
        owed.removeFirst();
        if (const std::optional<QString> failure = setOwedDeletes(owed))
            qWarning().noquote() << QStringLiteral("FallbackCredentialStore: the deletes the credential service still "
                                                   "owes could not be saved (%1)")
                                        .arg(*failure);
    }

    QMap<QString, std::optional<QString>> entries;
    try {
        entries = file_.entries();
    } catch (const CredentialStoreError& e) {
        // Nothing in it can be read, so nothing can be moved; it must not be read again either.
        qWarning().noquote() << QStringLiteral("FallbackCredentialStore: %1; the file is removed")
                                    .arg(QString::fromUtf8(e.what()));
        try {
            file_.erase();
        } catch (const CredentialStoreError&) {
        }
        // Returning without chooseFile() leaves usingFile_ false, so the service stays the choice.
        co_return;
    }
    // The file is erased only after the whole loop. If the second of three entries fails, all
    // three are still in the file, and a later run can write the first one again.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        QString failure;
        try {
            // A tombstone is a delete the service still owes.
            std::optional<bool> done;
            if (it.value())
                done = co_await awaitWithin(serviceWrite(service_.get(), it.key(), *it.value()), bound_);
            else
                done = co_await awaitWithin(serviceDelete(service_.get(), it.key()), bound_);
            if (!done)
                failure = noAnswer(bound_);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!failure.isEmpty()) {
            // The file still holds everything, so the run goes on with it.
            chooseFile(QStringLiteral("it did not take the stored credentials: %1").arg(failure));
            co_return;
        }
    }
    try {
        file_.erase();
    } catch (const CredentialStoreError& e) {
        qWarning().noquote() << QStringLiteral("FallbackCredentialStore: %1").arg(QString::fromUtf8(e.what()));
    }
}

// The one place where usingFile_ becomes true. Nothing sets it back, so the choice lasts as long
// as this object. Both flags change without a suspension between them, so no operation sees one
// without the other.
void FallbackCredentialStore::chooseFile(const QString& reason)
{
    decided_ = true;
    usingFile_ = true;
    qWarning().noquote() << QStringLiteral("The operating system's credential service cannot be used (%1); "
                                           "for this run the sign-in token is kept in %2, readable only by "
                                           "this user")
                                .arg(reason, file_.path());
}

// False means not confirmed rather than not done: a delete that ran out of time may still take
// effect, and owing it as well merely repeats it.
QCoro::Task<bool> FallbackCredentialStore::serviceRemove(QString key)
{
    try {
        const auto done = co_await awaitWithin(serviceDelete(service_.get(), std::move(key)), bound_);
        co_return done.has_value();
    } catch (const std::exception&) {
        co_return false;
    }
}

// As with serviceRemove(), an exception and a timeout both become false, and removeAll() then owes
// "*".
QCoro::Task<bool> FallbackCredentialStore::serviceRemoveAll()
{
    try {
        const auto done = co_await awaitWithin(serviceDeleteAll(service_.get()), bound_);
        co_return done.has_value();
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<std::optional<QString>> FallbackCredentialStore::read(QString key)
{
    CredentialStore* store = co_await chosen();
    // No bound applies here: once the service is kept, its reads and writes take as long as it
    // needs.
    co_return co_await store->read(std::move(key));
}

QCoro::Task<void> FallbackCredentialStore::write(QString key, QString value)
{
    CredentialStore* store = co_await chosen();
    // A failure goes to the caller as it is; it does not reopen the choice or send the value to
    // the other place.
    co_await store->write(std::move(key), std::move(value));
}

QCoro::Task<void> FallbackCredentialStore::remove(QString key)
{
    // The returned store is not needed, since both places are cleared, but the wait is: a delete
    // running during the move could be undone by an entry copied in after it.
    co_await chosen();
    if (usingFile_) {
        co_await file_.remove(key);
        // The service is asked although this run does not read from it: it may hold a token from
        // an earlier run, which would come back once the service is chosen again.
        const bool serviceDone = co_await serviceRemove(key);
        if (!serviceDone) {
            if (const std::optional<QString> failure = oweDelete(key))
                throw CredentialStoreError(*failure);
        }
        co_return;
    }
    // Both places are cleared even when the first fails; the first failure is reported.
    std::exception_ptr failure;
    try {
        co_await service_->remove(key);
    } catch (...) {
        // Held rather than handled here, because co_await is not allowed inside a catch block and
        // the file's delete still has to run.
        failure = std::current_exception();
    }
    try {
        // The file can still exist in a service run, for example when erasing it after the move
        // failed.
        co_await file_.remove(key);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> FallbackCredentialStore::removeAll()
{
    co_await chosen();
    if (usingFile_) {
        // The file is cleared first, so this run's credentials are gone before the wait for a
        // service that may not answer.
        co_await file_.removeAll();
        const bool serviceDone = co_await serviceRemoveAll();
        if (!serviceDone) {
            // Names already owed stay in the list ahead of "*"; they are not merged into it.
            if (const std::optional<QString> failure = oweDelete(QStringLiteral("*")))
                throw CredentialStoreError(*failure);
        }
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await service_->removeAll();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await file_.removeAll();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // Reached only after both places were tried; when both failed, the service's exception is the
    // one thrown.
    if (failure)
        std::rethrow_exception(failure);
}
