/*
 * Builds a framed two-column grid of labels and values from a transfer method's metadata, all of
 * it in the constructor. The pairs come from BankDetails::rows(); their count is kept for the
 * owner, and with no pairs the box hides itself before any layout exists. Nothing refreshes it
 * later, so other metadata needs a new box.
 */
#include "features/pos/widgets/BankDetailsBox.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"
#include "features/pos/BankDetails.h"
#include "features/pos/widgets/PaymentTones.h"
#include "l10n/AppLocalizations.h"

#include <QGridLayout>
#include <QLabel>

BankDetailsBox::BankDetailsBox(const json::Object& metadata, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("bankDetailsBox"));
    const auto rows = BankDetails::rows(metadata);
    rows_ = int(rows.size());
    if (rows.empty()) {
        // An explicitly hidden child stays hidden when its parent is shown, so an empty box takes
        // no space under the chips.
        hide();
        return;
    }
    // The style is built from the object name, which therefore has to be set first.
    setStyleSheet(paymentTones::boxStyle(objectName(), paymentTones::teal()));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    auto* title = new PlainLabel(AppLocalizations::current().accountDetails(), this);
    title->setStyleSheet(QStringLiteral("font-weight: 700; color: %1; background: transparent; border: none;")
                             .arg(paymentTones::teal().name()));
    grid->addWidget(title, 0, 0, 1, 2);
    const QString muted = currentTheme().secondaryText().name();
    const QString strong = currentTheme().strongText().name();
    // Row 0 holds the title across both columns, so three details fill rows 1 to 3.
    int r = 1;
    for (const auto& [label, value] : rows) {
        auto* l = new PlainLabel(label, this);
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(muted));
        auto* v = new PlainLabel(value, this);
        v->setObjectName(QStringLiteral("bankDetailValue"));
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setStyleSheet(
            QStringLiteral("font-weight: 600; color: %1; background: transparent; border: none;").arg(strong));
        grid->addWidget(l, r, 0);
        grid->addWidget(v, r, 1);
        ++r;
    }
    grid->setColumnStretch(1, 1);
}
