/*
 * Shows options in a list that narrows as the user types and hands the picked value to the
 * surrounding sheet host. The constructor builds the widgets and fills the list through onQuery()
 * with an empty text; after that the filter field's textChanged signal drives onQuery(). Each call
 * filters the full option set again, not the previous result, so deleting a letter brings rows
 * back. Rows carry the option's value rather than its position, so a pick does not depend on the
 * current filter.
 */
#include "core/sdui/widgets/SduiSearchableOptionSheet.h"

#include "core/utils/ColorHex.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Lies above Qt::UserRole, clear of Qt's own roles, and holds the option's value behind the label
// shown.
constexpr int kValueRole = Qt::UserRole + 1;
} // namespace

std::vector<SduiInputRules::Option> SduiSearchableOptionSheet::filter(const std::vector<SduiInputRules::Option>& options,
                                                                      const QString& query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return options;
    std::vector<SduiInputRules::Option> out;
    for (const SduiInputRules::Option& option : options) {
        // Either text may match: for the label "Germany" with the value "DE", the query " de "
        // becomes "de" and finds it by value. The order of the options is kept.
        if (option.label.toLower().contains(needle) || option.value.toLower().contains(needle))
            out.push_back(option);
    }
    return out;
}

// The options parameter is moved from, so filtered_ is copied from the member options_; this
// relies on options_ being declared before filtered_.
SduiSearchableOptionSheet::SduiSearchableOptionSheet(const QString& title, std::vector<SduiInputRules::Option> options,
                                                     const std::optional<QString>& selected, const QString& hint,
                                                     QWidget* parent)
    : QWidget(parent), options_(std::move(options)), selected_(selected), filtered_(options_)
{
    setObjectName(QStringLiteral("sduiSearchableOptionSheet"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    auto* heading = new PlainLabel(title, this);
    heading->setObjectName(QStringLiteral("sduiOptionTitle"));
    QFont bold = heading->font();
    bold.setPixelSize(17);
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.strongText().name()));
    top->addWidget(heading, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("sduiOptionClose"));
    close->setAutoRaise(true);
    close->setIcon(MaterialIcon::themed(glyph::close, ThemeInk::secondaryText, 22));
    close->setToolTip(QStringLiteral("Close"));
    // Closes without a value, which SduiSearchableSelect::openPicker() treats as no choice made.
    connect(close, &QToolButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    top->addWidget(close);
    column->addLayout(top);

    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("sduiOptionFilter"));
    filter_->setPlaceholderText(hint);
    filter_->setClearButtonEnabled(true);
    filter_->addAction(MaterialIcon::themed(glyph::search, ThemeInk::secondaryText, 20), QLineEdit::LeadingPosition);
    connect(filter_, &QLineEdit::textChanged, this, &SduiSearchableOptionSheet::onQuery);
    column->addWidget(filter_);

    auto* rule = new QFrame(this);
    rule->setProperty("role", QStringLiteral("divider"));
    rule->setFixedHeight(1);
    column->addWidget(rule);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("sduiOptionList"));
    // The view takes one row's size for all rows, which keeps long lists quick to lay out but
    // needs rows of equal height.
    list_->setUniformItemSizes(true);
    list_->setMinimumHeight(160);
    list_->setStyleSheet(QStringLiteral("QListWidget::item { padding: 8px 6px; border-radius: 6px; }"
                                        "QListWidget::item:selected { background-color: %1; color: %2; }")
                             .arg(cssRgba(theme.colorScheme().primary, 0.10), theme.strongText().name()));
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        AdaptiveSheetHost::close(this, item->data(kValueRole));
    });
    // Covers picks made with the keyboard, where the current row is activated without a click.
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        AdaptiveSheetHost::close(this, item->data(kValueRole));
    });
    column->addWidget(list_, 1);

    empty_ = new PlainLabel(QStringLiteral("No matches"), this);
    empty_->setObjectName(QStringLiteral("sduiOptionEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme.secondaryText().name()));
    column->addWidget(empty_, 1);

    // Has to follow the creation of list_ and empty_, since onQuery() uses both.
    onQuery(QString());
    // Waits for the event loop so that the sheet can be shown first; with the field as the timer's
    // context, the call is dropped if the field is gone.
    QTimer::singleShot(0, filter_, [field = filter_] { field->setFocus(Qt::PopupFocusReason); });
}

void SduiSearchableOptionSheet::onQuery(const QString& text)
{
    filtered_ = filter(options_, text);
    // The list owns its items, so this deletes the rows of the previous query, and no pointer to
    // them may be kept.
    list_->clear();
    const AppTheme theme = currentTheme();
    const QColor primary = theme.colorScheme().primary;
    for (const SduiInputRules::Option& option : filtered_) {
        // Passing the list as parent appends the item, so the rows follow the order of filtered_.
        auto* item = new QListWidgetItem(option.label, list_);
        item->setData(kValueRole, option.value);
        if (selected_ && option.value == *selected_) {
            item->setIcon(MaterialIcon::icon(glyph::check, primary, 18));
            // An alpha of 26 out of 255 is about 10 %, the same tint the style sheet gives a
            // selected row.
            item->setBackground(QColor(primary.red(), primary.green(), primary.blue(), 26));
        }
    }
    // Just one of the two is visible at a time; both have stretch 1, so the notice takes over the
    // list's space.
    list_->setVisible(!filtered_.empty());
    empty_->setVisible(filtered_.empty());
}
