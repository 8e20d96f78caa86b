#pragma once
#include "core/utils/CurrencyFormatter.h"
#include "core/widgets/ActionCardDelegate.h"

struct ServiceOrderModel;

// An order card of the service order list: "#<number> · <equipment>", then customer, the server's status label
// and the priority, the total at the right above a menu button. A tap anywhere else opens the order.
class ServiceOrderCardDelegate : public ActionCardDelegate {
    Q_OBJECT
public:
    enum Action { menu = 0, open = 1 };
    static constexpr int cardHeight = 76;
    static constexpr int gap = 8;

    explicit ServiceOrderCardDelegate(QObject* parent = nullptr) : ActionCardDelegate(parent) {}

    void setFormatter(const CurrencyFormatter& formatter) { formatter_ = formatter; }
    // "<customer> · <server's status label> · <priority label>"
    static QString subtitleOf(const ServiceOrderModel& order);
    std::vector<Area> actionAreas(const QRect& rect, const QModelIndex& index) const override;
    QString actionToolTip(int action) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CurrencyFormatter formatter_{QStringLiteral("$")};
};
