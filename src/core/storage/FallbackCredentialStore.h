#pragma once
#include "core/storage/CredentialStore.h"
#include "core/storage/FileCredentialStore.h"

#include <QObject>
#include <QSettings>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The credential store of one run: the operating system's credential service when it works, otherwise an
// owner-only file in the application-data directory (a shop terminal without a desktop keyring must still
// restart into its offline session).
//
// The choice is made once, before the first operation: the service is asked for `probeKey`; an answer
// (the entry, or "entry not found") within the bound keeps the service, anything else (no service, any
// other error, no answer in time) chooses the file for the whole run, with one warning naming the file.
// Reads, writes and deletes of a run all go to the chosen place. When the service is kept, what the file
// holds is moved into it and the file removed.
//
// Deletes go to both places, so a signed-out session never comes back from the other one. A delete the
// service cannot carry out in a file run is remembered (the entry's name only, never a credential) in the
// preferences store under `owedDeletesKey` and done once the service answers again, before anything the
// file holds moves into it. A delete whose remembering the disk refuses fails with CredentialStoreError (the
// file's part of it is done). The file itself goes as soon as it holds no credential. (Files of earlier
// versions may still hold such deletes as null entries: they are done the same way.)
class FallbackCredentialStore : public QObject, public CredentialStore {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultBound{3000};
    // The file in the application-data directory.
    static QString defaultFile();

    static constexpr const char* owedDeletesKey = "merka_pos.credential_deletes_owed";

    // `owedDeletesFile`: an ini file for the deletes the service owes; empty: the application's preferences.
    FallbackCredentialStore(std::unique_ptr<CredentialStore> service, QString fallbackFile, QString probeKey,
                            std::chrono::milliseconds bound = defaultBound, QString owedDeletesFile = {});
    ~FallbackCredentialStore() override;

    // The operating system's service through qtkeychain, with the file (empty: defaultFile()) and the
    // preferences of `owedDeletesFile` (empty: the application's).
    static std::unique_ptr<FallbackCredentialStore> platform(QString probeKey, QString fallbackFile = {},
                                                             QString owedDeletesFile = {});

    // The entries whose delete the service still owes ("*": every entry of the application).
    QStringList owedDeletes() const;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> removeAll() override;

    // Known once the first operation has started its wait.
    bool decided() const { return decided_; }
    bool usingFile() const { return usingFile_; }
    const QString& filePath() const { return file_.path(); }

Q_SIGNALS:
    void decisionMade();

private:
    QCoro::Task<CredentialStore*> chosen();
    QCoro::Task<void> decide();
    QCoro::Task<void> moveFileIntoService();
    void chooseFile(const QString& reason);
    // A delete in the service, within the bound; false when it did not succeed.
    QCoro::Task<bool> serviceRemove(QString key);
    QCoro::Task<bool> serviceRemoveAll();
    // Both give what went wrong when the list could not be saved (it stays meant for the run).
    std::optional<QString> setOwedDeletes(const QStringList& keys);
    std::optional<QString> oweDelete(const QString& key);

    std::unique_ptr<CredentialStore> service_;
    FileCredentialStore file_;
    const std::function<std::unique_ptr<QSettings>()> openOwed_;
    std::unique_ptr<QSettings> owed_; // read only: writes go through a QSettings of their own (see SettingsSync)
    std::optional<QStringList> unsaved_; // the list meant, while the disk refuses it
    QString probeKey_;
    std::chrono::milliseconds bound_;
    bool deciding_ = false;
    bool decided_ = false;
    bool usingFile_ = false;
};
