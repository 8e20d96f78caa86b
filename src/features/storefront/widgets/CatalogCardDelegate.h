#pragma once
#include "core/widgets/ActionCardDelegate.h"

// Paints one published catalog link as a card: its title, "<n> products · <expiry>", the link itself, and
// the copy and revoke buttons (revoke only for a link with an id, copy only for one with an address).
class CatalogCardDelegate : public ActionCardDelegate {
    Q_OBJECT
public:
    enum Action { copyLink = 0, revoke = 1 };
    static constexpr int cardHeight = 96;
    static constexpr int gap = 8;

    using ActionCardDelegate::ActionCardDelegate;

    std::vector<Area> actionAreas(const QRect& rect, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
