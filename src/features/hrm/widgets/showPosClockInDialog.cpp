/*
 * Collects the session's token, store and server address, opens the PIN dialog on the context's
 * window and waits for it to finish. Token and store are read before the first wait, so they are
 * those of the moment of the call.
 */
#include "features/hrm/widgets/showPosClockInDialog.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/storage/AppPreferences.h"
#include "core/stores/StoreProvider.h"
#include "features/auth/AuthProvider.h"
#include "features/hrm/widgets/PosClockInDialog.h"

#include <QCoroSignal>
#include <QDialog>
#include <QWidget>

QCoro::Task<void> showPosClockInDialog(QPointer<QWidget> context, QPointer<ApiClient> api)
{
    AppProviders* providers = AppProviders::current();
    if (!api && providers)
        api = providers->api();
    const AuthProvider* auth = providers ? providers->auth() : nullptr;
    const QString token = auth ? auth->token().value_or(QString()) : QString();
    std::optional<int> storeId;
    // The store is asked for only when client and preferences both exist; otherwise it stays
    // empty.
    if (providers && providers->api() && providers->preferences()) {
        if (const std::optional<StoreBranch>& store = providers->stores().currentStore())
            storeId = store->id;
    }
    QString base = AppPreferences::platformServerAddress();
    if (api) {
        try {
            const QString current = co_await api->currentBaseUrl();
            // An empty answer keeps the platform's address.
            if (!current.isEmpty())
                base = current;
        } catch (const std::exception&) {
            // The default address stands.
        }
    }
    while (base.endsWith(u'/'))
        base.chop(1);
    // The context may have been destroyed while the address was awaited.
    if (!context)
        co_return;
    QWidget* window = context->window();
    // Without a client, the dialog's other constructor looks for the current one itself.
    QPointer<QDialog> dialog = api ? new PosClockInDialog(*api, base, token, storeId, window)
                                   : new PosClockInDialog(base, token, storeId, window);
    // Deleted here, not on close: the wait must see the dialog finish before it goes.
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
}
