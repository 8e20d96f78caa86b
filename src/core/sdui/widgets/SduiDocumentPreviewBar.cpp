/*
 * Builds a fixed-height bar with two white icon buttons whose clicks run the callbacks given to
 * the constructor. barButton() makes and wires each button, and the constructor lays them out.
 */
#include "core/sdui/widgets/SduiDocumentPreviewBar.h"

#include "core/utils/PlainToolTip.h"
#include "core/widgets/MaterialIcon.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

constexpr char16_t kPrint = 0xe8ad;
constexpr char16_t kShare = 0xe80d;

QToolButton* barButton(QWidget* parent, const char* name, char16_t glyph, const QString& tooltip, std::function<void()> onTap)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIcon(MaterialIcon::icon(glyph, Qt::white, 24));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(plainToolTip(tooltip));
    button->setCursor(Qt::PointingHandCursor);
    // The lambda holds its own copy of the callback, so it lasts as long as the button. An empty
    // callback makes the click do nothing.
    QObject::connect(button, &QToolButton::clicked, button, [onTap] {
        if (onTap)
            onTap();
    });
    return button;
}

} // namespace

SduiDocumentPreviewBar::SduiDocumentPreviewBar(std::function<void()> onPrint, std::function<void()> onShare, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sduiDocumentPreviewBar"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#sduiDocumentPreviewBar { background-color: #0B1120; }"));
    setFixedHeight(56);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    print_ = barButton(this, "sduiPrintButton", kPrint, QStringLiteral("Print"), std::move(onPrint));
    share_ = barButton(this, "sduiShareButton", kShare, QStringLiteral("Share"), std::move(onShare));
    // Three equal stretches, before, between and after the buttons, share the spare width evenly.
    row->addStretch(1);
    row->addWidget(print_);
    row->addStretch(1);
    row->addWidget(share_);
    row->addStretch(1);
}
