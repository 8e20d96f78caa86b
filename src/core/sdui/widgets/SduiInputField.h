#pragma once
// The frame every labelled input of a server page shares: the translated label above, the control in the
// middle, the validation message below, and the link to the page: the input's key ("name"), its bound
// value, writing through the page context, and its check in the page form. Each input kind builds its
// control into body() and hands its rule to addFormCheck().
//
// Object names, for tests and accessibility tools: the frame "sduiInput_<name>", the label
// "sduiLabel_<name>", the message "sduiError_<name>".

#include "core/json/Json.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

class SduiInputField : public QWidget {
    Q_OBJECT
public:
    // The check of an input: its message, or none when the value passes.
    using Rule = std::function<std::optional<QString>()>;

    // `label`: the text shown above the control (already translated); empty shows none.
    SduiInputField(QWidget* parent, json::Object description, const QString& label);

    static QColor errorColor();
    static QColor warningColor();

    const json::Object& description() const { return description_; }
    QString name() const { return name_; }
    QVBoxLayout* body() const { return body_; }
    QLabel* labelWidget() const { return label_; }

    // The page's value under the input's key, else its "initial_value"; null without either.
    json::Value bound() const;
    // Writes through the page context; nothing without one.
    void write(const json::Value& value) const;

    // Shows a message under the control; a warning (a rule of the server's that cannot be read) is drawn in
    // amber and never stops a submission.
    void showMessage(const std::optional<QString>& message, bool warning = false);
    std::optional<QString> message() const { return message_; }
    bool hasError() const { return message().has_value() && !warning_; }

    // Registers `rule` with the page's form: every validation of the form shows its outcome here, and a
    // message other than `nonBlocking` fails the form.
    void addFormCheck(Rule rule, const QString& nonBlocking = {});
    // Runs the rule now and shows its outcome; true when nothing blocks.
    bool validateNow();

Q_SIGNALS:
    void messageChanged();

private:
    json::Object description_;
    QString name_;
    QLabel* label_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QLabel* error_ = nullptr;
    Rule rule_;
    QString nonBlocking_;
    bool warning_ = false;
    std::optional<QString> message_;
};
