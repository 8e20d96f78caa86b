#pragma once
// The "stepper" / "wizard" component: one step at a time under "Step n of N" and a segmented progress bar,
// with the step's title, subtitle and components, and Back / Next (Submit on the last step). Next first
// looks for required inputs of the step left empty in the page's form values and, when there are any, shows
// "Please complete: " and their labels on red instead of moving on. Submit dispatches "submit_action" and
// keeps both buttons disabled until it completes. A step's inputs are built afresh when the step changes;
// their values live in the page's form values, so a step shows them again when the user comes back.
//
// Children: "sduiStepCounterText", "sduiStepBack", "sduiStepNext", the step's components under
// "sduiStepBody".

#include "core/json/Json.h"

#include <QCoroTask>
#include <QWidget>

#include <vector>

class LoadingIndicator;
class QLabel;
class QPushButton;
class QVBoxLayout;

class SduiStepper : public QWidget {
    Q_OBJECT
public:
    static QColor missingColor() { return QColor(QRgb(0xFFD32F2F)); }
    static const QString completePrefix;

    SduiStepper(QWidget* parent, const json::Object& description);

    // The empty element for a wizard without steps, else the wizard.
    static QWidget* build(QWidget* context, const json::Object& description);
    static std::vector<json::Object> stepsOf(const json::Object& description);

    int currentIndex() const { return index_; }
    int stepCount() const { return int(steps_.size()); }
    bool isSubmitting() const { return submitting_; }
    // The labels of the current step's required inputs left empty.
    QStringList missingRequired() const;

    QCoro::Task<void> next();
    void back();

private:
    void showStep();
    void showBusy();

    json::Object description_;
    std::vector<json::Object> steps_;
    int index_ = 0;
    bool submitting_ = false;
    QLabel* counter_ = nullptr;
    QWidget* progress_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    LoadingIndicator* spinner_ = nullptr;
};
