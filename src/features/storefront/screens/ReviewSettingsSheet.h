#pragma once
#include "features/storefront/ProductReviewListing.h"

#include <QVariant>
#include <QWidget>

class QCheckBox;

// The two review settings of the storefront as switches, starting from the last loaded values. "Save
// Settings" closes the sheet with the chosen values (a QVariantMap read by `chosen`); the close button closes
// it with nothing.
class ReviewSettingsSheet : public QWidget {
    Q_OBJECT
public:
    explicit ReviewSettingsSheet(ProductReviewListing::Settings settings, QWidget* parent = nullptr);

    // The values a sheet closed with; none when it was closed without saving.
    static std::optional<ProductReviewListing::Settings> chosen(const QVariant& result);

private:
    QCheckBox* enable_ = nullptr;
    QCheckBox* requireApproval_ = nullptr;
};
