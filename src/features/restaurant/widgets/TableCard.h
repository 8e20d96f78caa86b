#pragma once
#include "core/models/DiningTableModel.h"

#include <QFrame>
#include <QTimer>

#include <functional>

class QToolButton;

// One table on the floor plan, tinted with its status colour: its number, its seats and a status chip. A tap
// opens the table; a long press or the small actions button opens its actions.
class TableCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int width = 110;

    TableCard(const DiningTableModel& table, std::function<void()> onOpen, std::function<void()> onActions,
              QWidget* parent = nullptr);

    QToolButton* actionsButton() const { return actions_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onOpen_;
    std::function<void()> onActions_;
    QToolButton* actions_ = nullptr;
    QTimer longPress_;
    bool longPressed_ = false;
};
