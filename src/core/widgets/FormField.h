#pragma once
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// One labelled input of a form: the label above, the input (one line, or several for `lines` above 1),
// and below it the field's message after a check that failed. Checks are the form's; the field only shows
// their outcome.
class FormField : public QWidget {
    Q_OBJECT
public:
    FormField(const QString& label, const QString& objectName, QWidget* parent = nullptr, int lines = 1);

    // The one-line input (null for a multi-line field) and the multi-line one (null otherwise).
    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* textEdit() const { return multi_; }

    QString text() const;
    // The text as a number ("." decimals, blanks around allowed); none when it is not a finite number.
    std::optional<double> number() const;
    void setText(const QString& text);
    void setPlaceholder(const QString& hint);
    // A short text at the end inside the input ("%", "kg").
    void setSuffix(const QString& suffix);
    void setError(const std::optional<QString>& message);
    std::optional<QString> error() const;
    QString label() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keeps the typed text clear of the suffix, on the side the page's direction puts it.
    void placeSuffix();

    QLabel* label_ = nullptr;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    QLabel* suffix_ = nullptr;
    QHBoxLayout* suffixRow_ = nullptr;
    QLabel* error_ = nullptr;
};
