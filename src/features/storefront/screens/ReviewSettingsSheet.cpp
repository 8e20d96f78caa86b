/*
 * Shows the two review settings as check boxes and hands the chosen values back through the
 * sheet's close result. The constructor fills the boxes from the given settings, and nothing here
 * contacts a server or changes those settings. Saving packs both states into a QVariantMap, which
 * chosen turns back into a Settings value for whoever opened the sheet. The map's keys are the
 * contract between the two, so they must be changed together.
 */
#include "features/storefront/screens/ReviewSettingsSheet.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kClose = 0xe5cd;

// Stacks a check box over a smaller explanatory line. The box is created with the sheet as parent,
// but adding it to this layout moves it under the row, which then owns it; the sheet's member
// pointer stays valid.
QWidget* settingRow(QCheckBox* box, const QString& line, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    QFont f = box->font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    box->setFont(f);
    box->setCursor(Qt::PointingHandCursor);
    column->addWidget(box);
    auto* detail = new PlainLabel(line, row);
    detail->setWordWrap(true);
    // The left margin of 26 indents the explanation, so it reads as belonging to the box above it.
    detail->setContentsMargins(26, 0, 0, 0);
    detail->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().secondaryText().name()));
    column->addWidget(detail);
    return row;
}

} // namespace

ReviewSettingsSheet::ReviewSettingsSheet(ProductReviewListing::Settings settings, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reviewSettingsSheet"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 20);
    column->setSpacing(12);

    auto* head = new QHBoxLayout;
    auto* heading = new PlainLabel(QStringLiteral("Review Moderation Settings"), this);
    QFont hf = heading->font();
    hf.setPixelSize(18);
    hf.setWeight(QFont::Bold);
    heading->setFont(hf);
    head->addWidget(heading, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("reviewSettingsClose"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(MaterialIcon::themed(kClose, ThemeInk::strongText, 22));
    close->setIconSize(QSize(22, 22));
    // Closes without a value, so chosen finds no map and the caller can tell this from a save.
    connect(close, &QToolButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    head->addWidget(close);
    column->addLayout(head);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.border().name()));
    column->addWidget(divider);

    enable_ = new QCheckBox(QStringLiteral("Enable Product Reviews"), this);
    enable_->setObjectName(QStringLiteral("reviewSettingsEnable"));
    enable_->setChecked(settings.enableProductReviews);
    column->addWidget(settingRow(enable_, QStringLiteral("Show ratings and reviews on public product pages"), this));
    requireApproval_ = new QCheckBox(QStringLiteral("Require Admin Approval"), this);
    requireApproval_->setObjectName(QStringLiteral("reviewSettingsRequireApproval"));
    requireApproval_->setChecked(settings.requireReviewApproval);
    column->addWidget(settingRow(requireApproval_, QStringLiteral("Keep incoming reviews hidden until approved"), this));
    // Takes up the spare height, which keeps the rows together at the top and the save button at
    // the bottom.
    column->addStretch(1);

    auto* save = new QPushButton(QStringLiteral("Save Settings"), this);
    save->setDefault(true);
    save->setObjectName(QStringLiteral("reviewSettingsSave"));
    save->setMinimumHeight(44);
    save->setCursor(Qt::PointingHandCursor);
    save->setStyleSheet(QStringLiteral("QPushButton { background: #16A34A; color: white; border: none; border-radius: 8px;"
                                       " font-weight: bold; } QPushButton:hover { background: #15803D; }"));
    // Both values go in even if unchanged, since chosen builds a complete Settings from the map.
    // With reviews on and approval off, the map holds true and false, and chosen returns the same
    // pair.
    connect(save, &QPushButton::clicked, this, [this] {
        QVariantMap values;
        values.insert(QStringLiteral("enable_product_reviews"), enable_->isChecked());
        values.insert(QStringLiteral("require_review_approval"), requireApproval_->isChecked());
        AdaptiveSheetHost::close(this, values);
    });
    column->addWidget(save);
}

// Tells a save from a dismissal by the type of the result alone: anything but a QVariantMap gives
// no value, so the caller should leave its settings as they are.
std::optional<ProductReviewListing::Settings> ReviewSettingsSheet::chosen(const QVariant& result)
{
    if (result.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap values = result.toMap();
    ProductReviewListing::Settings settings;
    // A key absent from the map reads as false, because an invalid QVariant converts to false; a
    // misspelt key would therefore silently switch the setting off.
    settings.enableProductReviews = values.value(QStringLiteral("enable_product_reviews")).toBool();
    settings.requireReviewApproval = values.value(QStringLiteral("require_review_approval")).toBool();
    return settings;
}
