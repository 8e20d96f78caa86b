#pragma once
// The part every server-described layout shares: it owns its items in the order they were added, and
// places them through one pass that either measures (height for a width) or applies the geometry, so the
// height a parent asks for is always the height the layout then takes.

#include <QLayout>
#include <QList>

class SduiMeasuredLayout : public QLayout {
public:
    explicit SduiMeasuredLayout(QWidget* parent = nullptr);
    ~SduiMeasuredLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

protected:
    // Places the items inside `rect` (only when `apply`) and returns the height they need.
    virtual int layoutAt(const QRect& rect, bool apply) const = 0;

    QList<QLayoutItem*> items_;
};
