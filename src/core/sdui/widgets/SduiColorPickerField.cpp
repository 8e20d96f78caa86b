/*
 * Builds one colour input from a JSON description and keeps its state, current_, in normalised
 * form. The constructor reads the stored value, lays out the heading, swatches and custom row, and
 * has refresh() show the state in them. A swatch click and an applied dialog both end in
 * onColorSelected(), which changes current_, refreshes and then writes the value through
 * DynamicSchemaParser. The dialog path is a coroutine that can outlive the field, so it comes back
 * to it only through a guarded pointer.
 */
#include "core/sdui/widgets/SduiColorPickerField.h"

#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/SduiInputRules.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiColorDialog.h"
#include "core/sdui/widgets/SduiColorSwatch.h"
#include "core/sdui/widgets/SduiFlowLayout.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr char16_t kDropperGlyph = 0xe3b8;
}

// Used when the description has no "presets" array; an array there replaces the whole list, even
// if it is empty.
const QStringList SduiColorPickerField::defaultPresets{
    QStringLiteral("#1d4ed8"), QStringLiteral("#10b981"), QStringLiteral("#f59e0b"), QStringLiteral("#ef4444"),
    QStringLiteral("#6366f1"), QStringLiteral("#8b5cf6"), QStringLiteral("#0284c7")};

QWidget* SduiColorPickerField::build(QWidget* context, const json::Object& description)
{
    return new SduiColorPickerField(context, description);
}

// refresh() runs last because it needs current_, the swatches, square_ and currentText_ to be set
// up already.
SduiColorPickerField::SduiColorPickerField(QWidget* parent, const json::Object& description)
    : QWidget(parent), description_(description)
{
    setObjectName(QStringLiteral("sduiColorPicker"));
    setProperty("sduiType", QStringLiteral("color_picker"));
    const AppTheme theme = currentTheme();
    heading_ = DynamicSchemaParser::tr(SduiAction::textOr(description, "label", QStringLiteral("Color")));
    // Only a null value takes the default; any other, whatever its JSON type, is turned into text
    // and normalised.
    const json::Value stored = DynamicSchemaParser::boundValue(this, description);
    current_ = SduiInputRules::normalizeHex(stored.is_null() ? QStringLiteral("#1d4ed8") : json::textForm(stored));

    QStringList presets = defaultPresets;
    if (const json::Array* list = json::asArray(json::find(description, "presets"))) {
        presets.clear();
        for (const json::Value& entry : *list)
            presets << json::textForm(entry);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(10);
    auto* heading = new PlainLabel(heading_, this);
    heading->setObjectName(QStringLiteral("sduiColorHeading"));
    heading->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600; background: transparent;").arg(theme.strongText().name()));
    column->addWidget(heading);

    // An empty "presets" array leaves the row out; swatches_ then stays empty and refresh() has
    // nothing to mark.
    if (!presets.isEmpty()) {
        auto* row = new QWidget(this);
        auto* flow = new SduiFlowLayout(row);
        flow->setGaps(10, 10);
        for (const QString& text : std::as_const(presets)) {
            auto* swatch = new SduiColorSwatch(text, SduiIconRegistry::parseColor(text), row);
            // The text is captured by value because presets is a local list, gone by the time of a
            // click.
            connect(swatch, &SduiColorSwatch::clicked, this, [this, text] { onColorSelected(text); });
            flow->addWidget(swatch);
            swatches_.push_back(swatch);
        }
        column->addWidget(row);
    }

    const QString customText = DynamicSchemaParser::tr(SduiAction::textOr(description, "custom_label", QStringLiteral("Choose custom color")));
    custom_ = new QPushButton(this);
    custom_->setObjectName(QStringLiteral("sduiColorCustom"));
    custom_->setAccessibleName(customText);
    custom_->setCursor(Qt::PointingHandCursor);
    // A push button takes its size hint from its own text and icon, not from a layout inside it,
    // and this one has neither. The minimum makes the room: the 34-pixel square with margins of 8
    // above and below needs 50.
    custom_->setMinimumHeight(56);
    custom_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-radius: 12px; padding: 0px; }"
                                          "QPushButton:hover { border-color: %3; }")
                               .arg(theme.inputFill().name(), theme.border().name(), theme.colorScheme().primary.name()));
    auto* inside = new QHBoxLayout(custom_);
    inside->setContentsMargins(12, 8, 12, 8);
    inside->setSpacing(12);
    square_ = new PlainLabel(custom_);
    square_->setFixedSize(34, 34);
    inside->addWidget(square_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* label = new PlainLabel(customText, custom_);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; background: transparent; border: none;").arg(theme.strongText().name()));
    texts->addWidget(label);
    currentText_ = new PlainLabel(custom_);
    currentText_->setObjectName(QStringLiteral("sduiColorCurrent"));
    currentText_->setStyleSheet(QStringLiteral("color: %1; font-family: monospace; font-size: 12px; background: transparent; border: none;")
                                    .arg(theme.secondaryText().name()));
    texts->addWidget(currentText_);
    inside->addLayout(texts, 1);
    QLabel* dropper = new PlainLabel(custom_);
    dropper->setPixmap(MaterialIcon::pixmap(kDropperGlyph, theme.secondaryText(), 22));
    dropper->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    inside->addWidget(dropper);
    // Mouse events pass through the labels lying on the button, so a press anywhere on the row
    // lands on the button itself.
    for (QLabel* child : {square_, label, currentText_, dropper})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(custom_, &QPushButton::clicked, this, [this] { startDetached(openInteractivePicker(), "SduiColorPickerField.open"); });
    column->addWidget(custom_);
    refresh();
}

void SduiColorPickerField::refresh()
{
    // Swatches keep the spelling of their preset while current_ is normalised, so the match
    // ignores case: "#1d4ed8" is marked when current_ is "#1D4ED8". Presets that repeat a colour
    // are marked together.
    for (SduiColorSwatch* swatch : swatches_)
        swatch->setChosen(swatch->colourText().compare(current_, Qt::CaseInsensitive) == 0);
    square_->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 8px; border: 1px solid rgba(0, 0, 0, 0.12);").arg(current_));
    currentText_->setText(current_);
}

void SduiColorPickerField::onColorSelected(const QString& text)
{
    current_ = SduiInputRules::normalizeHex(text);
    refresh();
    // Written after refresh(), so the field already shows the new colour when the value goes out.
    DynamicSchemaParser::writeValue(this, description_, json::str(current_));
}

QCoro::Task<void> SduiColorPickerField::openInteractivePicker()
{
    // The dialog belongs to the window, not to this field, so the field can be destroyed while the
    // dialog is open. After the co_await, members may be reached only through self.
    QPointer<SduiColorPickerField> self(this);
    SduiColorDialog::Texts texts;
    texts.title = heading_;
    const auto text = [this](const char* key, const QString& fallback) {
        return DynamicSchemaParser::tr(SduiAction::textOr(description_, key, fallback));
    };
    texts.hue = text("hue_label", texts.hue);
    texts.saturation = text("saturation_label", texts.saturation);
    texts.brightness = text("brightness_label", texts.brightness);
    texts.cancel = text("cancel_label", texts.cancel);
    texts.apply = text("apply_label", texts.apply);
    auto* dialog = new SduiColorDialog(SduiIconRegistry::parseColor(current_), texts, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The coroutine frame owns the host, which therefore lives until its result has been read. As
    // the context of the connection below, it also ends that connection when it goes.
    auto host = std::make_unique<AdaptiveSheetHost>(dialog);
    connect(dialog, &SduiColorDialog::applied, host.get(), [h = host.get()](const QString& colour) { h->finish(colour); });
    dialog->open();
    // Awaiting the signal catches only a later emission; if the host has closed already, waiting
    // would never resume.
    if (!host->isClosed())
        co_await qCoro(host.get(), &AdaptiveSheetHost::closed);
    const QVariant answer = host->result();
    // Without a valid answer, or with the field gone, the stored value stays as it was.
    if (self && answer.isValid())
        self->onColorSelected(answer.toString());
}
