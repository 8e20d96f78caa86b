#pragma once
#include <QWidget>

// Where an order stands in the workshop's flow: five steps from intake to settlement, those up to the current
// one filled (earlier ones with a check mark, the current one in bold), or one red "Cancelled" box.
class ServiceOrderTimeline : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderTimeline(const QString& status, QWidget* parent = nullptr);

    // The place of the status among the five steps, -1 when it is none of them.
    int currentStep() const { return step_; }
    bool isCancelled() const { return cancelled_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int step_ = -1;
    bool cancelled_ = false;
};
