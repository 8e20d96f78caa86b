#pragma once
#include "core/sdui/SduiIconRegistry.h"

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;

// One store type of the registration: icon, bold title and small grey text. The selected card is tinted
// with the primary colour and framed by it; the change fades over 150 ms. A click reports `clicked`.
class StoreTypeCard : public QWidget {
    Q_OBJECT
public:
    StoreTypeCard(SduiIconRegistry::Icon icon, const QString& title, const QString& subtitle,
                  QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setPrimary(const QColor& primary);

    QString title() const;
    QString subtitle() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restyle();
    double selection() const;

    SduiIconRegistry::Icon icon_;
    QLabel* iconLabel_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QColor primary_ = QColor(0x7C, 0xC5, 0x18);
    bool selected_ = false;
    QVariantAnimation fade_;
};
