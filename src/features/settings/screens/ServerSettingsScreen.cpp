#include "features/settings/screens/ServerSettingsScreen.h"

#include "core/storage/AppPreferences.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/MaterialIcon.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr char16_t kBackIcon = 0xe5c4;

} // namespace

ServerSettingsScreen::ServerSettingsScreen(AppPreferences& preferences, QWidget* parent)
    : QWidget(parent)
    , preferences_(preferences)
{
    setObjectName(QStringLiteral("serverSettingsScreen"));
    setAutoFillBackground(true);
    const QString title = AppLocalizations::current().serverAddress();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setProperty("role", QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 8, 16, 8);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("serverSettingsBack"));
    back->setIcon(MaterialIcon::icon(kBackIcon, palette().color(QPalette::WindowText), 22));
    back->setAutoRaise(true);
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] {
        if (AppNavigator* nav = AppNavigator::of(this); nav && nav->canPop())
            nav->pop();
    });
    auto* heading = new QLabel(title, bar);
    heading->setProperty("role", QStringLiteral("heading"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(20);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    barRow->addWidget(back);
    barRow->addWidget(heading, 1);
    layout->addWidget(bar);

    auto* body = new QWidget(this);
    body->setMaximumWidth(560);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(10);
    auto* explain = new QLabel(QStringLiteral("The address of the server this client signs in to, for example %1.")
                                   .arg(AppPreferences::platformServerAddress()),
                               body);
    explain->setWordWrap(true);
    v->addWidget(explain);
    field_ = new QLineEdit(body);
    field_->setObjectName(QStringLiteral("serverAddressField"));
    field_->setPlaceholderText(AppPreferences::platformServerAddress());
    field_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    connect(field_, &QLineEdit::returnPressed, this, &ServerSettingsScreen::save);
    v->addWidget(field_);
    error_ = new QLabel(body);
    error_->setObjectName(QStringLiteral("serverAddressError"));
    error_->setStyleSheet(QStringLiteral("color: #EF4444;"));
    error_->setWordWrap(true);
    error_->hide();
    v->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    auto* useDefault = new QPushButton(QStringLiteral("Use default server"), body);
    useDefault->setObjectName(QStringLiteral("useDefaultServerButton"));
    useDefault->setProperty("variant", QStringLiteral("outlined"));
    connect(useDefault, &QPushButton::clicked, this, [this] {
        field_->setText(AppPreferences::platformServerAddress());
        error_->hide();
    });
    saveButton_ = new QPushButton(QStringLiteral("Save"), body);
    saveButton_->setObjectName(QStringLiteral("saveServerButton"));
    connect(saveButton_, &QPushButton::clicked, this, &ServerSettingsScreen::save);
    buttons->addWidget(useDefault);
    buttons->addStretch(1);
    buttons->addWidget(saveButton_);
    v->addLayout(buttons);

    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(body, 100);
    centre->addStretch(1);
    layout->addLayout(centre);
    layout->addStretch(1);

    startDetached(load(), "ServerSettingsScreen.load");
}

bool ServerSettingsScreen::isFullAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty() && url.query().isEmpty() && url.fragment().isEmpty() && url.userInfo().isEmpty();
}

QCoro::Task<void> ServerSettingsScreen::load()
{
    QPointer<ServerSettingsScreen> self(this);
    const QString address = co_await preferences_.readBaseUrl();
    if (!self)
        co_return;
    if (field_->text().isEmpty())
        field_->setText(address);
    Q_EMIT addressLoaded();
}

void ServerSettingsScreen::save()
{
    const QString text = field_->text().trimmed();
    if (!isFullAddress(text)) {
        error_->setText(QStringLiteral("Enter a full address, such as %1").arg(AppPreferences::platformServerAddress()));
        error_->show();
        return;
    }
    error_->hide();
    startDetached(store(text), "ServerSettingsScreen.save");
}

QCoro::Task<void> ServerSettingsScreen::store(QString address)
{
    QPointer<ServerSettingsScreen> self(this);
    co_await preferences_.saveBaseUrl(address);
    if (!self)
        co_return;
    if (AppNavigator* nav = AppNavigator::of(this); nav && nav->canPop() && nav->top() == this)
        nav->pop(true);
}
