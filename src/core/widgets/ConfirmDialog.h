#pragma once
#include <QColor>
#include <QCoroTask>
#include <QWidget>

#include <optional>

// A question before an action that cannot be taken back: a title, a line of text, "Cancel" and the
// action's own button, shown through showAdaptiveSheet. Buttons: "confirmDialogCancel" and
// "confirmDialogConfirm".
class ConfirmDialog : public QWidget {
    Q_OBJECT
public:
    // `filled`: the action's button is a filled one of that colour, its caption in whichever of black and
    // white reads on it.
    ConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel, bool destructive,
                  QWidget* parent = nullptr, std::optional<QColor> filled = std::nullopt,
                  const QString& cancelLabel = QStringLiteral("Cancel"));

    // True only when the action's button was pressed; "Cancel" and any dismissal give false.
    // `cancelLabel`: the caption of the button that declines ("Cancel" when none).
    static QCoro::Task<bool> ask(QWidget* context, QString title, QString text, QString confirmLabel,
                                 bool destructive = true, std::optional<QColor> filled = std::nullopt,
                                 std::optional<QString> cancelLabel = std::nullopt);
};
