/*
 * Lays out the phone and custom field inputs together in one window, in the light and the dark
 * theme and at two sizes, and checks the geometry that results. The form builds and shows the
 * widgets, a helper tests that a widget is neither cut off nor squeezed, and the test body walks
 * the inputs under the chosen theme. Each combination also leaves a picture beside the test
 * program. Palette and style sheet are set before the form is built and put back after it is gone.
 */
#include "core/config/AppTheme.h"
#include "core/config/ThemeProvider.h"
#include "core/widgets/inputs/DynamicCustomFieldsEditor.h"
#include "core/widgets/inputs/PhoneNumberField.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Reads its arguments as Latin-1, so text outside that range needs another way in, such as the
// fromUtf8 used for the Arabic label below.
CustomFieldPair customFieldPair(const char* name, const char* value)
{
    return {{QStringLiteral("name"), QString::fromLatin1(name)}, {QStringLiteral("value"), QString::fromLatin1(value)}};
}

// A form of the size of a window: two phone fields (one right-to-left, one disabled), a filled and an
// empty custom fields editor.
struct Form {
    // Parent of all the other widgets, directly or through the right-to-left wrapper, so
    // destroying the form also deletes what the raw pointers below refer to.
    QWidget window;
    PhoneNumberField* phone = nullptr;
    PhoneNumberField* rtlPhone = nullptr;
    DynamicCustomFieldsEditor* editor = nullptr;
    DynamicCustomFieldsEditor* emptyEditor = nullptr;

    Form(QSize size)
    {
        window.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);

        PhoneNumberField::Options options;
        options.label = QStringLiteral("Contact phone");
        options.initialValue = QStringLiteral("+971 50 123 4567");
        phone = new PhoneNumberField(options, &window);
        column->addWidget(phone);

        // The direction is set on a wrapper and not on the field, so the field meets it as it
        // would on a right-to-left page. The zero margins keep it in line with the other fields.
        auto* rtl = new QWidget(&window);
        rtl->setLayoutDirection(Qt::RightToLeft);
        auto* rtlColumn = new QVBoxLayout(rtl);
        rtlColumn->setContentsMargins(0, 0, 0, 0);
        PhoneNumberField::Options rtlOptions;
        rtlOptions.label = QString::fromUtf8("رقم الهاتف");
        rtlOptions.defaultDialCode = QStringLiteral("+966");
        rtlPhone = new PhoneNumberField(rtlOptions, rtl);
        rtlColumn->addWidget(rtlPhone);
        column->addWidget(rtl);

        PhoneNumberField::Options disabled;
        disabled.label = QStringLiteral("Store phone (locked)");
        disabled.initialValue = QStringLiteral("+1 (202) 555-0123");
        disabled.enabled = false;
        // No pointer is kept: this field takes up room and appears in the picture, but it is not
        // measured.
        column->addWidget(new PhoneNumberField(disabled, &window));

        // The last pair is blank, so a row with neither name nor value is laid out as well. The
        // empty braces stand in the callback's place, as nothing here listens to reports.
        editor = new DynamicCustomFieldsEditor({customFieldPair("GSTIN", "29ABCDE1234F1Z5"),
                                                customFieldPair("Blood Group", "O+"), customFieldPair("", "")},
                                               {}, &window);
        column->addWidget(editor);
        emptyEditor = new DynamicCustomFieldsEditor({}, {}, &window);
        column->addWidget(emptyEditor);
        // Takes up the spare height, so the inputs are not stretched to fill the window.
        column->addStretch(1);

        window.resize(size);
        window.show();
        rtlPhone->lineEdit()->setFocus();
        // Lets the pending show and layout events run, since positions read before that could be
        // stale.
        QCoreApplication::processEvents();
    }
};

// The widget lies inside `outer` and is no smaller than it asks to be.
void expectWhole(const QWidget* widget, const QWidget* outer)
{
    // mapTo carries the top left corner up through the parents, so outer must be an ancestor of
    // the widget. In a window 800 high, an input 30 high placed at y = 760 ends at row 789 and
    // passes; at y = 780 it ends at 809 and fails.
    const QRect inOuter(widget->mapTo(outer, QPoint()), widget->size());
    EXPECT_TRUE(outer->rect().contains(inOuter)) << widget->objectName().toStdString();
    EXPECT_GE(widget->width(), widget->minimumSizeHint().width()) << widget->objectName().toStdString();
    EXPECT_GE(widget->height(), widget->minimumSizeHint().height()) << widget->objectName().toStdString();
}

class InputsRenderTest : public ::testing::TestWithParam<std::tuple<QSize, Brightness>> {};

TEST_P(InputsRenderTest, NothingClippedOrOverlapping)
{
    const auto [size, brightness] = GetParam();
    const QColor primary = ThemeProvider::defaultPrimaryColor();
    const AppTheme theme = brightness == Brightness::light
                               ? AppTheme::light(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary)
                               : AppTheme::dark(std::nullopt, std::nullopt, std::nullopt, AppPageTransition::slide, primary);
    // The theme goes on the application, as the running client applies it.
    const QPalette previousPalette = QApplication::palette();
    // Palette and style sheet belong to the whole application, so without the guard below later
    // tests would run under this theme.
    const QString previousStyleSheet = qApp->styleSheet();
    QApplication::setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet());
    const auto restore = qScopeGuard([&] {
        qApp->setStyleSheet(previousStyleSheet);
        QApplication::setPalette(previousPalette);
    });
    // Built after the theme is set, so its first layout already uses it, and declared after the
    // guard, so it is destroyed before the old theme returns.
    Form form(size);

    for (PhoneNumberField* field : {form.phone, form.rtlPhone}) {
        expectWhole(field->dialCodeBox(), &form.window);
        expectWhole(field->lineEdit(), &form.window);
        // Both rectangles are taken in window coordinates, because positions relative to different
        // parents could not be compared.
        const QRect dial(field->dialCodeBox()->mapTo(&form.window, QPoint()), field->dialCodeBox()->size());
        const QRect input(field->lineEdit()->mapTo(&form.window, QPoint()), field->lineEdit()->size());
        EXPECT_FALSE(dial.intersects(input));
        EXPECT_LT(dial.left(), input.left()); // left to right in both directions
    }
    for (int row = 0; row < form.editor->rowCount(); ++row) {
        expectWhole(form.editor->nameInput(row), &form.window);
        expectWhole(form.editor->valueInput(row), &form.window);
        expectWhole(form.editor->removeButton(row), &form.window);
        // Name and value share the row 4 : 5.
        const double ratio = double(form.editor->nameInput(row)->width()) / form.editor->valueInput(row)->width();
        // 4 / 5 is 0.8, as with widths of 400 and 500. The tolerance accepts 0.75 to 0.85, since
        // layouts round to whole pixels.
        EXPECT_NEAR(ratio, 0.8, 0.05);
    }
    expectWhole(form.editor->addButton(), &form.window);
    expectWhole(form.emptyEditor->emptyLabel(), &form.window);

    const QImage shot = form.window.grab().toImage();
    // grab works in device pixels, so this equality holds at a device pixel ratio of 1.
    EXPECT_EQ(shot.size(), size);
    // Gives names such as inputs-1280x800-light.png, one for each combination, so the runs do not
    // overwrite each other.
    const QString name = QStringLiteral("inputs-%1x%2-%3.png")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(brightness == Brightness::light ? QStringLiteral("light") : QStringLiteral("dark"));
    EXPECT_TRUE(shot.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
}

// Two sizes combined with two themes make four runs.
INSTANTIATE_TEST_SUITE_P(Windows, InputsRenderTest,
                         ::testing::Combine(::testing::Values(QSize(1280, 800), QSize(1024, 720)),
                                            ::testing::Values(Brightness::light, Brightness::dark)));

} // namespace
