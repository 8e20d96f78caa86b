#pragma once
#include "core/models/ProductModel.h"
#include "core/models/TaxRuleModel.h"
#include "core/services/widgets/FilePicker.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class BarcodeScanner;
class FormField;
class InventoryProvider;
class ProductImagePreview;
class ProgressButton;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

// Creates a product or edits one, under the product list's own state holder: the plain fields, a tax rule
// (or a custom rate), a scanned or generated barcode and SKU, a photo from a file (uploaded after the
// save) or an image the server generates from the name, and, for an existing product, delete.
class ProductFormSheet : public QWidget {
    Q_OBJECT
public:
    ProductFormSheet(QPointer<InventoryProvider> provider, std::optional<ProductModel> product,
                     QWidget* parent = nullptr);
    ~ProductFormSheet() override;

    // Where scanned codes come from: none uses the machine's camera (tests put a stand-in here).
    static std::function<BarcodeScanner*()> scannerFactory;

    bool isEditing() const { return product_.has_value(); }
    const std::vector<TaxRuleModel>& taxRules() const { return taxRules_; }
    // The rule chosen in the drop-down, none for "Custom %".
    std::optional<TaxRuleModel> selectedTaxRule() const;
    bool imageGenerationAvailable() const { return aiAvailable_; }

    // Fills the barcode and the SKU where they are empty.
    void autoGenerateIdentifiers();
    QCoro::Task<void> scanBarcode();
    QCoro::Task<void> pickImage();
    QCoro::Task<void> takePhoto();
    QCoro::Task<void> generateAiImage();
    QCoro::Task<void> submit();
    QCoro::Task<void> confirmDelete();

Q_SIGNALS:
    // The tax rules arrived (or failed to) and the availability answer came (or failed).
    void taxRulesSettled();
    void availabilitySettled();

private:
    QCoro::Task<void> loadTaxRules();
    QCoro::Task<void> loadAvailability();
    bool validate();
    void refreshPreview();
    void refreshBusy();
    void onTaxRuleChosen(int index);
    void snack(const QString& text);

    QPointer<InventoryProvider> provider_;
    std::optional<ProductModel> product_;

    FormField* name_ = nullptr;
    FormField* description_ = nullptr;
    FormField* salePrice_ = nullptr;
    FormField* costPrice_ = nullptr;
    FormField* stock_ = nullptr;
    FormField* minStock_ = nullptr;
    FormField* barcode_ = nullptr;
    FormField* sku_ = nullptr;
    FormField* unit_ = nullptr;
    FormField* category_ = nullptr;
    FormField* brand_ = nullptr;
    FormField* taxRate_ = nullptr;
    QComboBox* taxRule_ = nullptr;
    ProductImagePreview* preview_ = nullptr;
    QPushButton* generate_ = nullptr;
    ProgressButton* submit_ = nullptr;
    QPushButton* delete_ = nullptr;

    std::vector<TaxRuleModel> taxRules_;
    std::optional<PickedFile> photo_;
    std::optional<QString> generatedImage_;
    bool aiAvailable_ = false;
    bool generating_ = false;
};
