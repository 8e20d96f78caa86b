#pragma once
#include <QFrame>
#include <QPointer>

class PosProvider;
class QPushButton;

// "Due date & push reminder": shown while part of the total stays due, with the due day and the reminder
// in force; each button opens its picker.
class DueDateBox : public QFrame {
    Q_OBJECT
public:
    explicit DueDateBox(PosProvider& pos, QWidget* parent = nullptr);

    QPushButton* dueButton() const { return due_; }
    QPushButton* alertButton() const { return alert_; }

private:
    void refresh();
    void pickDueDate();
    void pickReminder();

    QPointer<PosProvider> pos_;
    QPushButton* due_ = nullptr;
    QPushButton* alert_ = nullptr;
};
