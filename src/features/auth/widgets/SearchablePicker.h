#pragma once
#include "features/auth/PickerOption.h"
#include "features/auth/widgets/PickerSheet.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

// A form field holding one option's value, drawn as a tappable input (object name "picker_" + label)
// with the option's label, the field's error under it and an expand sign. A tap opens the choice sheet;
// a choice becomes the value and is reported by `changed`; a dismissed sheet changes nothing.
class SearchablePicker : public QWidget {
    Q_OBJECT
public:
    // Gives the error text for a value, none when it is valid.
    using Validator = std::function<std::optional<QString>(const QString& value)>;

    SearchablePicker(char16_t icon, const QString& label, std::vector<PickerOption> options,
                     const QString& initialValue, Validator validator = {}, QWidget* parent = nullptr);

    const QString& value() const { return value_; }
    // What the field shows: the label of the first option holding the value, else the value itself.
    QString shownText() const;
    // Runs the validator and shows its message under the field; true when valid.
    bool validate();
    std::optional<QString> errorText() const { return error_; }
    // The sheet open now, if any.
    PickerSheet* sheet() const { return sheet_; }

public Q_SLOTS:
    void openSheet();

Q_SIGNALS:
    void changed(const QString& value);

private:
    void choose(const QString& value);
    void refresh();

    QString label_;
    std::vector<PickerOption> options_;
    QString value_;
    Validator validator_;
    std::optional<QString> error_;
    char16_t icon_;
    QPushButton* field_ = nullptr;
    QLabel* text_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QPointer<PickerSheet> sheet_;
};
