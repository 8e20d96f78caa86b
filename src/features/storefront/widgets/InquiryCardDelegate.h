#pragma once
#include "core/widgets/ActionCardDelegate.h"

struct StoreInquiryRecord;

// Paints one storefront inquiry as a card: avatar, name and time, the state badge, subject and message, the
// contact strip, and the buttons: call, WhatsApp and e-mail on the left (when there is a number or an
// address), the state menu and delete on the right (only for an inquiry with an id). An unread inquiry has a
// thicker red outline.
class InquiryCardDelegate : public ActionCardDelegate {
    Q_OBJECT
public:
    enum Action { call = 0, whatsApp = 1, email = 2, changeStatus = 3, remove = 4 };
    static constexpr int gap = 10;

    using ActionCardDelegate::ActionCardDelegate;

    std::vector<Area> actionAreas(const QRect& rect, const QModelIndex& index) const override;
    QString actionToolTip(int action) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static int messageHeight(const QFont& base, const StoreInquiryRecord& inquiry, int textWidth);
};
