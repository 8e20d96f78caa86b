#pragma once
#include "features/pos/HeldCart.h"

#include <QCoroTask>
#include <QObject>

#include <vector>

class AppPreferences;

// The parked carts of the counter sale, oldest first, for the whole run; kept in the preferences as one
// JSON array. Empty when created; load() reads the stored list. Emits changed() when the list changes.
class HeldCartsStore : public QObject {
    Q_OBJECT
public:
    static constexpr const char* storageKey = "merka_pos.held_carts";

    explicit HeldCartsStore(AppPreferences& preferences, QObject* parent = nullptr);

    // Replaces the list with the stored one and notifies. Nothing stored (or an empty text) leaves the list
    // as it is; stored text that cannot be read is logged as "HeldCartsStore.load error: <error>" and also
    // leaves the list as it is. Never fails.
    QCoro::Task<void> load();

    // A copy of the list.
    std::vector<HeldCart> carts() const { return carts_; }

Q_SIGNALS:
    void changed();

private:
    AppPreferences& preferences_;
    std::vector<HeldCart> carts_;
};
