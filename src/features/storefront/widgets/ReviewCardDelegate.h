#pragma once
#include "core/widgets/ActionCardDelegate.h"

struct ProductReviewRecord;

// Paints one storefront review as a card: its stars and state badge, the product chip (and "VERIFIED
// PURCHASE"), the title, the comment, the author and date, and the moderation buttons: "Hide" for an approved
// review or "Approve & Publish" for a pending one, then delete. A review without an id has no buttons.
class ReviewCardDelegate : public ActionCardDelegate {
    Q_OBJECT
public:
    enum Action { toggleApproval = 0, remove = 1 };
    static constexpr int gap = 10;

    using ActionCardDelegate::ActionCardDelegate;

    std::vector<Area> actionAreas(const QRect& rect, const QModelIndex& index) const override;
    QString actionToolTip(int action) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The comment's height at the card's text width.
    static int commentHeight(const QFont& base, const ProductReviewRecord& review, int textWidth);
};
