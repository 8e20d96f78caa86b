/*
 * Declares the category form, which works on its own copy of the category and holds the chosen
 * colour apart from the swatches that show it.
 */
#pragma once
#include "core/models/CategoryModel.h"
#include "core/widgets/RecordFormSheet.h"

#include <QColor>

class CategoriesRepository;
class FormField;
class QAbstractButton;

// "New category" / "Edit category": name, description and one colour of the palette.
class CategoryFormSheet : public RecordFormSheet {
    Q_OBJECT
public:
    CategoryFormSheet(CategoriesRepository& repository, std::optional<CategoryModel> category,
                      QWidget* parent = nullptr);

    QColor chosenColor() const { return color_; }
    void chooseColor(const QColor& colour);
    QCoro::Task<void> save();

private:
    void refreshSwatches();

    // Not owned; it must outlive the sheet.
    CategoriesRepository& repository_;
    // Empty for a new category, which decides between create and edit on saving.
    std::optional<CategoryModel> category_;
    FormField* name_ = nullptr;
    FormField* description_ = nullptr;
    // Held by their base type because the swatch class is local to the source file.
    std::vector<QAbstractButton*> swatches_;
    QColor color_;
};
