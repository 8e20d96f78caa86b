/*
 * Fills the shared form sheet with the inputs of a tax rule and saves them. Whether a rule was
 * passed decides the mode throughout: title, button text, starting values and the call that
 * writes. The save button runs save(), which checks the inputs, marks the wrong ones and hands a
 * write function to the base class.
 */
#include "features/taxes/screens/TaxFormSheet.h"

#include "core/utils/Detached.h"
#include "core/utils/PercentText.h"
#include "core/widgets/FormField.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "features/taxes/TaxesRepository.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

// The base class is built first, so the titles read the parameter before it is moved into rule_.
// The body must use rule_ only.
TaxFormSheet::TaxFormSheet(TaxesRepository& repository, std::optional<TaxRuleModel> rule, QWidget* parent)
    : RecordFormSheet(rule ? QStringLiteral("Edit tax rule") : QStringLiteral("New tax rule"),
                      rule ? QStringLiteral("Save changes") : QStringLiteral("Create tax rule"),
                      QStringLiteral("taxForm"), parent),
      repository_(repository), rule_(std::move(rule))
{
    name_ = new FormField(QStringLiteral("Name"), QStringLiteral("taxName"));
    inputs()->addWidget(name_);
    rate_ = new FormField(QStringLiteral("Rate"), QStringLiteral("taxRate"));
    rate_->setSuffix(QStringLiteral("%"));
    rate_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    inputs()->addWidget(rate_);
    isDefault_ = new QCheckBox(QStringLiteral("Set as default"));
    isDefault_->setObjectName(QStringLiteral("taxIsDefault"));
    inputs()->addWidget(isDefault_);
    auto* note = new PlainLabel(QStringLiteral("Applied automatically to new products"));
    note->setStyleSheet(QStringLiteral("font-size: 12px; color: palette(mid); margin-left: 26px;"));
    inputs()->addWidget(note);
    active_ = new QCheckBox(QStringLiteral("Active"));
    active_->setObjectName(QStringLiteral("taxActive"));
    inputs()->addWidget(active_);

    if (rule_) {
        name_->setText(rule_->name);
        rate_->setText(percentFieldText(rule_->rate));
    }
    // A new rule starts active and not as the default.
    isDefault_->setChecked(rule_ ? rule_->isDefault : false);
    active_->setChecked(rule_ ? rule_->active : true);
    connect(saveButton(), &QPushButton::clicked, this, [this] { startDetached(save(), "TaxFormSheet.save"); });
}

std::optional<double> TaxFormSheet::parseRate(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^\\d+(\\.\\d*)?$|^\\.\\d+$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    const double rate = trimmed.toDouble();
    // Both ends are allowed: 0 and 100 pass, 100.01 does not.
    if (rate < 0 || rate > 100)
        return std::nullopt;
    return rate;
}

QCoro::Task<void> TaxFormSheet::save()
{
    const QString name = name_->text().trimmed();
    const std::optional<double> rate = parseRate(rate_->text());
    // Both fields are marked before the return, so two mistakes show at once, and a corrected
    // field loses its old message.
    name_->setError(name.isEmpty() ? std::optional<QString>(QStringLiteral("Required")) : std::nullopt);
    rate_->setError(rate ? std::nullopt : std::optional<QString>(QStringLiteral("Enter a rate between 0 and 100")));
    if (name.isEmpty() || !rate)
        co_return;
    TaxesRepository* repository = &repository_;
    const std::optional<QString> id = rule_ ? std::optional<QString>(rule_->id) : std::nullopt;
    const double value = *rate;
    const bool isDefault = isDefault_->isChecked();
    const bool active = active_->isChecked();
    // Works on copies of the inputs, not on the widgets, so later typing cannot change what is
    // written. The repository is held by pointer and must still exist when this runs.
    std::function<QCoro::Task<void>()> write = [=]() {
        return id ? repository->updateTax(*id, name, value, isDefault, active)
                  : repository->createTax(name, value, isDefault, active);
    };
    co_await runSave(std::move(write));
}
