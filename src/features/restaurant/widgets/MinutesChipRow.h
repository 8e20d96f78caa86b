#pragma once
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QButtonGroup;
class QLineEdit;
class QPushButton;

// Preset minutes as chips, and a small field for any other whole number of minutes above 0. A value that is
// no preset selects no chip and highlights the field.
class MinutesChipRow : public QWidget {
    Q_OBJECT
public:
    using Preset = std::pair<int, QString>;

    MinutesChipRow(const QString& label, std::vector<Preset> presets, int value, std::function<void(int)> onChange,
                   QWidget* parent = nullptr);

    // The caller's value changed: a preset clears the field.
    void setValue(int minutes);
    int value() const { return value_; }
    QLineEdit* customField() const { return custom_; }
    QPushButton* chip(int minutes) const;

private:
    bool isPreset(int minutes) const;
    void refresh();
    void onCustomText(const QString& text);

    std::vector<Preset> presets_;
    std::vector<QPushButton*> chips_;
    int value_;
    std::function<void(int)> onChange_;
    QLineEdit* custom_ = nullptr;
};
