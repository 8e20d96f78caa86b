#pragma once
#include <QCoroTask>
#include <QWidget>

// The restaurant's starting screen: the next order is dine-in (the floor plan, where a table opens its order
// pad), takeaway or delivery (an empty order pad at once). Keeps no state and asks the server nothing itself.
class RestaurantPosScreen : public QWidget {
    Q_OBJECT
public:
    explicit RestaurantPosScreen(QWidget* parent = nullptr);

    QCoro::Task<void> startTakeawayOrDelivery(QString serviceType);
    void openTables();
};
