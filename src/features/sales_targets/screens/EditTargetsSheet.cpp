/*
 * Builds the form for one month's targets, checks what was typed and saves it. The constructor
 * fills the fields from the bundle and pairs each salesperson with their field in users_, which
 * splitEvenly() and submit() then walk. submit() parses every amount to be sent before it starts
 * save(), so nothing goes out while one is unreadable. save() runs detached, guarded by saving_,
 * and on success closes the sheet with true, which present() hands to its caller.
 */
#include "features/sales_targets/screens/EditTargetsSheet.h"

#include "core/api/ApiException.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/cash_register/CashAmounts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Fixed notation with a point and no exponent, whatever the system's locale: 1234.5 becomes
// "1234.50".
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

QLineEdit* amountField(const QString& objectName, double value, QWidget* parent)
{
    auto* field = new QLineEdit(twoDecimals(value), parent);
    field->setObjectName(objectName);
    // The hint only suggests a keyboard layout and refuses no text; the check is the parsing in
    // submit().
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().secondaryText().name()));
    return label;
}

} // namespace

EditTargetsSheet::EditTargetsSheet(SalesTargetsRepository repository, SalesTargetsBundle bundle, int year, int month,
                                   QWidget* parent)
    : QWidget(parent), repository_(repository), bundle_(std::move(bundle)), year_(year), month_(month)
{
    setObjectName(QStringLiteral("editTargetsSheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Has no parent yet; the scroll area takes ownership in setWidget() once the form is complete.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    auto* title = new PlainLabel(QStringLiteral("Edit sales targets"), page);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    column->addWidget(caption(QStringLiteral("Company target"), page));
    company_ = amountField(QStringLiteral("targetsCompanyField"), bundle_.companyTargetAmount, page);
    column->addWidget(company_);
    column->addWidget(caption(QStringLiteral("Notes (optional)"), page));
    notes_ = new QLineEdit(bundle_.companyNotes, page);
    notes_->setObjectName(QStringLiteral("targetsNotesField"));
    column->addWidget(notes_);

    auto* splitRow = new QHBoxLayout;
    splitRow->addStretch(1);
    auto* split = new QPushButton(QStringLiteral("Split evenly among staff"), page);
    split->setObjectName(QStringLiteral("targetsSplitButton"));
    split->setProperty("variant", QStringLiteral("text"));
    split->setCursor(Qt::PointingHandCursor);
    connect(split, &QPushButton::clicked, this, &EditTargetsSheet::splitEvenly);
    splitRow->addWidget(split);
    column->addLayout(splitRow);

    auto* rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().border().name()));
    column->addWidget(rule);
    for (const UserTargetModel& user : bundle_.userTargets) {
        auto* row = new QHBoxLayout;
        auto* name = new PlainLabel(user.name, page);
        row->addWidget(name, 1);
        QLineEdit* field = amountField(QStringLiteral("targetsUserField_") + user.userId, user.targetAmount, page);
        field->setFixedWidth(120);
        row->addWidget(field);
        column->addLayout(row);
        // Keeps a copy of the salesperson beside the field, so submit() has the id and name at
        // hand. The field itself belongs to the page.
        users_.emplace_back(user, field);
    }

    error_ = new PlainLabel(page);
    error_->setObjectName(QStringLiteral("targetsSheetError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #DC2626;"));
    // Hidden until showError() has a text, so it takes no room in the form.
    error_->hide();
    column->addWidget(error_);

    saveButton_ = new ProgressButton(QStringLiteral("Save targets"), page);
    saveButton_->setDefault(true);
    saveButton_->setObjectName(QStringLiteral("targetsSaveButton"));
    connect(saveButton_, &QPushButton::clicked, this, &EditTargetsSheet::submit);
    column->addWidget(saveButton_);
    column->addStretch(1);
    scroll->setWidget(page);
    outer->addWidget(scroll);
    // Giving the sheet focus puts the cursor in the company target.
    setFocusProxy(company_);
}

QCoro::Task<bool> EditTargetsSheet::present(QWidget* context, SalesTargetsRepository repository,
                                            SalesTargetsBundle bundle, int year, int month)
{
    // Captures by value, so the builder does not depend on this call's parameters whenever the
    // sheet host runs it.
    const AdaptiveSheetBuilder builder = [repository, bundle, year, month](QWidget* frame) -> QWidget* {
        return new EditTargetsSheet(repository, bundle, year, month, frame);
    };
    const std::optional<int> width = maxWidth;
    const QVariant result = co_await showAdaptiveSheet(context, builder, std::nullopt, std::nullopt, width);
    // An empty result converts to false, so only a sheet closed with true counts as saved.
    co_return result.toBool();
}

void EditTargetsSheet::splitEvenly()
{
    // Text that is not a number counts as 0 here and leaves the fields as they are; submit() is
    // the one that reports it.
    const double target = CashAmounts::parse(company_->text()).value_or(0.0);
    if (!(target > 0) || users_.empty())
        return;
    // A target of 1000 over 3 fields writes 333.33 into each.
    const QString share = twoDecimals(target / double(users_.size()));
    for (auto& [user, field] : users_)
        field->setText(share);
}

// An empty text clears the message and hides the label.
void EditTargetsSheet::showError(const QString& text)
{
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

void EditTargetsSheet::submit()
{
    // save() sets saving_ before its first wait, so another click during a running save ends here
    // and cannot send the targets twice.
    if (saving_)
        return;
    const std::optional<double> company = CashAmounts::parse(company_->text());
    if (!company) {
        showError(QStringLiteral("Enter a number for the company target."));
        return;
    }
    std::vector<UserTargetInput> users;
    for (const auto& [user, field] : users_) {
        // Skipped before parsing, so the text in a row without a user id cannot block the save.
        if (!user.hasUserId())
            continue;
        const std::optional<double> amount = CashAmounts::parse(field->text());
        if (!amount) {
            showError(QStringLiteral("Enter a number for the target of %1.")
                          .arg(user.name.isEmpty() ? QStringLiteral("each salesperson") : user.name));
            return;
        }
        users.push_back({user.userId, *amount});
    }
    // Removes the message of an earlier attempt before the new one starts.
    showError(QString());
    startDetached(save(*company, notes_->text().trimmed(), std::move(users)), "EditTargetsSheet save");
}

QCoro::Task<void> EditTargetsSheet::save(double companyTarget, QString notes, std::vector<UserTargetInput> users)
{
    // The sheet may be destroyed while the request is under way; this pointer then turns null, and
    // no member may be touched after the wait until it has been checked.
    QPointer<EditTargetsSheet> self(this);
    saving_ = true;
    saveButton_->setBusy(true);
    // A copy in the coroutine's own frame, so the repository lives through the wait even if the
    // sheet does not.
    SalesTargetsRepository repository = repository_;
    std::optional<QString> failure;
    try {
        co_await repository.saveTargets(year_, month_, companyTarget, std::move(notes), std::move(users));
    } catch (const std::exception& e) {
        // Only noted here; showing it has to wait for the check that the sheet still exists.
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // Released on failure as well, so the sheet stays open with the typed values and can be
    // submitted again.
    saving_ = false;
    saveButton_->setBusy(false);
    if (failure) {
        showError(*failure);
        co_return;
    }
    // Hands true to the sheet host as the result. If that reports false and the sheet is a window
    // of its own, it closes itself.
    if (!AdaptiveSheetHost::close(this, true) && isWindow())
        close();
}
