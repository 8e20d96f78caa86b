#pragma once
#include <QCoroTask>
#include <QRectF>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// The client's key-value preferences over QSettings (registry on Windows, an ini file on Linux). Tests and
// tools can point it at a file of their own. No operation ever throws: a failure is logged as
// "AppPreferences.<method> error: <error>" and the operation's default is returned.
class AppPreferences {
public:
    static constexpr const char* baseUrlKey = "merka_pos.base_url";
    static constexpr const char* localeKey = "merka_pos.locale";
    static constexpr const char* navDockPositionKey = "merka_pos.nav_dock_position";
    static constexpr const char* pageTransitionKey = "merka_pos.page_transition";
    static constexpr const char* dashboardLayoutKey = "merka_pos.dashboard_layout";
    static constexpr const char* windowBoundsKey = "merka_pos.window_bounds";

    // The platform's own store for this application.
    AppPreferences();
    // An ini file at `iniPath` (tests, portable installs).
    explicit AppPreferences(const QString& iniPath);

    QCoro::Task<QString> readBaseUrl();
    QCoro::Task<void> saveBaseUrl(QString address);
    QCoro::Task<QString> readLocale();
    QCoro::Task<void> saveLocale(QString code);
    QCoro::Task<std::optional<QString>> readNavDockPosition();
    QCoro::Task<void> saveNavDockPosition(QString name);
    QCoro::Task<std::optional<QString>> readPageTransition();
    QCoro::Task<void> savePageTransition(QString name);
    QCoro::Task<std::optional<QString>> readDashboardLayout();
    QCoro::Task<void> saveDashboardLayout(QString name);
    QCoro::Task<std::optional<QRectF>> readWindowBounds();
    QCoro::Task<void> saveWindowBounds(QRectF bounds);

    // The platform server address of the build, normalised.
    static QString platformServerAddress();

    // Plain text access for the other settings holders; `method` names the caller in the error log.
    // readText gives none when the key is absent or the read fails.
    std::optional<QString> readText(const QString& key, const char* method = "readText");
    bool writeText(const QString& key, const QString& value, const char* method = "writeText");
    bool remove(const QString& key, const char* method = "remove");
    bool contains(const QString& key);

    // Tests: make every following read or write fail, as a broken store would.
    void setFailing(bool failing) { failing_ = failing; }

    // Writes made while one lives reach the disk together when the last one goes: each write on its own
    // rewrites and syncs the whole store, and a bootstrap answer stores a dozen parts at once. Reads see the
    // writes at once; a failure to put them on disk is logged when it goes, under the last writer's name.
    class WritesTogether {
    public:
        explicit WritesTogether(AppPreferences& preferences);
        ~WritesTogether();
        WritesTogether(const WritesTogether&) = delete;
        WritesTogether& operator=(const WritesTogether&) = delete;

    private:
        AppPreferences& preferences_;
    };

private:
    std::optional<QString> readName(const char* key, const char* method);
    void saveName(const char* key, const QString& value, const char* method);

    std::unique_ptr<QSettings> settings_;
    bool failing_ = false;
    int writingTogether_ = 0;
    const char* unsyncedBy_ = nullptr; // the last write still waiting for the disk

};
