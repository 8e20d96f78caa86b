#include "features/chat/screens/InternalStaffChatListScreen.h"

#include "core/widgets/AppNavigator.h"
#include "core/widgets/MaterialIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kBackIcon = 0xe5c4;
constexpr char16_t kForumIcon = 0xe0bf;

} // namespace

InternalStaffChatListScreen::InternalStaffChatListScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("internalStaffChatListScreen"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setProperty("role", QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 16, 8);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("staffChatBack"));
    back->setIcon(MaterialIcon::icon(kBackIcon, palette().color(QPalette::WindowText), 22));
    back->setAutoRaise(true);
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] {
        if (AppNavigator* nav = AppNavigator::of(this); nav && nav->canPop())
            nav->pop();
    });
    auto* title = new QLabel(QStringLiteral("Live Chat"), bar);
    title->setProperty("role", QStringLiteral("heading"));
    QFont font = title->font();
    font.setPixelSize(20);
    font.setBold(true);
    title->setFont(font);
    row->addWidget(back);
    row->addWidget(title, 1);
    layout->addWidget(bar);

    layout->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(MaterialIcon::pixmap(kForumIcon, QColor(QRgb(0xFF94A3B8)), 48));
    layout->addWidget(icon);
    auto* text = new QLabel(QStringLiteral("Live chat with staff and the support team opens here."), this);
    text->setObjectName(QStringLiteral("staffChatPlaceholderText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch(2);
}
