#pragma once
// The look of every text field of the pages before sign-in: a light grey hint, a light grey icon at the
// start, an optional action at the end, a light grey fill, and a 14 px rounded outline that is light grey at
// rest, orange while focused and red while the field shows a validation message (thicker when focused).

#include <QString>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;

// Applies the look to `field`. `suffix` (may be null) is added at the end of the field; the field takes it.
void authInputDecoration(QLineEdit* field, const QString& hint, char16_t icon, QAction* suffix = nullptr);

// The validation message of a field: the red outline and the text in `message` under it, or neither.
void showAuthFieldError(QLineEdit* field, QLabel* message, const std::optional<QString>& text);

// A red caption for a field's validation message, hidden until a message is shown.
QLabel* authFieldErrorLabel(const QString& objectName);
