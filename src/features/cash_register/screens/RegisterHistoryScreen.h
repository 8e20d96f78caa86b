#pragma once
#include "core/utils/CurrencyFormatter.h"

#include <QPointer>
#include <QWidget>

class CashRegisterProvider;
class ErrorView;
class QLabel;
class QListView;
class QStackedWidget;

// Past register shifts, newest as the server orders them: terminal, opening time, counted cash and whether
// it matched, was over or short. Works through the provider of the cash register screen that opened it and
// loads the history each time it opens.
class RegisterHistoryScreen : public QWidget {
    Q_OBJECT
public:
    static const QString fallbackError;
    static const QString emptyText;
    // Roles of the list's rows, next to Qt::DisplayRole (the terminal).
    enum Role { SubtitleRole = Qt::UserRole + 1, AmountRole, DifferenceRole, OutcomeRole };

    RegisterHistoryScreen(CashRegisterProvider& provider, CurrencyFormatter money, QWidget* parent = nullptr);

    QListView* list() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Model;

    void render();
    void reload();
    void placeEmptyText();

    QPointer<CashRegisterProvider> provider_;
    CurrencyFormatter money_;
    QStackedWidget* stack_ = nullptr;
    QWidget* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* empty_ = nullptr;
    Model* model_ = nullptr;
};
