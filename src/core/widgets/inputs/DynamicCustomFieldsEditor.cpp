/*
 * Shows a heading with an add button, a placeholder text and a column of name and value rows.
 * rows_ is the record of which rows exist and in what order; the layout mirrors it, while Qt's
 * parent tree owns the widgets. Text edits, addField() and removeField() all end in
 * notifyParent(), which passes a freshly built namedPairs() to the owner's callback. appendRow()
 * only builds a row, so its callers refresh the placeholder and decide whether to report. Colours
 * drawn from the palette are baked into style sheets and icons, so a palette change runs
 * applyGrey() again.
 */
#include "core/widgets/inputs/DynamicCustomFieldsEditor.h"

#include "core/config/AppTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <QEvent>

namespace {

// Dark slate inputs with white text in both themes: the editor's look is fixed, like its English texts.
const QColor inputFill(0x1E, 0x29, 0x3B);
const QColor inputText(0xFF, 0xFF, 0xFF);

constexpr char16_t addGlyph = 0xe145;   // add
constexpr char16_t closeGlyph = 0xe5cd; // close

// Keeps the alpha channel, which the default colour name would drop: inputFill becomes
// "#ff1e293b", and the add button's hover fill, with alpha 26, starts with "#1a" and stays about a
// tenth opaque.
QString css(const QColor& colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

DynamicCustomFieldsEditor::DynamicCustomFieldsEditor(const CustomFieldPairs& fields, ChangedCallback onChanged,
                                                     QWidget* parent)
    : DynamicCustomFieldsEditor(fields, std::move(onChanged), Look{}, parent)
{
}

DynamicCustomFieldsEditor::DynamicCustomFieldsEditor(const CustomFieldPairs& fields, ChangedCallback onChanged,
                                                     Look look, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)), look_(std::move(look))
{
    setObjectName(QStringLiteral("customFieldsEditor"));
    // Read once here and baked into the icon and the button's style sheet; applyGrey() does not
    // touch it on a palette change.
    const QColor green = AppTheme::defaultSecondary();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    title_ = new PlainLabel(look_.title, this);
    title_->setObjectName(QStringLiteral("customFieldsTitle"));
    header->addWidget(title_);
    header->addStretch(1);
    addButton_ = new QPushButton(MaterialIcon::icon(addGlyph, green, 16), look_.addText, this);
    addButton_->setObjectName(QStringLiteral("customFieldsAddButton"));
    addButton_->setProperty("variant", QStringLiteral("text"));
    addButton_->setCursor(Qt::PointingHandCursor);
    addButton_->setIconSize(QSize(16, 16));
    // Compact: the text button's usual 40 px would tower over the small header.
    addButton_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                                             "min-height: 28px; padding: 0px 8px; font-size: 13px; "
                                             "font-weight: 600; }\n"
                                             "QPushButton:hover { background-color: %2; border-radius: 8px; }")
                                  .arg(css(green), css(QColor(green.red(), green.green(), green.blue(), 26))));
    connect(addButton_, &QPushButton::clicked, this, &DynamicCustomFieldsEditor::addField);
    header->addWidget(addButton_);
    column->addLayout(header);

    emptyLabel_ = new PlainLabel(look_.emptyText, this);
    emptyLabel_->setObjectName(QStringLiteral("customFieldsEmpty"));
    emptyLabel_->setWordWrap(true);
    column->addWidget(emptyLabel_);

    // A layout of its own keeps rows below the placeholder text. It must exist before the first
    // appendRow(), which adds to it.
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    column->addLayout(rowsLayout_);

    // A pair without one of the keys yields an empty text for it. A pair without a name still gets
    // a visible row, though namedPairs() leaves it out.
    for (const CustomFieldPair& pair : fields)
        appendRow(pair.value(QStringLiteral("name")), pair.value(QStringLiteral("value")));
    refreshEmptyState();
    applyGrey();
}

// Reads the inputs directly, so the result is current even between reports. Rows " Tax " / " 12 "
// and "" / "x" give the single pair Tax / 12: a blank name drops the row, while a blank value is
// kept. Equal names are not merged; each row gives its own pair.
CustomFieldPairs DynamicCustomFieldsEditor::namedPairs() const
{
    CustomFieldPairs pairs;
    for (const Row& row : rows_) {
        const QString name = row.name->text().trimmed();
        if (name.isEmpty())
            continue;
        pairs.push_back({{QStringLiteral("name"), name}, {QStringLiteral("value"), row.value->text().trimmed()}});
    }
    return pairs;
}

// Adds one row at the end without reporting or touching the placeholder; callers do that, so the
// constructor can load many rows silently.
void DynamicCustomFieldsEditor::appendRow(const QString& name, const QString& value)
{
    const QString inputStyle = QStringLiteral("QLineEdit { background-color: %1; color: %2; border: none; "
                                              "border-radius: 8px; padding: 6px 10px; font-size: 13px; }\n"
                                              "QLineEdit:focus { border: none; padding: 6px 10px; }")
                                   .arg(css(inputFill), css(inputText));

    Row row;
    // The inputs and the button are children of this widget, so deleting it removes the whole row.
    row.line = new QWidget(this);
    row.line->setObjectName(QStringLiteral("customFieldRow"));
    auto* layout = new QHBoxLayout(row.line);
    layout->setContentsMargins(0, 0, 0, 0);
    // No general spacing: the one gap is the 8 px between name and value. The inputs share the
    // free width 4 to 5, and the remove button keeps its own size.
    layout->setSpacing(0);

    row.name = new QLineEdit(name, row.line);
    row.name->setObjectName(QStringLiteral("customFieldName"));
    row.name->setPlaceholderText(look_.nameHint);
    row.name->setAccessibleName(QStringLiteral("Field Name"));
    // With themedInputs the inputs get no style sheet of their own, so the surrounding style
    // applies to them.
    if (!look_.themedInputs)
        row.name->setStyleSheet(inputStyle);
    layout->addWidget(row.name, 4);
    layout->addSpacing(8);

    row.value = new QLineEdit(value, row.line);
    row.value->setObjectName(QStringLiteral("customFieldValue"));
    row.value->setPlaceholderText(QStringLiteral("Value"));
    row.value->setAccessibleName(QStringLiteral("Value"));
    if (!look_.themedInputs)
        row.value->setStyleSheet(inputStyle);
    layout->addWidget(row.value, 5);

    row.remove = new QToolButton(row.line);
    row.remove->setObjectName(QStringLiteral("customFieldRemove"));
    // The colour is drawn into the icon, so applyGrey() has to make a new one when the palette
    // changes.
    row.remove->setIcon(MaterialIcon::icon(closeGlyph, grey(), 18));
    row.remove->setIconSize(QSize(18, 18));
    row.remove->setAutoRaise(true);
    row.remove->setCursor(Qt::PointingHandCursor);
    row.remove->setToolTip(QStringLiteral("Remove"));
    row.remove->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 4px; }"));
    layout->addWidget(row.remove);

    // Connected after the starting texts are in: building the rows reports nothing.
    connect(row.name, &QLineEdit::textChanged, this, &DynamicCustomFieldsEditor::notifyParent);
    connect(row.value, &QLineEdit::textChanged, this, &DynamicCustomFieldsEditor::notifyParent);
    // The click handler captures the row's widget, not its index, because indexes shift when an
    // earlier row is removed.
    QWidget* line = row.line;
    connect(row.remove, &QToolButton::clicked, this, [this, line] { removeField(line); });

    rowsLayout_->addWidget(row.line);
    rows_.push_back(row);
}

// The new row has no name yet, so this report carries the same pairs as before; the owner is still
// told.
void DynamicCustomFieldsEditor::addField()
{
    appendRow(QString(), QString());
    refreshEmptyState();
    notifyParent();
}

// Finds the row by its widget; a widget no longer in rows_ is ignored, so a repeated call for the
// same row does nothing.
void DynamicCustomFieldsEditor::removeField(QWidget* line)
{
    const auto it = std::find_if(rows_.begin(), rows_.end(), [line](const Row& row) { return row.line == line; });
    if (it == rows_.end())
        return;
    // Taken out of rows_ first, so the placeholder check and the report below no longer count a
    // row whose widgets still exist.
    rows_.erase(it);
    // Later: the click that got us here is still being delivered by the row's own button.
    line->hide();
    line->deleteLater();
    refreshEmptyState();
    notifyParent();
}

// Sends the whole list, not the difference. It also serves as the slot for textChanged, whose text
// argument it leaves out. The check matters because calling an empty std::function throws.
void DynamicCustomFieldsEditor::notifyParent()
{
    if (onChanged_)
        onChanged_(namedPairs());
}

// Asks for the Active group explicitly, so the colour stays the same when the window loses focus
// or the editor is disabled.
QColor DynamicCustomFieldsEditor::grey() const
{
    // The theme's secondary text, through the palette the application's theme sets.
    return palette().color(QPalette::Active, QPalette::PlaceholderText);
}

// Needs title_ and emptyLabel_ to exist. A bold title gets no colour here and so keeps the one it
// inherits; only the small title is grey. The local text hides the method of the same name, hence
// this->grey().
void DynamicCustomFieldsEditor::applyGrey()
{
    const QString grey = css(this->grey());
    if (look_.boldTitle)
        title_->setStyleSheet(QStringLiteral("QLabel { font-size: 14px; font-weight: 700; background: transparent; }"));
    else
        title_->setStyleSheet(
            QStringLiteral("QLabel { color: %1; font-size: 12px; font-weight: 600; background: transparent; }").arg(grey));
    emptyLabel_->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 12px; background: transparent; }").arg(grey));
    for (const Row& row : rows_)
        row.remove->setIcon(MaterialIcon::icon(closeGlyph, this->grey(), 18));
}

void DynamicCustomFieldsEditor::changeEvent(QEvent* event)
{
    // title_ is null until the constructor has made it, and a palette change before then has
    // nothing to restyle.
    if (event->type() == QEvent::PaletteChange && title_)
        applyGrey();
    QWidget::changeEvent(event);
}

// Must follow each change to rows_. It counts rows, not names: one unnamed row hides the
// placeholder even though the reported list is empty.
void DynamicCustomFieldsEditor::refreshEmptyState()
{
    emptyLabel_->setVisible(rows_.empty());
}
