/*
 * Lets the user compose a colour from hue, saturation and brightness sliders and hands it over as
 * hex text. The three numbers hue_ (0 to 360), saturation_ and value_ (0 to 1) are the dialog's
 * state. Each slider writes its own number and calls refresh(), which repaints the preview and all
 * three tracks. Pressing apply emits the composed text and then accepts the dialog; cancel rejects
 * it without emitting.
 */
#include "core/sdui/widgets/SduiColorDialog.h"

#include "core/sdui/widgets/SduiHsvSlider.h"
#include "core/utils/ColorHex.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

SduiColorDialog::SduiColorDialog(const QColor& start, const Texts& texts, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sduiColorDialog"));
    setWindowTitle(texts.title);
    setModal(true);
    const QColor hsv = start.toHsv();
    // Qt reports a hue of -1 for greys, black and white, which have none; the lower bound turns
    // that into 0, so such a start colour sits at red.
    hue_ = std::max(0.0, double(hsv.hsvHueF())) * 360.0;
    // The parts are kept as separate numbers and not as a QColor, so pulling saturation or
    // brightness down to 0 does not lose the chosen hue.
    saturation_ = hsv.hsvSaturationF();
    value_ = hsv.valueF();
    const AppTheme theme = currentTheme();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto* title = new PlainLabel(texts.title, this);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 600; background: transparent;").arg(theme.strongText().name()));
    column->addWidget(title);

    preview_ = new PlainLabel(this);
    preview_->setObjectName(QStringLiteral("sduiColorPreview"));
    preview_->setFixedSize(360, 88);
    auto* centre = new QHBoxLayout(preview_);
    previewText_ = new PlainLabel(preview_);
    previewText_->setObjectName(QStringLiteral("sduiColorPreviewText"));
    centre->addWidget(previewText_, 0, Qt::AlignCenter);
    column->addWidget(preview_);

    hueSlider_ = new SduiHsvSlider(texts.hue, hue_, 360, {}, this);
    hueSlider_->setObjectName(QStringLiteral("sduiHueSlider"));
    saturationSlider_ = new SduiHsvSlider(texts.saturation, saturation_, 1, {}, this);
    saturationSlider_->setObjectName(QStringLiteral("sduiSaturationSlider"));
    brightnessSlider_ = new SduiHsvSlider(texts.brightness, value_, 1, {}, this);
    brightnessSlider_->setObjectName(QStringLiteral("sduiBrightnessSlider"));
    connect(hueSlider_, &SduiHsvSlider::valueChanged, this, [this](double v) { hue_ = v; refresh(); });
    connect(saturationSlider_, &SduiHsvSlider::valueChanged, this, [this](double v) { saturation_ = v; refresh(); });
    connect(brightnessSlider_, &SduiHsvSlider::valueChanged, this, [this](double v) { value_ = v; refresh(); });
    for (SduiHsvSlider* slider : {hueSlider_, saturationSlider_, brightnessSlider_}) {
        slider->setFixedWidth(360);
        column->addWidget(slider);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(texts.cancel, this);
    cancel_->setObjectName(QStringLiteral("sduiColorCancel"));
    cancel_->setProperty("variant", QStringLiteral("text"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    apply_ = new QPushButton(texts.apply, this);
    apply_->setObjectName(QStringLiteral("sduiColorApply"));
    apply_->setDefault(true);
    connect(apply_, &QPushButton::clicked, this, [this] {
        // Emitted before accept(), so directly connected receivers get the text before the dialog
        // finishes.
        Q_EMIT applied(composedText());
        accept();
    });
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    column->addLayout(buttons);
    refresh();
}

// Maps the state to the 0 to 1 parts Qt expects: a hue of 180 becomes 0.5, and 360 becomes 0.
QColor SduiColorDialog::composed() const
{
    // 360° is red again.
    const double hue = std::clamp(hue_, 0.0, 360.0);
    return QColor::fromHsvF(float(hue >= 360.0 ? 0.0 : hue / 360.0), float(std::clamp(saturation_, 0.0, 1.0)),
                            float(std::clamp(value_, 0.0, 1.0)));
}

// Serves both the preview label and the applied signal, so the text shown is the text delivered.
QString SduiColorDialog::composedText() const
{
    return toHexColor(composed());
}

// Has to run after every change of the three numbers, and only once the preview and sliders exist,
// which is why the constructor calls it last.
void SduiColorDialog::refresh()
{
    const AppTheme theme = currentTheme();
    const QColor colour = composed();
    // Chooses the label's contrast by luminance: black (0) gets white text on a dark veil, white
    // (1) gets dark text on a light one.
    const bool dark = AppTheme::relativeLuminance(colour) < 0.4;
    preview_->setStyleSheet(QStringLiteral("#sduiColorPreview { background-color: %1; border: 1px solid %2; border-radius: 14px; }")
                                .arg(colour.name(), theme.colorScheme().outline.name()));
    previewText_->setText(composedText());
    previewText_->setStyleSheet(QStringLiteral("font-family: monospace; font-weight: 700; font-size: 15px; padding: 4px 10px; border-radius: 8px;"
                                               " color: %1; background-color: %2;")
                                    .arg(dark ? QStringLiteral("white") : QStringLiteral("#0F172A"),
                                         dark ? QStringLiteral("rgba(0, 0, 0, 0.35)") : QStringLiteral("rgba(255, 255, 255, 0.6)")));
    std::vector<QColor> hues;
    // Seven stops, 60 degrees apart, with the last one red again so that the track closes the
    // colour circle.
    for (int h = 0; h <= 360; h += 60)
        hues.push_back(QColor::fromHsvF(h == 360 ? 0.0f : float(h) / 360.0f, 1.0f, 1.0f));
    hueSlider_->setTrack(hues);
    // Stops just short of the full turn, so the fraction stays below 1 and a hue of 360 still
    // gives red tracks.
    const float hueNow = float(std::clamp(hue_, 0.0, 359.999) / 360.0);
    // These two tracks depend on the other sliders: saturation runs from grey to full colour at
    // the current brightness, and brightness from black to the current hue and saturation at full
    // value.
    saturationSlider_->setTrack({QColor::fromHsvF(hueNow, 0.0f, float(value_)), QColor::fromHsvF(hueNow, 1.0f, float(value_))});
    brightnessSlider_->setTrack({Qt::black, QColor::fromHsvF(hueNow, float(saturation_), 1.0f)});
}
