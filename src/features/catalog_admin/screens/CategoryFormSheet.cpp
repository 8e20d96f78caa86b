/*
 * Builds the category form and sends its values to the repository. The chosen colour lives in
 * `color_`, and the swatches only mirror it: a click goes through chooseColor, which stores the
 * colour and then resets every check mark. Saving reads the inputs into locals and passes runSave
 * a callback that works from those copies.
 */
#include "features/catalog_admin/screens/CategoryFormSheet.h"

#include "core/utils/Detached.h"
#include "core/utils/PlainToolTip.h"
#include "core/widgets/FormField.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/ProgressButton.h"
#include "features/auth/widgets/WrapLayout.h"
#include "features/catalog_admin/CategoriesRepository.h"
#include "features/catalog_admin/CategoryColor.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A round swatch of radius 16 with a white check mark when it is the chosen colour.
class Swatch : public QAbstractButton {
public:
    explicit Swatch(const QColor& colour) : colour_(colour)
    {
        setFixedSize(32, 32);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setToolTip(plainToolTip(CategoryColor::toHex(colour)));
    }
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_);
        p.drawEllipse(rect());
        if (isChecked()) {
            // Text is drawn with the pen, which was switched off for the circle.
            p.setPen(Qt::white);
            p.setFont(MaterialIcon::font(16));
            p.drawText(rect(), Qt::AlignCenter, MaterialIcon::text(0xe5ca)); // check
        }
    }

private:
    QColor colour_;
};
} // namespace

// The base class reads `category` before it is moved into `category_`, so the body must use only
// the member.
CategoryFormSheet::CategoryFormSheet(CategoriesRepository& repository, std::optional<CategoryModel> category,
                                     QWidget* parent)
    : RecordFormSheet(category ? QStringLiteral("Edit category") : QStringLiteral("New category"),
                      category ? QStringLiteral("Save changes") : QStringLiteral("Create category"),
                      QStringLiteral("categoryForm"), parent),
      repository_(repository), category_(std::move(category))
{
    name_ = new FormField(QStringLiteral("Name"), QStringLiteral("categoryName"));
    inputs()->addWidget(name_);
    description_ = new FormField(QStringLiteral("Description (optional)"), QStringLiteral("categoryDescription"), nullptr, 2);
    inputs()->addWidget(description_);

    auto* palette = new QWidget;
    palette->setObjectName(QStringLiteral("categoryPalette"));
    auto* wrap = new WrapLayout(palette, 8, 8);
    for (const QColor& colour : CategoryColor::palette()) {
        auto* swatch = new Swatch(colour);
        // mid(1) drops the "#": the first colour's swatch is named "categorySwatch_4f46e5".
        swatch->setObjectName(QStringLiteral("categorySwatch_") + CategoryColor::toHex(colour).mid(1));
        connect(swatch, &QAbstractButton::clicked, this, [this, colour] { chooseColor(colour); });
        wrap->addWidget(swatch);
        swatches_.push_back(swatch);
    }
    inputs()->addWidget(palette);

    if (category_) {
        name_->setText(category_->name);
        description_->setText(category_->description);
    }
    // A new category, or one whose colour is absent or unreadable, starts on the first palette
    // colour, and saving then writes that colour.
    color_ = CategoryColor::parse(category_ ? category_->color : std::nullopt).value_or(CategoryColor::palette()[0]);
    refreshSwatches();
    connect(saveButton(), &QPushButton::clicked, this, [this] { startDetached(save(), "CategoryFormSheet.save"); });
}

// Also needed when the chosen swatch is clicked again: the click unchecks the button, and the
// refresh checks it once more.
void CategoryFormSheet::chooseColor(const QColor& colour)
{
    color_ = colour;
    refreshSwatches();
}

void CategoryFormSheet::refreshSwatches()
{
    // The cast holds because only Swatch objects are put into the list. A stored colour outside
    // the palette checks no swatch, yet stays in `color_` and is saved unless another is picked.
    // setChecked does not emit clicked, so this cannot call itself through chooseColor.
    for (QAbstractButton* b : swatches_)
        b->setChecked(static_cast<Swatch*>(b)->colour().rgb() == color_.rgb());
}

QCoro::Task<void> CategoryFormSheet::save()
{
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        name_->setError(QStringLiteral("Required"));
        co_return;
    }
    name_->setError(std::nullopt);
    // A local pointer, so the callback below captures no `this` and does not rely on the sheet
    // once it has started.
    CategoriesRepository* repository = &repository_;
    // No id makes the repository create a record; otherwise it edits the existing one.
    const std::optional<QString> id = category_ ? std::optional<QString>(category_->id) : std::nullopt;
    const QString description = description_->text().trimmed();
    const QString colour = CategoryColor::toHex(color_);
    std::function<QCoro::Task<void>()> write = [repository, id, name, colour, description]() {
        // Colour comes before description in saveCategory, and since both are strings, swapping
        // them would still compile.
        return repository->saveCategory(id, name, colour, description);
    };
    co_await runSave(std::move(write));
}
