#pragma once
#include <QString>

#include <stdexcept>

// A file the user chose could not be written.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const QString& path, const QString& reason);

    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};
