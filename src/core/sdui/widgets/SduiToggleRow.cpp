/*
 * Builds the tick box and the switch as one widget that differs by kind in layout, locking and
 * validation. Both controls are held in control_ as a QAbstractButton, so the opening state, the
 * writing of changes and isOn() are shared code. A toggle is written to the form first; a checkbox
 * then validates again if it is showing a message. Only the checkbox registers a form check and
 * swaps its subtitle for the message.
 */
#include "core/sdui/widgets/SduiToggleRow.h"

#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiInputRules.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiCheckBox.h"
#include "core/sdui/widgets/SduiSwitch.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QWidget* SduiToggleRow::buildCheckbox(QWidget* context, const json::Object& description)
{
    return new SduiToggleRow(context, description, Kind::checkbox);
}

QWidget* SduiToggleRow::buildToggleSwitch(QWidget* context, const json::Object& description)
{
    return new SduiToggleRow(context, description, Kind::toggleSwitch);
}

// The base class gets an empty label, because the row places its own beside the control.
SduiToggleRow::SduiToggleRow(QWidget* parent, const json::Object& description, Kind kind)
    : SduiInputField(parent, description, QString()), kind_(kind)
{
    setProperty("sduiType", kind == Kind::checkbox ? QStringLiteral("checkbox") : QStringLiteral("toggle_switch"));
    const AppTheme theme = currentTheme();
    const QString label = DynamicSchemaParser::tr(SduiAction::textOr(description, "label"));
    const json::Value stored = bound();
    // Only a JSON true turns the control on; the text "true" or the number 1 leaves it off.
    const bool on = stored.is_bool() && stored.get_bool();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* title = new PlainLabel(label, this);
    title->setObjectName(QStringLiteral("sduiToggleLabel_") + name());
    title->setWordWrap(true);
    QFont font = title->font();
    font.setPixelSize(14);
    if (kind == Kind::toggleSwitch)
        font.setWeight(QFont::Medium);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.strongText().name()));
    texts->addWidget(title);
    // The key's presence decides: an empty "subtitle" still creates the label.
    if (json::find(description, "subtitle")) {
        subtitle_ = new PlainLabel(DynamicSchemaParser::tr(SduiAction::textOr(description, "subtitle")), this);
        subtitle_->setObjectName(QStringLiteral("sduiToggleSubtitle_") + name());
        subtitle_->setWordWrap(true);
        QFont small = subtitle_->font();
        small.setPixelSize(12);
        subtitle_->setFont(small);
        subtitle_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.secondaryText().name()));
        texts->addWidget(subtitle_);
    }

    if (kind == Kind::checkbox) {
        auto* box = new SduiCheckBox(this);
        box->setAccessibleName(label);
        control_ = box;
        box->setEnabled(!SduiAction::flag(description, "disabled"));
        row->addWidget(box, 0, Qt::AlignTop);
        row->addLayout(texts, 1);
        title->setBuddy(box);
    } else {
        auto* toggle = new SduiSwitch(this);
        toggle->setAccessibleName(label);
        control_ = toggle;
        toggle->setEnabled(!SduiAction::flag(description, "disabled") && !SduiAction::flag(description, "read_only"));
        row->addLayout(texts, 1);
        row->addWidget(toggle, 0, Qt::AlignVCenter);
    }
    control_->setObjectName(QStringLiteral("sduiField_") + name());
    // Set before toggled is connected, so showing the opening state does not write it to the form.
    control_->setChecked(on);
    connect(control_, &QAbstractButton::toggled, this, [this](bool checked) {
        write(json::Value(checked));
        // Validates only to update a message already showing. Ticking a required box after a
        // failed validation clears its message, while unticking one that shows none brings up
        // nothing until the form is validated.
        if (kind_ == Kind::checkbox && hasError())
            validateNow();
    });
    body()->addLayout(row);

    if (kind == Kind::checkbox) {
        // While a message shows, it takes the subtitle's place.
        connect(this, &SduiInputField::messageChanged, this, [this] {
            // subtitle_ stays null when the description has no "subtitle".
            if (subtitle_)
                subtitle_->setVisible(!message());
        });
        // No value means the check passed; an optional checkbox passes in either state.
        addFormCheck([this]() -> std::optional<QString> {
            if (SduiInputRules::isRequired(this->description()) && !isOn())
                return SduiInputRules::requiredMessage(this->description());
            return std::nullopt;
        });
    }
}

bool SduiToggleRow::isOn() const
{
    return control_->isChecked();
}
