#pragma once
// Stand-ins for the devices a screen asks the user through: an open-file dialog that answers with the paths
// a test queued (none: the user cancels), and a camera that hands over the photo a test set.

#include "core/services/OpenFileDialog.h"
#include "core/widgets/CameraCapture.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <deque>
#include <optional>

class ScriptedOpenFileDialog : public OpenFileDialog {
public:
    QCoro::Task<std::optional<QString>> choosePath(QString title, QStringList extensions) override
    {
        asked.append(extensions);
        titles << title;
        std::optional<QString> next;
        if (!answers.empty()) {
            next = answers.front();
            answers.pop_front();
        }
        co_return next;
    }
    std::deque<std::optional<QString>> answers;
    QList<QStringList> asked;
    QStringList titles;
};

class FakeCamera : public CameraCapture {
public:
    bool isAvailable() const override { return available; }
    QCoro::Task<std::optional<QImage>> capture(QWidget*) override
    {
        ++captures;
        co_return std::optional<QImage>(photo);
    }
    bool available = false;
    std::optional<QImage> photo;
    int captures = 0;
};
