#pragma once
// A page schema the client cannot use: not an object, a version it does not support, components that are
// not a list. Its text form, as the page shows it, is "FormatException: " and the message.

#include <QString>

#include <stdexcept>

class SduiFormatError : public std::runtime_error {
public:
    explicit SduiFormatError(const QString& message)
        : std::runtime_error(("FormatException: " + message).toStdString()), message_(message)
    {
    }

    const QString& message() const { return message_; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    QString message_;
};
