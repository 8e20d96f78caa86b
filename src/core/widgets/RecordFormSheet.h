#pragma once
#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class ProgressButton;
class QLabel;
class QVBoxLayout;

// The frame of the small record forms opened as adaptive sheets (category, supplier, tax rule): a heading,
// the form's inputs, the last save's error in red above a full-width button (kept in view below the
// scrolling inputs, and pressed by Enter), and the save itself: the button turns busy, and the sheet closes
// with true on success or shows the failure's message and stays.
class RecordFormSheet : public QWidget {
    Q_OBJECT
public:
    bool isSaving() const { return saving_; }
    std::optional<QString> errorText() const { return error_; }
    ProgressButton* saveButton() const { return button_; }

protected:
    RecordFormSheet(const QString& heading, const QString& buttonText, const QString& objectName,
                    QWidget* parent = nullptr);

    // Where the inputs go, in order.
    QVBoxLayout* inputs() const { return inputs_; }
    // Runs `save` unless one runs already; closes the sheet with true when it completes.
    QCoro::Task<void> runSave(std::function<QCoro::Task<void>()> save);

private:
    void refresh();

    QVBoxLayout* inputs_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    ProgressButton* button_ = nullptr;
    bool saving_ = false;
    std::optional<QString> error_;
};
