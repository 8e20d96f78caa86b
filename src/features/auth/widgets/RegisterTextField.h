#pragma once
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

// A text input of the registration wizard with its rule: the input (decorated like every input before
// sign-in, with a hint and a leading icon) and, under it, the rule's message after a check that failed.
// Rules run only when the form is checked, never while typing.
class RegisterTextField : public QWidget {
    Q_OBJECT
public:
    // Gives the message for a text, none when it passes.
    using Rule = std::function<std::optional<QString>(const QString& text)>;

    RegisterTextField(const QString& objectName, const QString& hint, char16_t icon, Rule rule = {},
                      QWidget* parent = nullptr);

    QLineEdit* input() const { return input_; }
    QString text() const;
    // Runs the rule and shows its message; true when the text passes.
    bool validate();
    std::optional<QString> errorText() const { return error_; }
    // Puts a widget at the end inside the field (a suffix text, an eye button).
    void setTrailing(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();

    QLineEdit* input_ = nullptr;
    QWidget* box_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    Rule rule_;
    std::optional<QString> error_;
};
