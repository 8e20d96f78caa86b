/*
 * Offers preset choices plus a last entry that switches to free text, and writes the result into
 * the form. The constructor builds both inputs, and settle() later picks the starting state from
 * the stored value. After that, user choices and typing go through the two signal handlers, which
 * write the value and validate it with rule(). The flag custom_ decides which of the two inputs
 * counts, and combo indices match presets_ with the custom entry one past its end.
 */
#include "core/sdui/widgets/SduiCreatableSelect.h"

#include "core/sdui/SduiAction.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QLabel>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kCustomMarker = QStringLiteral("__custom__");
}

QWidget* SduiCreatableSelect::build(QWidget* context, const json::Object& description)
{
    return new SduiCreatableSelect(context, description);
}

SduiCreatableSelect::SduiCreatableSelect(QWidget* parent, const json::Object& description)
    : SduiInputField(parent, description, DynamicSchemaParser::tr(SduiAction::textOr(description, "label")))
{
    setProperty("sduiType", QStringLiteral("creatable_select"));
    const QString custom = customValue();
    const json::Value* options = json::find(description, "options");
    for (SduiInputRules::Option& option : SduiInputRules::selectOptions(options && options->is_array() ? options : nullptr)) {
        // Options that carry the custom value are dropped, so the custom entry added below is the
        // only one with it and presets_ lines up with the combo's indices.
        if (option.value != custom && option.value != kCustomMarker)
            presets_.push_back(std::move(option));
    }
    const bool disabled = SduiAction::flag(description, "disabled");

    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("sduiField_") + name());
    combo_->setAccessibleName(labelWidget()->text());
    for (const SduiInputRules::Option& option : presets_)
        combo_->addItem(DynamicSchemaParser::tr(option.label), option.value);
    combo_->addItem(DynamicSchemaParser::tr(SduiAction::textOr(description, "custom_label", QStringLiteral("+ Other / Custom Reason"))), custom);
    QFont italic = combo_->font();
    italic.setItalic(true);
    combo_->setItemData(combo_->count() - 1, QVariant::fromValue(italic), Qt::FontRole);
    // QComboBox selects the first item added to an empty box by itself. This undoes that, so
    // nothing appears chosen until settle() decides.
    combo_->setCurrentIndex(-1);
    combo_->setEnabled(!disabled);
    body()->addWidget(combo_);

    customLabel_ = new PlainLabel(DynamicSchemaParser::tr(QStringLiteral("Custom reason")), this);
    QFont small = customLabel_->font();
    small.setPixelSize(12);
    customLabel_->setFont(small);
    customLabel_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(currentTheme().secondaryText().name()));
    body()->addWidget(customLabel_);
    customField_ = new QLineEdit(this);
    customField_->setObjectName(QStringLiteral("sduiCustom_") + name());
    customField_->setPlaceholderText(DynamicSchemaParser::tr(SduiAction::textOr(description, {"placeholder", "hint"}, QStringLiteral("Type a custom reason…"))));
    customField_->setReadOnly(disabled);
    customField_->setEnabled(!disabled);
    body()->addWidget(customField_);
    customLabel_->hide();
    customField_->hide();

    // `activated` fires for a user's choice, not for setCurrentIndex(), so settle() does not mark
    // the field as touched.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        touched_ = true;
        // With two presets the combo has three entries: 0 and 1 index presets_, and 2 is the
        // custom entry.
        if (index == combo_->count() - 1) {
            setCustomMode(true, true);
            write(json::str(customField_->text().trimmed()));
        } else {
            setCustomMode(false, false);
            write(json::str(presets_[std::size_t(index)].value));
        }
        validateNow();
    });
    connect(customField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!custom_)
            return;
        write(json::str(text.trimmed()));
        // Typing marks the line edit as modified, while setText() does not. A starting text set by
        // settle() therefore shows no error before the user has done something.
        if (touched_ || customField_->isModified())
            validateNow();
    });

    addFormCheck([this] { return rule(); });
    // Waits for the event loop, so the starting value is read and written after the caller has
    // finished building. With `this` as receiver, a select destroyed before then gets no call.
    QTimer::singleShot(0, this, &SduiCreatableSelect::settle);
}

QString SduiCreatableSelect::customValue() const
{
    return SduiAction::textOr(description(), "custom_value", kCustomMarker);
}

void SduiCreatableSelect::setCustomMode(bool on, bool focus)
{
    custom_ = on;
    if (on)
        combo_->setCurrentIndex(combo_->count() - 1);
    customLabel_->setVisible(on);
    customField_->setVisible(on);
    if (on && focus)
        customField_->setFocus(Qt::OtherFocusReason);
}

void SduiCreatableSelect::settle()
{
    // A message shown before the select settled (a validation in its first moment) is checked again.
    const auto recheck = qScopeGuard([this] {
        if (message())
            validateNow();
    });
    const json::Value stored = bound();
    const std::optional<QString> start = stored.is_null() ? std::nullopt : std::optional<QString>(json::textForm(stored));
    if (start && !start->isEmpty()) {
        for (std::size_t i = 0; i < presets_.size(); ++i) {
            if (presets_[i].value == *start) {
                setCustomMode(false, false);
                combo_->setCurrentIndex(int(i));
                write(json::str(*start));
                return;
            }
        }
    }
    if (!start || start->isEmpty() || *start == customValue()) {
        setCustomMode(false, false);
        // With no presets nothing is written and the combo stays without a selection.
        if (!presets_.empty()) {
            combo_->setCurrentIndex(0);
            write(json::str(presets_.front().value));
        }
        return;
    }
    // The text is set while custom mode is still off, so the textChanged handler ignores it and
    // the stored text is written once, below, untrimmed.
    customField_->setText(*start);
    setCustomMode(true, false);
    write(json::str(*start));
}

std::optional<QString> SduiCreatableSelect::rule() const
{
    if (!SduiInputRules::isRequired(description()))
        return std::nullopt;
    const int index = combo_->currentIndex();
    // Outside custom mode, an index of -1 or one past the presets gives an empty string, which
    // counts as no choice. So does a preset whose own value is empty.
    const QString chosen = custom_ ? customField_->text().trimmed()
                                   : (index >= 0 && index < int(presets_.size()) ? presets_[std::size_t(index)].value : QString());
    // Typing the marker itself as the custom text is also refused, because it would read as
    // "custom" with no reason given.
    if (chosen.isEmpty() || chosen == customValue())
        return SduiInputRules::requiredMessage(description());
    return std::nullopt;
}
