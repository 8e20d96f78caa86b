/*
 * Edits a member's commission rate and type and hands the values back without sending them. The
 * constructor fills the fields from the member; "Save" shows or clears the rate message, then
 * closes the sheet only if result() yields a map. The member's original type is kept aside so that
 * one missing from the list survives an edit of the rate.
 */
#include "features/staff/screens/CommissionDialog.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/inputs/FormTextField.h"
#include "features/staff/CommissionTypes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CommissionDialog::CommissionDialog(const StaffUserModel& member, QWidget* parent)
    : QWidget(parent), storedType_(member.commissionType)
{
    setObjectName(QStringLiteral("commissionDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    auto* title = new PlainLabel(QStringLiteral("Commission for ") + member.name, this);
    title->setProperty("role", QStringLiteral("heading"));
    title->setWordWrap(true);
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    column->addWidget(title);
    column->addSpacing(6);

    column->addWidget(FormTextField::caption(QStringLiteral("Rate"), this));
    // Shown with two decimals, so 7.5 appears as "7.50".
    rate_ = new QLineEdit(QString::number(member.commissionRate, 'f', 2), this);
    rate_->setObjectName(QStringLiteral("commissionRate"));
    rate_->setMinimumHeight(42);
    rate_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(rate_);
    rateError_ = new QLabel(this);
    rateError_->setObjectName(QStringLiteral("commissionRateError"));
    rateError_->setTextFormat(Qt::PlainText);
    rateError_->setStyleSheet(QStringLiteral("color: #EF4444;"));
    rateError_->hide();
    column->addWidget(rateError_);
    column->addWidget(FormTextField::caption(QStringLiteral("Type"), this));
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("commissionType"));
    type_->setMinimumHeight(42);
    // The label is what the user sees; the key is stored as the item's data, which result() reads
    // back.
    for (const auto& [key, label] : CommissionTypes::all())
        type_->addItem(label, key);
    // A type the list does not know stays unselected and is sent back as it is.
    type_->setCurrentIndex(CommissionTypes::indexOf(member.commissionType));
    column->addWidget(type_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("commissionCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    // Closes with a plain false, so the receiver has to tell a bool from the map that "Save"
    // gives.
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this, false); });
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("commissionSave"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] {
        // The message is set on every click, so one left from an earlier attempt disappears once
        // the rate is accepted.
        const std::optional<QString> error = CommissionTypes::rateError(rate_->text());
        rateError_->setText(error.value_or(QString()));
        rateError_->setVisible(error.has_value());
        // Closing depends on result() rather than on the message, so the sheet never closes
        // without a parsed rate.
        if (const std::optional<QVariantMap> chosen = result())
            AdaptiveSheetHost::close(this, *chosen);
    });
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addSpacing(8);
    column->addLayout(buttons);
}

// Reads the widgets anew on each call and changes nothing. With a rate of 12.5, no type selected
// and a stored type "tiered", it gives {"rate": 12.5, "type": "tiered"}.
std::optional<QVariantMap> CommissionDialog::result() const
{
    const std::optional<double> rate = CommissionTypes::parseRate(rate_->text());
    if (!rate)
        return std::nullopt;
    // The index is -1 while nothing is selected, and only then does the stored type stand in.
    const QString type = type_->currentIndex() >= 0 ? type_->currentData().toString() : storedType_;
    return QVariantMap{{QStringLiteral("rate"), *rate}, {QStringLiteral("type"), type}};
}
