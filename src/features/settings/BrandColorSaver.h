#pragma once
// Sends the brand colour the user picks on this device to the tenant's server: at once, or once the user
// has stopped typing for half a second. Only the last colour goes out. With a company signed in, the
// tenant's profile follows (the company's name and the colour), whoever the user; the server decides
// whether it may. The device's own choice never depends on the server.

#include <QColor>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class ApiClient;
class AuthProvider;
class Ticker;

class BrandColorSaver : public QObject {
    Q_OBJECT
public:
    static constexpr int debounceMs = 500;
    // How long flushed() waits at most for the server's answer to the save.
    static constexpr int settleMs = 300;

    // Without a client nothing is sent; without a session holder the profile is never updated.
    BrandColorSaver(ApiClient* api, AuthProvider* auth, QObject* parent = nullptr);
    // A colour still waiting is sent now.
    ~BrandColorSaver() override;

    // Remembers the colour and sends it after the pause (each call restarts it).
    void schedule(const QColor& colour);
    // Drops any waiting colour and sends this one now.
    void sendNow(const QColor& colour);
    // Sends the waiting colour now, if there is one.
    void flush();
    const std::optional<QColor>& pending() const { return pending_; }

Q_SIGNALS:
    // The colour that waited for the pause has gone out: the server answered its save, or had a moment to
    // (the request leaves a few turns of the event loop after it is made; work that holds the window for
    // long should wait for this, not hold the save back).
    void flushed(const QColor& colour);

private:
    void send(const QColor& colour);
    // Says flushed() once for the colour last flushed.
    void settle(const QColor& colour);

    QPointer<ApiClient> api_;
    QPointer<AuthProvider> auth_;
    std::unique_ptr<Ticker> timer_;
    std::unique_ptr<Ticker> settleTimer_;
    std::optional<QColor> pending_;
    std::optional<QColor> settling_;
};
