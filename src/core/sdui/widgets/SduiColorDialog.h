#pragma once
// The colour picker's dialog: a preview of the composed colour with its "#RRGGBB" text, and hue,
// saturation and brightness sliders whose tracks follow the colour as it changes. Apply emits applied()
// with the composed colour's text; Cancel closes without one.

#include <QColor>
#include <QDialog>

class QLabel;
class QPushButton;
class SduiHsvSlider;

class SduiColorDialog : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString hue = QStringLiteral("Hue");
        QString saturation = QStringLiteral("Saturation");
        QString brightness = QStringLiteral("Brightness");
        QString cancel = QStringLiteral("Cancel");
        QString apply = QStringLiteral("Apply color");
    };

    SduiColorDialog(const QColor& start, const Texts& texts, QWidget* parent = nullptr);

    QColor composed() const;
    QString composedText() const;
    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double brightness() const { return value_; }
    SduiHsvSlider* hueSlider() const { return hueSlider_; }
    SduiHsvSlider* saturationSlider() const { return saturationSlider_; }
    SduiHsvSlider* brightnessSlider() const { return brightnessSlider_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }

Q_SIGNALS:
    void applied(const QString& colourText);

private:
    void refresh();

    double hue_ = 0;
    double saturation_ = 0;
    double value_ = 0;
    QLabel* preview_ = nullptr;
    QLabel* previewText_ = nullptr;
    SduiHsvSlider* hueSlider_ = nullptr;
    SduiHsvSlider* saturationSlider_ = nullptr;
    SduiHsvSlider* brightnessSlider_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
};
