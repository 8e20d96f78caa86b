#pragma once
#include <QString>

class ProgressButton;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// The form pieces the storefront's sheets share, in the theme's colours.
namespace StorefrontLook {
// A full-width button in the accent colour with a spinner while busy.
ProgressButton* primaryButton(const QString& text, const QString& objectName, QWidget* parent);
// A caption over a single-line field, both added to `column`; the field is returned.
QLineEdit* labelledField(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& objectName,
                         bool secret = false);
} // namespace StorefrontLook
