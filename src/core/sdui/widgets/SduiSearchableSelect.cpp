/*
 * Keeps the chosen value of a select field and lets the user change it in a sheet. Each change
 * passes through choose(), which sets selected_, updates the button's text and writes the value to
 * the form; settle() calls it for the starting value and openPicker() for a pick. openPicker() is
 * a coroutine that waits for the sheet's answer, so it hands the sheet copies and checks that the
 * field still exists before it goes on.
 */
#include "core/sdui/widgets/SduiSearchableSelect.h"

#include "core/sdui/SduiAction.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiSearchableOptionSheet.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr char16_t kArrowGlyph = 0xe5c5;
}

SduiSearchableSelect::SduiSearchableSelect(QWidget* parent, const json::Object& description)
    : SduiInputField(parent, description, DynamicSchemaParser::tr(SduiAction::textOr(description, "label"))),
      options_(SduiInputRules::selectOptions(json::find(description, "options")))
{
    setProperty("sduiType", QStringLiteral("searchable_select"));
    const AppTheme theme = currentTheme();
    field_ = new QPushButton(this);
    field_->setObjectName(QStringLiteral("sduiField_") + name());
    field_->setAccessibleName(labelWidget()->text());
    field_->setCursor(Qt::PointingHandCursor);
    // The 36 px of right padding keep the label clear of the arrow, which takes 24 px plus an 8 px
    // inset and so leaves a gap of 4.
    field_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; background-color: %1; color: %2; border: 1px solid %3;"
                                         " border-radius: 10px; min-height: 38px; padding: 0px 36px 0px 12px; font-weight: 400; }"
                                         "QPushButton:focus { border: 2px solid %4; }")
                              .arg(theme.inputFill().name(), theme.strongText().name(), theme.border().name(),
                                   theme.colorScheme().primary.name()));
    auto* inside = new QHBoxLayout(field_);
    inside->setContentsMargins(0, 0, 8, 0);
    inside->addStretch(1);
    auto* arrow = new PlainLabel(field_);
    arrow->setPixmap(MaterialIcon::pixmap(kArrowGlyph, theme.secondaryText(), 24));
    // Mouse events pass through the arrow to the button beneath, so a click on it opens the picker
    // too.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    inside->addWidget(arrow);
    field_->setEnabled(!SduiAction::flag(description, "disabled"));
    connect(field_, &QPushButton::clicked, this, [this] { startDetached(openPicker(), "SduiSearchableSelect.openPicker"); });
    body()->addWidget(field_);
    refresh();
    // Deferred to the event loop, so the caller can place the field in the page before its value
    // is read and written. Until then nothing is selected and the button is blank.
    QTimer::singleShot(0, this, &SduiSearchableSelect::settle);
}

QString SduiSearchableSelect::currentLabel() const
{
    if (!selected_)
        return QString();
    for (const SduiInputRules::Option& option : options_) {
        if (option.value == *selected_)
            return option.label;
    }
    // A value that matches no option is shown as it is: "xl" appears as "xl" when only "s" and "m"
    // are offered.
    return *selected_;
}

void SduiSearchableSelect::settle()
{
    const json::Value stored = bound();
    QString start;
    // A stored value is taken even if no option has it, and choose() writes it back as a string
    // whatever its JSON type was.
    if (!stored.is_null())
        start = json::textForm(stored);
    else if (!options_.empty())
        start = options_.front().value;
    // A non-null stored value with empty text ends here too: nothing is selected or written, and
    // the first option does not step in.
    if (start.isEmpty())
        return;
    choose(start);
}

void SduiSearchableSelect::choose(const QString& value)
{
    // Set before refresh(), which reads the label from it.
    selected_ = value;
    refresh();
    write(json::str(value));
}

void SduiSearchableSelect::refresh()
{
    // A button reads "&" as a shortcut mark, so a label such as "Bed & Bath" would lose it without
    // the escape.
    field_->setText(escapeMnemonic(currentLabel()));
}

QCoro::Task<void> SduiSearchableSelect::openPicker()
{
    // The field may be destroyed while the sheet is open; this pointer then turns null.
    QPointer<SduiSearchableSelect> self(this);
    const QString title = labelWidget()->text().isEmpty() ? DynamicSchemaParser::tr(QStringLiteral("Select")) : labelWidget()->text();
    const QString hint = DynamicSchemaParser::tr(SduiAction::textOr(description(), "search_hint", QStringLiteral("Search…")));
    const std::vector<SduiInputRules::Option> options = options_;
    const std::optional<QString> selected = selected_;
    const int windowHeight = window()->height();
    // Captures copies rather than the field, so building the sheet does not depend on the field's
    // members.
    AdaptiveSheetBuilder builder = [title, options, selected, hint](QWidget* frame) -> QWidget* {
        return new SduiSearchableOptionSheet(title, options, selected, hint, frame);
    };
    const std::optional<QColor> background;
    // Fractions of a pixel are cut off: a window 900 high gives a dialog of 648 and, below, a
    // sheet of 702.
    const std::optional<int> dialogHeight(int(windowHeight * 0.72));
    const std::optional<int> dialogWidth(480);
    const std::optional<int> wideFrom(dialogFromWidth);
    const std::optional<int> sheetHeight(int(windowHeight * 0.78));
    const QVariant answer = co_await showAdaptiveSheet(this, builder, background, dialogHeight, dialogWidth, wideFrom, sheetHeight);
    // The field is tested first, as no member may be touched once it is gone. An invalid answer
    // means the sheet closed without a pick and the old value stays.
    if (!self || !answer.isValid())
        co_return;
    const QString value = answer.toString();
    for (const SduiInputRules::Option& option : self->options_) {
        // Only a value among the field's options is accepted; picking the current one again writes
        // it again.
        if (option.value == value) {
            self->choose(value);
            break;
        }
    }
}
