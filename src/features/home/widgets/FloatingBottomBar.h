#pragma once
// The redesigned home's floating bottom bar: a rounded bar of items with a raised round centre button
// between its two halves. Items are named "bottom-bar-item-<position>", the centre "bottom-bar-center".

#include "core/sdui/SduiIconRegistry.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

class FloatingBottomBar : public QWidget {
    Q_OBJECT
public:
    struct Item {
        SduiIconRegistry::Icon icon;
        QString label;
        bool selected = false;
        std::function<void()> onTap;
    };

    FloatingBottomBar(const std::vector<Item>& left, const std::vector<Item>& right,
                      const SduiIconRegistry::Icon& centreIcon, std::function<void()> onCentre, const QColor& primary,
                      QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* itemWidget(const Item& item, int position);

    QColor primary_;
    bool dark_ = false;
};
