/*
 * Turns a server description into a row with an editor and an optional copy button, and keeps the
 * form value in step with the editor. The constructor sets exactly one of line_ and multi_, and
 * text() reads whichever exists. An edit reaches changed(), which writes the text and then
 * validates once the field counts as touched. Enter in a one-line field runs submitted(), which
 * sends the action. startText_ holds the opening text, which copy() uses while the form has no
 * entry for the field.
 */
#include "core/sdui/widgets/SduiTextInput.h"

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiInputRules.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/utils/Detached.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/SnackBar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char16_t kCopyGlyph = 0xe14d;

// Null gives the empty text; other values, such as a number, give their text form.
QString textOf(const json::Value& value)
{
    return value.is_null() ? QString() : json::textForm(value);
}

} // namespace

QWidget* SduiTextInput::build(QWidget* context, const json::Object& description)
{
    return new SduiTextInput(context, description);
}

SduiTextInput::SduiTextInput(QWidget* parent, const json::Object& description)
    : SduiInputField(parent, description, DynamicSchemaParser::tr(SduiAction::textOr(description, "label")))
{
    setProperty("sduiType", QStringLiteral("text_input"));
    startText_ = textOf(bound());
    const bool hidden = SduiAction::flag(description, "is_password") || SduiAction::flag(description, "obscure");
    // Hidden text stays on one line, because only QLineEdit has a password echo mode. A missing,
    // zero or negative "max_lines" also counts as 1.
    const int lines = hidden ? 1 : std::max(1, DynamicSchemaParser::parseCount(description, "max_lines").value_or(1));
    const QString keyboard = SduiInputRules::keyboardType(description);
    const bool multiline = !hidden && (keyboard == QLatin1String("multiline") || lines > 1);
    const bool readOnly = SduiAction::flag(description, "read_only");
    const bool disabled = SduiAction::flag(description, "disabled");
    const QString hint = DynamicSchemaParser::tr(SduiAction::textOr(description, {"placeholder", "hint"}));
    const QString editorName = QStringLiteral("sduiField_") + name();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QWidget* editor = nullptr;
    if (multiline) {
        multi_ = new QPlainTextEdit(this);
        // Filled before textChanged is connected: otherwise the opening text would pass through
        // changed(), be written back and mark the field as touched.
        multi_->setPlainText(startText_);
        multi_->setPlaceholderText(hint);
        multi_->setTabChangesFocus(true);
        multi_->setReadOnly(readOnly);
        // At least three lines high: "max_lines" 2 gives three, 5 gives five, each plus 20 pixels
        // for the frame and margins.
        multi_->setFixedHeight(multi_->fontMetrics().lineSpacing() * std::max(lines, 3) + 20);
        connect(multi_, &QPlainTextEdit::textChanged, this, &SduiTextInput::changed);
        editor = multi_;
    } else {
        line_ = new QLineEdit(this);
        line_->setText(startText_);
        line_->setPlaceholderText(hint);
        line_->setReadOnly(readOnly);
        if (hidden) {
            line_->setEchoMode(QLineEdit::Password);
            if (const DynamicSchemaContext* scope = DynamicSchemaContext::of(this))
                scope->markMasked(name());
        }
        if (keyboard == QLatin1String("number"))
            line_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        else if (keyboard == QLatin1String("phone"))
            line_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        else if (keyboard == QLatin1String("email"))
            line_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        // Only the user's edits emit textEdited, while setText() from code emits just textChanged.
        // Such a change is written to the form but does not by itself make a message appear.
        connect(line_, &QLineEdit::textEdited, this, [this] { touched_ = true; });
        connect(line_, &QLineEdit::textChanged, this, &SduiTextInput::changed);
        connect(line_, &QLineEdit::returnPressed, this, &SduiTextInput::submitted);
        editor = line_;
    }
    editor->setObjectName(editorName);
    editor->setAccessibleName(labelWidget()->text());
    editor->setEnabled(!disabled);
    if (readOnly) {
        // Shaded: the text can be selected and copied, not changed.
        const AppTheme theme = currentTheme();
        editor->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                  .arg(theme.border().name(), theme.secondaryText().name()));
    }
    row->addWidget(editor, 1);

    // A read-only field gets the button unasked, provided it opens with more than blanks.
    const bool copyable = SduiAction::flag(description, "copyable") || SduiAction::flag(description, "copy_to_clipboard") ||
                          (readOnly && !startText_.trimmed().isEmpty());
    if (copyable) {
        copy_ = new QToolButton(this);
        copy_->setObjectName(QStringLiteral("sduiCopy_") + name());
        copy_->setAutoRaise(true);
        copy_->setCursor(Qt::PointingHandCursor);
        copy_->setIcon(MaterialIcon::themed(kCopyGlyph, ThemeInk::secondaryText, 20));
        copy_->setIconSize(QSize(20, 20));
        copy_->setToolTip(plainToolTip(DynamicSchemaParser::tr(SduiAction::textOr(description, "copy_tooltip", QStringLiteral("Copy to clipboard")))));
        connect(copy_, &QToolButton::clicked, this, &SduiTextInput::copy);
        row->addWidget(copy_);
    }
    body()->addLayout(row);

    // The check runs long after the constructor, so it reads the editor's current text and the
    // field's own description, not the constructor's parameter.
    addFormCheck([this] { return SduiInputRules::textMessage(this->description(), text()); },
                 SduiInputRules::invalidRuleMessage);
}

QString SduiTextInput::text() const
{
    return line_ ? line_->text() : multi_->toPlainText();
}

void SduiTextInput::changed()
{
    // QPlainTextEdit has no signal for user edits alone, so here every change after the opening
    // text counts as one.
    if (multi_)
        touched_ = true;
    // Written even when the text breaks a rule; validation shows a message but holds nothing back.
    write(json::str(text()));
    if (touched_)
        validateNow();
}

void SduiTextInput::submitted()
{
    const json::Object* action = json::asObject(json::find(description(), "submit_action"));
    if (!action)
        return;
    // Enter may come before any edit, when changed() has not run, so the text is written for the
    // action to find it in the form.
    write(json::str(text()));
    DynamicSchemaParser::dispatchDetached(this, *action, "SduiTextInput.submit");
}

void SduiTextInput::copy()
{
    const json::Value stored = bound();
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
    const std::string key = name().toStdString();
    // The presence of the entry decides, not its content. A field that opened with "abc" and was
    // then cleared has an empty entry and copies the empty text, not "abc".
    const bool inForm = scope && json::find(scope->formValues(), std::string_view(key));
    QGuiApplication::clipboard()->setText(inForm ? textOf(stored) : startText_);
    showSnackBar(this, DynamicSchemaParser::tr(SduiAction::textOr(description(), "copy_toast", QStringLiteral("Copied to clipboard"))),
                 std::nullopt, 2000);
}
