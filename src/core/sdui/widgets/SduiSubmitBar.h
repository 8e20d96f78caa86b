#pragma once
// The bar at the foot of a page that submits its form: one full-width green button with a send icon and
// the label; while a submission runs the button is disabled and shows a small spinner instead.

#include <QWidget>

#include <functional>

class QPushButton;
class LoadingIndicator;

class SduiSubmitBar : public QWidget {
    Q_OBJECT
public:
    SduiSubmitBar(const QString& label, bool dark, std::function<void()> onPress, QWidget* parent = nullptr);

    void setSubmitting(bool submitting);
    QPushButton* button() const { return button_; }

private:
    QPushButton* button_ = nullptr;
    LoadingIndicator* spinner_ = nullptr;
    QString label_;
};
