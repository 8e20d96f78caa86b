#pragma once
#include "core/stores/StoreBranch.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class QLabel;
class QProgressBar;
class QVBoxLayout;
class StoreProvider;

// The short list of the stores in use that the home shell opens from its app bar, to switch the current
// store, with ways to add a store and to reach the store management page. It closes with true after a
// switch, after a store was created and when it hands over to the management page, and with false when the
// current store is tapped.
class StoreSwitcherSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxListHeight = 360;

    // On the running root's store holder.
    explicit StoreSwitcherSheet(QWidget* parent = nullptr);
    StoreSwitcherSheet(StoreProvider* stores, QWidget* parent);

    // Opens the sheet at the foot of the pages' area of `context`'s window; completes with what it closed
    // with (invalid when it was dismissed).
    static QCoro::Task<QVariant> show(QWidget* context, StoreProvider* stores = nullptr);

    bool isSwitching() const { return switching_; }
    void choose(const StoreBranch& store);
    void addStore();
    void manageStores();

Q_SIGNALS:
    // A switch of this sheet ended without closing it (it failed).
    void switchFailed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> runSwitch(StoreBranch store);
    QCoro::Task<void> runAdd();
    void render();
    void fitSheet();
    QWidget* storeRow(const StoreBranch& store, bool enabled);
    void finish(const QVariant& result);

    QPointer<StoreProvider> stores_;
    bool switching_ = false;
    bool loadStarted_ = false;
    QVBoxLayout* content_ = nullptr;
};
