#pragma once
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QColor;
class QLabel;
class QLineEdit;

// A labelled text input of a form: the label above, the input, and under it a helper line that the rule's
// message replaces after a check that failed. Rules run when the form is checked (a button press), never
// while typing. Object names: the input carries `objectName`, the message line `objectName` + "Error".
class FormTextField : public QWidget {
    Q_OBJECT
public:
    // The message for a text, none when it passes.
    using Rule = std::function<std::optional<QString>(const QString& text)>;

    FormTextField(const QString& objectName, const QString& label, Rule rule = {}, QWidget* parent = nullptr);

    // The label above an input of a form, also for one that is no text field (a list, a rate).
    static QLabel* caption(const QString& text, QWidget* parent);

    QLineEdit* input() const { return input_; }
    QString text() const;
    void setText(const QString& text);
    void setHint(const QString& hint);
    void setHelper(const QString& helper);
    // A material icon inside the input, before the text.
    void setLeadingIcon(char16_t icon);
    // A fixed text after the input, on its line (a domain after a prefix).
    void setSuffix(const QString& suffix);
    // A " *" in `colour` after the label, for a field the form cannot do without.
    void setRequiredMark(const QColor& colour);
    // Runs the rule and shows its message (or the helper again); true when the text passes.
    bool validate();
    std::optional<QString> errorText() const { return error_; }
    void setErrorText(std::optional<QString> error);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showLine();
    void restyle();

    QLabel* caption_ = nullptr;
    QLineEdit* input_ = nullptr;
    QLabel* suffix_ = nullptr;
    QLabel* line_ = nullptr;
    Rule rule_;
    QString helper_;
    std::optional<QString> error_;
    char16_t icon_ = 0;
    QAction* leading_ = nullptr;
    bool restylePending_ = false;
};
