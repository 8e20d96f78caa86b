/*
 * Builds a sheet that publishes a catalog link and sends the request when the button is clicked.
 * The ticks live in choices_, not in the list view: a click toggles a row, the model reports the
 * change, and updateCount rewrites the line above the list. submit refuses an empty title or an
 * empty selection through setError, and otherwise keeps the button busy while the repository call
 * runs. A failure frees the button for another try; success closes the sheet with true.
 */
#include "features/storefront/screens/PublishCatalogSheet.h"

#include "core/api/ApiOutcome.h"
#include "core/utils/CountText.h"
#include "core/utils/Detached.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "features/storefront/CatalogProductChoiceModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

// The value 0 gets the label "Never" in the constructor, and the others are worded as day counts.
// defaultExpiry has to be one of these values, because the constructor looks it up here.
const std::vector<int> PublishCatalogSheet::expiryChoices = {1, 7, 30, 0};

namespace {

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

} // namespace

PublishCatalogSheet::PublishCatalogSheet(CatalogRepository repository, std::vector<CatalogProductOption> products,
                                         QWidget* parent)
    : QWidget(parent), repository_(repository)
{
    setObjectName(QStringLiteral("publishCatalogSheet"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);

    auto* heading = new PlainLabel(QStringLiteral("Publish catalog"), this);
    heading->setObjectName(QStringLiteral("publishCatalogHeading"));
    QFont hf = heading->font();
    hf.setPixelSize(20);
    hf.setWeight(QFont::Bold);
    heading->setFont(hf);
    column->addWidget(heading);

    column->addWidget(fieldLabel(QStringLiteral("Catalog title"), this));
    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("publishCatalogTitle"));
    title_->setPlaceholderText(QStringLiteral("Catalog title"));
    title_->setMinimumHeight(40);
    column->addWidget(title_);

    column->addWidget(fieldLabel(QStringLiteral("Link expires in"), this));
    expiry_ = new QComboBox(this);
    expiry_->setObjectName(QStringLiteral("publishCatalogExpiry"));
    expiry_->setMinimumHeight(40);
    for (int days : expiryChoices)
        expiry_->addItem(days == 0 ? QStringLiteral("Never") : countText(days, QStringLiteral("day"), QStringLiteral("days")), days);
    // The default is found by its stored value, not its position: 7 sits at index 1 now, and
    // reordering the choices would still select it.
    expiry_->setCurrentIndex(expiry_->findData(defaultExpiry));
    column->addWidget(expiry_);

    count_ = new PlainLabel(this);
    count_->setObjectName(QStringLiteral("publishCatalogCount"));
    count_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    column->addWidget(count_);

    choices_ = new CatalogProductChoiceModel(std::move(products), this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("publishCatalogProducts"));
    list_->setModel(choices_);
    list_->setUniformItemSizes(true);
    // Ticks belong to the model, so the view's own selection is switched off and clicks go to
    // toggle instead.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setCursor(Qt::PointingHandCursor);
    list_->setSpacing(2);
    list_->setMinimumHeight(160);
    list_->setStyleSheet(QStringLiteral("QListView { border: 1px solid %1; border-radius: 8px; padding: 4px; }")
                             .arg(theme.border().name()));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { choices_->toggle(index.row()); });
    connect(choices_, &CatalogProductChoiceModel::selectionChanged, this, &PublishCatalogSheet::updateCount);
    column->addWidget(list_, 1);

    error_ = new PlainLabel(this);
    error_->setObjectName(QStringLiteral("publishCatalogError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colorScheme().error.name()));
    error_->hide();
    column->addWidget(error_);

    publish_ = new ProgressButton(QStringLiteral("Publish"), this);
    publish_->setDefault(true);
    publish_->setObjectName(QStringLiteral("publishCatalogSubmit"));
    publish_->setMinimumHeight(44);
    connect(publish_, &QPushButton::clicked, this, [this] { startDetached(submit(), "PublishCatalogSheet submit"); });
    column->addWidget(publish_);

    // Needs both count_ and choices_, so it runs once the two exist; no selectionChanged has been
    // handled yet to fill the line.
    updateCount();
}

// Reads the number stored with the menu item, not its label, so "Never" gives 0.
int PublishCatalogSheet::expiryDays() const { return expiry_->currentData().toInt(); }

// isHidden tells whether the label itself was hidden, so the answer is also right while the sheet
// as a whole is not on screen.
QString PublishCatalogSheet::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

bool PublishCatalogSheet::isBusy() const { return publish_->isBusy(); }

void PublishCatalogSheet::updateCount()
{
    count_->setText(QString::number(choices_->selectedIds().size()) + QStringLiteral(" of ") +
                    countText(choices_->productCount(), QStringLiteral("product"), QStringLiteral("products"))
                    + QStringLiteral(" selected"));
}

// An empty text clears the message and hides the label, so it takes no room in the layout.
void PublishCatalogSheet::setError(const QString& text)
{
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

QCoro::Task<void> PublishCatalogSheet::submit()
{
    // A second click while a call is running must not publish the catalog twice.
    if (publish_->isBusy())
        co_return;
    const QString title = title_->text().trimmed();
    if (title.isEmpty()) {
        setError(QStringLiteral("Enter a title."));
        co_return;
    }
    const QStringList ids = choices_->selectedIds();
    if (ids.isEmpty()) {
        setError(QStringLiteral("Select at least one product."));
        co_return;
    }
    QPointer<PublishCatalogSheet> self(this);
    // Set only after both checks have passed, so the early returns above never leave the button
    // stuck as busy.
    publish_->setBusy(true);
    setError(QString());
    // The copy lives in the coroutine, so the call does not depend on the sheet's member if the
    // sheet is destroyed meanwhile.
    CatalogRepository repository = repository_;
    const int days = expiryDays();
    QCoro::Task<PublishedCatalogModel> call = repository.publish(ids, title, days);
    const ApiOutcome<PublishedCatalogModel> outcome = co_await attemptCall(std::move(call));
    // The sheet can be gone once the await resumes; no member may be touched before this check.
    if (!self)
        co_return;
    if (!outcome.value) {
        setError(outcome.failure);
        publish_->setBusy(false);
        co_return;
    }
    AdaptiveSheetHost::close(this, true);
}
