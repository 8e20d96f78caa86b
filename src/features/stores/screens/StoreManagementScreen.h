#pragma once
#include "core/stores/StoreBranch.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QProgressBar;
class QVBoxLayout;
class StoreProvider;

// Every store of the company with its state: switching to another store, editing a branch and adding a
// store, for users whose rights allow the last two. A view of the store holder: it redraws whenever the
// holder changes and keeps nothing of its own but whether its own switch runs.
class StoreManagementScreen : public QWidget {
    Q_OBJECT
public:
    // On the running root's store holder.
    explicit StoreManagementScreen(QWidget* parent = nullptr);
    StoreManagementScreen(StoreProvider* stores, QWidget* parent);

    bool isSwitching() const { return switching_; }
    void switchTo(const StoreBranch& store);
    void editBranch(const StoreBranch& store);
    void addStore();

Q_SIGNALS:
    // A switch of this screen ended, whatever its outcome.
    void switchSettled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> runSwitch(StoreBranch store);
    QCoro::Task<void> runEditor(std::optional<StoreBranch> store);
    void render();
    QWidget* storeCard(const StoreBranch& store, bool busy, bool canManage);

    QPointer<StoreProvider> stores_;
    bool switching_ = false;
    bool loadStarted_ = false;
    QProgressBar* progress_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
};
