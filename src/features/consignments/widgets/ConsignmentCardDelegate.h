#pragma once
#include "core/utils/CurrencyFormatter.h"
#include "core/widgets/ActionCardDelegate.h"

// A consignment row: its number, "<customer> · <status>", and the dispatched amount at the end. A tap opens it.
class ConsignmentCardDelegate : public ActionCardDelegate {
    Q_OBJECT
public:
    enum Action { open = 0 };
    static constexpr int cardHeight = 68;
    static constexpr int gap = 8;

    explicit ConsignmentCardDelegate(QObject* parent = nullptr) : ActionCardDelegate(parent) {}

    void setFormatter(const CurrencyFormatter& formatter) { formatter_ = formatter; }
    std::vector<Area> actionAreas(const QRect& rect, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CurrencyFormatter formatter_{QStringLiteral("$")};
};
