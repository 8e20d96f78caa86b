#pragma once
// One destination of the docks and the compact rail: its icon over a short label, in the primary colour
// when selected. Emits clicked().

#include "core/sdui/SduiIconRegistry.h"

#include <QWidget>

class DockChip : public QWidget {
    Q_OBJECT
public:
    DockChip(const SduiIconRegistry::Icon& icon, const QString& label, bool selected, int maxWidth,
             QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    QString label() const { return label_; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SduiIconRegistry::Icon icon_;
    QString label_;
    bool selected_;
    int maxWidth_;
};
