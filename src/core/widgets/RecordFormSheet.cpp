/*
 * Lays out a form with a scrolling body above a fixed foot, and runs its save. runSave() drives
 * saving_ and error_, and refresh() copies both to the button and the error label, so it must be
 * called after either changes. A failed save leaves the sheet open with a message; a successful
 * one closes it through AdaptiveSheetHost.
 */
#include "core/widgets/RecordFormSheet.h"

#include "core/api/ApiException.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SheetFoot.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

RecordFormSheet::RecordFormSheet(const QString& heading, const QString& buttonText, const QString& objectName,
                                 QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 8);
    column->setSpacing(12);

    auto* title = new PlainLabel(heading);
    title->setObjectName(objectName + QStringLiteral("Heading"));
    title->setProperty("role", QStringLiteral("heading"));
    QFont font = title->font();
    font.setPixelSize(22);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    column->addWidget(title);

    // Starts empty: fields added to this layout land between the heading and the stretch.
    inputs_ = new QVBoxLayout;
    inputs_->setSpacing(12);
    column->addLayout(inputs_);

    errorLabel_ = new PlainLabel;
    errorLabel_->setObjectName(objectName + QStringLiteral("Error"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().colorScheme().error.name()));
    errorLabel_->hide();
    column->addStretch(1);

    // The error and the button below the scrolling part, in view however long the form grows; Enter in any
    // field presses the button.
    button_ = new ProgressButton(buttonText);
    button_->setObjectName(objectName + QStringLiteral("Save"));
    button_->setDefault(true);
    QVBoxLayout* foot = addSheetFoot(outer);
    foot->addWidget(errorLabel_);
    foot->addWidget(button_);
}

void RecordFormSheet::refresh()
{
    errorLabel_->setText(error_.value_or(QString()));
    errorLabel_->setVisible(error_.has_value());
    button_->setBusy(saving_);
}

QCoro::Task<void> RecordFormSheet::runSave(std::function<QCoro::Task<void>()> save)
{
    // The sheet may be deleted while the save is awaited, so members are touched after that point
    // only if this pointer is still set.
    QPointer<RecordFormSheet> self(this);
    // A second press during a save returns here and starts no second one.
    if (saving_)
        co_return;
    saving_ = true;
    error_.reset();
    refresh();
    try {
        // The callable was taken by value and lives in this coroutine's frame, so its captures
        // outlast the await even if the sheet is gone.
        co_await save();
    } catch (const ApiException& e) {
        if (self) {
            error_ = e.message;
            // Clearing the flag before refresh() makes the button usable again for another try.
            saving_ = false;
            refresh();
        }
        co_return;
    } catch (const std::exception& e) {
        // The device's own store failed: nothing reached the server or the outbox.
        qDebug() << "RecordFormSheet save error:" << e.what();
        if (self) {
            error_ = QStringLiteral("The change could not be saved on this device.");
            saving_ = false;
            refresh();
        }
        co_return;
    }
    // Closed while saving: the save finished, and nothing is closed twice.
    if (!self)
        co_return;
    // saving_ stays true on success, so the button remains busy while the sheet closes and cannot
    // start the save again.
    AdaptiveSheetHost::close(this, true);
}
