/*
 * Builds the sheet in which the sale's notes are edited. The field starts from the provider's
 * current notes and works on its own copy, so typing alone changes nothing in the sale. Save
 * writes the trimmed text back through setOrderNotes and then closes the sheet, while Cancel only
 * closes it. The provider is held weakly in both open() and the dialog, since the sheet may still
 * be up when it is destroyed.
 */
#include "features/pos/widgets/OrderNotesDialog.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/pos/PosProvider.h"
#include "l10n/AppLocalizations.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr char16_t kEditNote = 0xe745;
} // namespace

OrderNotesDialog::OrderNotesDialog(PosProvider& pos, QWidget* parent) : QWidget(parent), pos_(&pos)
{
    setObjectName(QStringLiteral("orderNotesDialog"));
    const AppLocalizations texts = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(14);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new PlainLabel(this);
    icon->setPixmap(MaterialIcon::pixmap(kEditNote, currentTheme().strongText(), 22));
    auto* title = new PlainLabel(texts.text(QStringLiteral("orderNotes"), QStringLiteral("Order Notes & Remarks")), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    field_ = new QPlainTextEdit(this);
    field_->setObjectName(QStringLiteral("orderNotesField"));
    // A plain text edit would otherwise insert a tab character, and the keyboard could not move on
    // to the buttons.
    field_->setTabChangesFocus(true);
    field_->setPlaceholderText(
        texts.text(QStringLiteral("orderNotesHint"), QStringLiteral("e.g. Special packaging, delivery note, invoice memo")));
    field_->setPlainText(pos.orderNotes());
    // Three lines of the field's font plus 20 pixels for frame and margins: a line spacing of 16
    // gives a height of 68. Longer notes scroll.
    const int line = QFontMetrics(field_->font()).lineSpacing();
    field_->setFixedHeight(line * 3 + 20);
    column->addWidget(field_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    auto* cancel = new QPushButton(texts.text(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("orderNotesCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    save_ = new QPushButton(texts.text(QStringLiteral("saveNote"), QStringLiteral("Save Note")), this);
    save_->setObjectName(QStringLiteral("orderNotesSave"));
    save_->setDefault(true);
    actions->addWidget(cancel);
    actions->addWidget(save_);
    column->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    connect(save_, &QPushButton::clicked, this, [this] {
        // With the provider gone there is nowhere to store the text, but the sheet still closes.
        if (pos_)
            pos_->setOrderNotes(field_->toPlainText().trimmed());
        AdaptiveSheetHost::close(this);
    });
    setFocusProxy(field_);
    // Focus is asked for once control is back in the event loop, after construction has finished.
    // The field is the timer's context object, so the call is dropped if the field is destroyed
    // first.
    QTimer::singleShot(0, field_, [edit = field_] { edit->setFocus(); });
}

QCoro::Task<void> OrderNotesDialog::open(QWidget* context, PosProvider& pos)
{
    // The builder captures this weak pointer instead of the reference, and yields no dialog if the
    // provider no longer exists when it is called.
    QPointer<PosProvider> target(&pos);
    const AdaptiveSheetBuilder builder = [target](QWidget* frame) -> QWidget* {
        return target ? new OrderNotesDialog(*target, frame) : nullptr;
    };
    co_await showAdaptiveSheet(context, builder, std::nullopt, std::nullopt, 480);
}
