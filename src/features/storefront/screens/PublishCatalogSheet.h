#pragma once
#include "features/storefront/CatalogRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <vector>

class CatalogProductChoiceModel;
class ProgressButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;

// Publishes a new catalog link: a title, the products ticked (in the order ticked) and how long the link lives
// (1, 7 or 30 days, or never). Closes with true once the server published it; a refusal stays in the sheet
// with its message and the choices made.
class PublishCatalogSheet : public QWidget {
    Q_OBJECT
public:
    // The expiry choices in days, in menu order (0: no expiry).
    static const std::vector<int> expiryChoices;
    static constexpr int defaultExpiry = 7;

    PublishCatalogSheet(CatalogRepository repository, std::vector<CatalogProductOption> products,
                        QWidget* parent = nullptr);

    int expiryDays() const;
    const CatalogProductChoiceModel& choices() const { return *choices_; }
    QString errorText() const;
    bool isBusy() const;

private:
    QCoro::Task<void> submit();
    void updateCount();
    void setError(const QString& text);

    CatalogRepository repository_;
    QLineEdit* title_ = nullptr;
    QComboBox* expiry_ = nullptr;
    QLabel* count_ = nullptr;
    QListView* list_ = nullptr;
    CatalogProductChoiceModel* choices_ = nullptr;
    QLabel* error_ = nullptr;
    ProgressButton* publish_ = nullptr;
};
