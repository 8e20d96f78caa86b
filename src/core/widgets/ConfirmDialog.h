#pragma once
#include <QCoroTask>
#include <QWidget>

// A question before an action that cannot be taken back: a title, a line of text, "Cancel" and the
// action's own button, shown through showAdaptiveSheet. Buttons: "confirmDialogCancel" and
// "confirmDialogConfirm".
class ConfirmDialog : public QWidget {
    Q_OBJECT
public:
    ConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel, bool destructive,
                  QWidget* parent = nullptr);

    // True only when the action's button was pressed; "Cancel" and any dismissal give false.
    static QCoro::Task<bool> ask(QWidget* context, QString title, QString text, QString confirmLabel,
                                 bool destructive = true);
};
