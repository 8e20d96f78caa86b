#pragma once
#include "core/widgets/ActionCardDelegate.h"

#include <QPointer>

class StorefrontProvider;

// One line of the cart drawer: an icon, the name, the unit price times the quantity, the stepper and the
// delete button.
class StorefrontCartLineDelegate : public ActionCardDelegate {
    Q_OBJECT
public:
    enum Action { minus, plus, remove };
    static constexpr int rowHeight = 64;

    StorefrontCartLineDelegate(const StorefrontProvider* provider, QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::vector<Area> actionAreas(const QRect& rect, const QModelIndex& index) const override;
    QString actionToolTip(int action) const override;

private:
    QPointer<const StorefrontProvider> provider_;
};
