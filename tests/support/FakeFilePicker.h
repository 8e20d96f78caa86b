#pragma once
// Answers the open-file dialog by itself with the file a test set (or a cancel), and installs itself as
// the picker of the run for its lifetime.

#include "core/services/widgets/FilePicker.h"

class FakeFilePicker : public FilePicker {
public:
    FakeFilePicker() { FilePicker::setCurrent(this); }
    ~FakeFilePicker() override { FilePicker::setCurrent(nullptr); }

    QCoro::Task<std::optional<PickedFile>> pickFile(QString title, QStringList extensions) override
    {
        lastTitle = title;
        lastExtensions = extensions;
        ++calls;
        co_return next;
    }

    std::optional<PickedFile> next; // none: the user cancels
    QString lastTitle;
    QStringList lastExtensions;
    int calls = 0;
};
