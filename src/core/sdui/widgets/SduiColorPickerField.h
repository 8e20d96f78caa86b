#pragma once
// The "color_picker" component: a heading, a wrapping row of preset swatches and a "Choose custom color"
// row that opens SduiColorDialog. Picking a swatch or applying the dialog writes the colour as "#" and six
// upper-case hexadecimal digits; the starting colour (the stored value, else "initial_value", else
// "#1d4ed8", normalised) is shown but not written back.
//
// Children: swatches "sduiColorSwatch", the custom row "sduiColorCustom", its colour text
// "sduiColorCurrent".

#include "core/json/Json.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class SduiColorSwatch;

class SduiColorPickerField : public QWidget {
    Q_OBJECT
public:
    static const QStringList defaultPresets;

    SduiColorPickerField(QWidget* parent, const json::Object& description);

    static QWidget* build(QWidget* context, const json::Object& description);

    const QString& current() const { return current_; }
    const std::vector<SduiColorSwatch*>& swatches() const { return swatches_; }
    QPushButton* customRow() const { return custom_; }

    void onColorSelected(const QString& text);
    QCoro::Task<void> openInteractivePicker();

private:
    void refresh();

    json::Object description_;
    QString heading_;
    QString current_;
    std::vector<SduiColorSwatch*> swatches_;
    QPushButton* custom_ = nullptr;
    QLabel* square_ = nullptr;
    QLabel* currentText_ = nullptr;
};
