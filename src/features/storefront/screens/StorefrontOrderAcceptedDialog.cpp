/*
 * Builds the confirmation for an accepted order, entirely in the constructor: a badge, the order
 * number, a tracking box when there is a code, a thank-you text and a closing button. The outcome
 * is read once while building and is not stored, so a later change to it does not reach the
 * widget. What remains afterwards is two button handlers, one copying the code and one closing
 * through AdaptiveSheetHost. Both are connected with this widget as context, so they end with it.
 */
#include "features/storefront/screens/StorefrontOrderAcceptedDialog.h"

#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/TextLabel.h"
#include "features/storefront/widgets/StorefrontGlyphs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StorefrontOrderAcceptedDialog::StorefrontOrderAcceptedDialog(const StorefrontOrderOutcome& accepted, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storefrontOrderAccepted"));
    const AppTheme theme = currentTheme();
    const QColor green(0x16, 0xA3, 0x4A);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    auto* badge = new PlainLabel(this);
    badge->setPixmap(MaterialIcon::pixmap(storefrontGlyph::checkCircle, green, 64));
    badge->setAlignment(Qt::AlignCenter);
    column->addWidget(badge);
    auto* title = makeTextLabel(QStringLiteral("Your order has been accepted!"), 19, QFont::Bold, theme.strongText(), this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* number = makeTextLabel(QStringLiteral("Order #") + accepted.saleNumber, 15, QFont::Bold, green, this);
    number->setObjectName(QStringLiteral("storefrontOrderNumber"));
    number->setAlignment(Qt::AlignCenter);
    column->addWidget(number);
    // An absent code and an empty one both skip the whole box, so there is no copy button without
    // a text to copy. The test also makes the dereferences of the optional below valid.
    if (accepted.trackingCode && !accepted.trackingCode->isEmpty()) {
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("storefrontTrackingBox"));
        box->setAttribute(Qt::WA_StyledBackground);
        // The selector goes by the object name, which keeps the dashed border off the labels and
        // the button inside the box. The name set above and the one in the selector have to change
        // together.
        box->setStyleSheet(QStringLiteral("#storefrontTrackingBox { border: 1px dashed %1; border-radius: 10px; }")
                               .arg(theme.border().name()));
        auto* row = new QHBoxLayout(box);
        auto* truck = new PlainLabel(box);
        truck->setPixmap(MaterialIcon::pixmap(storefrontGlyph::truck, theme.secondaryText(), 22));
        row->addWidget(truck);
        auto* texts = new QVBoxLayout;
        texts->addWidget(makeTextLabel(QStringLiteral("Live Tracking Code"), 11, QFont::Normal, theme.secondaryText(), box));
        auto* code = makeTextLabel(*accepted.trackingCode, 15, QFont::Bold, theme.strongText(), box);
        code->setObjectName(QStringLiteral("storefrontTrackingCode"));
        texts->addWidget(code);
        row->addLayout(texts, 1);
        auto* copy = new QPushButton(MaterialIcon::themed(storefrontGlyph::copy, ThemeInk::strongText, 18), QString(), box);
        copy->setObjectName(QStringLiteral("storefrontCopyTracking"));
        copy->setToolTip(QStringLiteral("Copy Tracking Code"));
        copy->setFlat(true);
        // The click comes long after the constructor has returned, when the caller's outcome may
        // be gone. The handler therefore holds its own copy of the code and not the reference.
        const QString tracking = *accepted.trackingCode;
        connect(copy, &QPushButton::clicked, this, [this, tracking] {
            QGuiApplication::clipboard()->setText(tracking);
            showSnackBar(this, QStringLiteral("Tracking code copied to clipboard!"), std::nullopt, 2000);
        });
        row->addWidget(copy);
        column->addWidget(box);
    }
    auto* thanks = makeTextLabel(QStringLiteral("Thank you for shopping with us! Live notifications have been configured "
                                                "to update you at every milestone of your order."),
                                 13, QFont::Normal, theme.secondaryText(), this);
    // Without wrapping, this long sentence would set the minimum width of the whole dialog.
    thanks->setWordWrap(true);
    thanks->setAlignment(Qt::AlignCenter);
    column->addWidget(thanks);
    auto* done = new QPushButton(QStringLiteral("Continue Shopping"), this);
    done->setObjectName(QStringLiteral("storefrontContinueShopping"));
    done->setMinimumHeight(42);
    connect(done, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    column->addWidget(done);
}
