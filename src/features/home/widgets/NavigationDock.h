#pragma once
// The home shell's menu as one strip of chips (Home first, then every menu entry flat, in menu order) that
// scrolls sideways when they do not fit: the top dock under the app bar, the bottom dock at the foot, or,
// vertical, the compact side rail. Chips are named "dock-chip-<destination number>".

#include "core/sdui/SduiIconRegistry.h"

#include <QWidget>

#include <vector>

class QBoxLayout;
class QScrollArea;

class NavigationDock : public QWidget {
    Q_OBJECT
public:
    enum class Kind { top, bottom, rail };
    struct Destination {
        SduiIconRegistry::Icon icon;
        QString label;
    };

    NavigationDock(Kind kind, QWidget* parent = nullptr);

    // `selected` may name no destination: then none is shown selected.
    void setDestinations(const std::vector<Destination>& destinations, int selected);
    Kind kind() const { return kind_; }

Q_SIGNALS:
    void destinationChosen(int index);
    void helpRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind kind_;
    QScrollArea* scroll_ = nullptr;
    QBoxLayout* strip_ = nullptr;
};
