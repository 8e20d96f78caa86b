#pragma once
#include "core/services/widgets/FilePicker.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class ProgressButton;
class QLabel;
class QPushButton;

// Sends a .csv or .txt file of products to the server unchanged and reports how many it imported. Closes
// with true when at least one product came in, false when none did.
class BulkImportScreen : public QWidget {
    Q_OBJECT
public:
    static const QString columnsText;
    static const QString helpText;

    explicit BulkImportScreen(QWidget* parent = nullptr);

    const std::optional<PickedFile>& pickedFile() const { return file_; }
    bool isBusy() const { return busy_; }

    QCoro::Task<void> pickFile();
    QCoro::Task<void> importFile();

private:
    void refresh();

    std::optional<PickedFile> file_;
    bool busy_ = false;
    std::optional<QString> error_;
    QPushButton* choose_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    ProgressButton* import_ = nullptr;
};
