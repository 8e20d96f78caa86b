/*
 * Builds a line edit with two icon actions and turns built-in signals into its own: Enter becomes
 * submitted(), the trailing action cleared().
 */
#include "core/widgets/SearchLineEdit.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

#include <QAction>

namespace {

constexpr char16_t kSearch = 0xe8b6;
constexpr char16_t kClose = 0xe5cd;

} // namespace

SearchLineEdit::SearchLineEdit(const QString& placeholder, const QString& objectName, QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(objectName);
    setPlaceholderText(placeholder);
    setMinimumHeight(40);
    const QColor ink = currentTheme().secondaryText();
    addAction(MaterialIcon::icon(kSearch, ink, 20), QLineEdit::LeadingPosition);
    clear_ = addAction(MaterialIcon::icon(kClose, ink, 18), QLineEdit::TrailingPosition);
    clear_->setObjectName(objectName + QStringLiteral("Clear"));
    clear_->setToolTip(QStringLiteral("Clear"));
    // textChanged has not fired for the empty field yet, so the button is hidden here.
    clear_->setVisible(false);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { clear_->setVisible(!text.isEmpty()); });
    connect(this, &QLineEdit::returnPressed, this, &SearchLineEdit::submitted);
    connect(clear_, &QAction::triggered, this, [this] {
        // Emptied before the signal, so slots on cleared() already read an empty text.
        clear();
        Q_EMIT cleared();
    });
}
