/*
 * Builds the page frame around a sign-in form: a scrolling column with brand, form card and
 * footer, which on wide windows shares a large white card with an illustration. relayout() picks
 * the wide or narrow arrangement from the width and records it in split_, which spacing, scroll
 * bars, brand placement and painting then read. restyle() turns branding and theme into palette,
 * style sheet and icons. The brand widgets are thrown away and rebuilt when their content or their
 * side of the card changes, whereas the form, footer and trailing action belong to the screen and
 * are kept until replaced.
 */
#include "features/auth/widgets/AuthScaffold.h"

#include "core/widgets/AppNetworkImage.h"

#include "core/config/PlatformBrandingProvider.h"
#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"
#include "features/auth/widgets/AuthIllustration.h"
#include "features/auth/widgets/AuthPrimaryButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kServerIcon = 0xe875;     // dns
constexpr char16_t kBackIcon = 0xe5c4;       // arrow_back
const QColor kSlate(QRgb(0xFF64748B));
const QColor kTitleIconOrange(QRgb(0xFFF97316));
constexpr int kCardRadius = 24;
// Used both for the content margins and for the form width that relayout() reserves. The two must
// agree, or the column in the split card gets less than its maximum width.
constexpr int kFormSideMargin = 24;
// Serves the button's position and the clearance cardRect() keeps around it, so changing it moves
// both together.
constexpr int kServerButtonMargin = 8;

// What the frame shows of the platform branding: the holder's values, or the built-in defaults when no
// holder is reachable (tests of a single screen).
struct Brand {
    QString name = QString::fromUtf8(PlatformBrandingProvider::defaultName);
    std::optional<QString> logoUrl;
    QString tagline = QString::fromUtf8(PlatformBrandingProvider::defaultTagline);
    QString headline;
    QString description;
    QColor primary = PlatformBrandingProvider::defaultPrimaryColor();
    QColor secondary = PlatformBrandingProvider::defaultSecondaryColor();
    QColor authBg = PlatformBrandingProvider::defaultAuthBg();
    std::optional<QString> bannerUrl;
    bool showAuthBanner = false;
    bool headerInline = true;
    bool showTagline = false;
};

// Null when there are no application providers or they hold no branding, so callers must check the
// result.
PlatformBrandingProvider* brandingHolder()
{
    AppProviders* providers = AppProviders::current();
    return providers ? providers->branding() : nullptr;
}

ThemeProvider* themeHolder()
{
    AppProviders* providers = AppProviders::current();
    return providers ? providers->theme() : nullptr;
}

// Takes a fresh snapshot at each call and nothing is cached. A branding change therefore shows
// only once restyle() or a rebuild has read it again.
Brand currentBrand()
{
    Brand b;
    if (PlatformBrandingProvider* p = brandingHolder()) {
        b.name = p->name();
        b.logoUrl = p->logoUrl();
        b.tagline = p->tagline();
        b.headline = p->headline();
        b.description = p->description();
        b.primary = p->primaryColor();
        b.secondary = p->secondaryColor();
        b.authBg = p->authBg();
        b.bannerUrl = p->authBannerUrl();
        b.showAuthBanner = p->showAuthBanner();
        b.headerInline = p->headerInline();
        b.showTagline = p->showTagline();
    }
    return b;
}

// The hex form has no alpha, so a translucent colour is written as rgba with alpha from 0 to 255.
// An opaque colour faded to 0.38 comes out with an alpha of 97.
QString css(const QColor& c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb).toUpper();
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Replaces the alpha instead of multiplying it, so any transparency the colour already had is
// lost.
QColor faded(QColor c, double alpha)
{
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// Scales the channels by 1 - t, so at 0.05 a channel of 240 becomes 228. The result is opaque
// whatever alpha came in.
QColor blendedWithBlack(const QColor& c, double t)
{
    return QColor::fromRgbF(static_cast<float>(c.redF() * (1 - t)), static_cast<float>(c.greenF() * (1 - t)),
                            static_cast<float>(c.blueF() * (1 - t)));
}

// The object name is what the style sheet rules in restyle() select on, so a name changed here
// needs its rule changed as well.
QLabel* textLabel(const QString& text, const char* objectName, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    alignToPage(label);
    return label;
}

// Empties the layout depth first and deletes its widgets at once, not through the event loop, so
// nothing stale remains when the block is measured afterwards. A widget that must survive has to
// be taken out beforehand, as fillBrandBlock() does with the trailing action.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout())
            clearLayout(inner);
        if (QWidget* w = item->widget())
            delete w;
        delete item;
    }
}

} // namespace

AuthScaffold::AuthScaffold(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("authScaffold"));
    setAttribute(Qt::WA_StyledBackground, false);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("authBody"));

    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("authFormScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("authFormContent"));
    auto* outer = new QVBoxLayout(content);
    contentLayout_ = outer;
    // This stretch and the one after the column centre the form vertically when the viewport is
    // taller than the content. When it is not, both shrink to nothing and the area scrolls.
    outer->addStretch(1);
    auto* centring = new QHBoxLayout;
    centring->addStretch(1);
    column_ = new QWidget(content);
    column_->setObjectName(QStringLiteral("authFormColumn"));
    column_->setMaximumWidth(maxWidth_);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The column claims 100 of 102 shares of the width until its maximum stops it. What is left
    // over then goes evenly to both sides and centres it.
    centring->addWidget(column_, 100);
    centring->addStretch(1);
    outer->addLayout(centring);
    outer->addStretch(1);
    // The content widget was made without a parent; the scroll area takes ownership of it here.
    scroll_->setWidget(content);

    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(0);

    brandBlock_ = new QWidget(column_);
    brandBlock_->setObjectName(QStringLiteral("authBrandBlock"));
    // The layout attaches itself to the widget. fillBrandBlock() casts it back to QVBoxLayout, so
    // this block and the one on the illustration must keep that type.
    new QVBoxLayout(brandBlock_);
    columnLayout_->addWidget(brandBlock_);

    card_ = new QFrame(column_);
    card_->setObjectName(QStringLiteral("authCard"));
    cardLayout_ = new QVBoxLayout(card_);
    cardLayout_->setSpacing(6);

    titleRow_ = new QWidget(card_);
    titleRow_->setObjectName(QStringLiteral("authTitleRow"));
    auto* titleRowLayout = new QHBoxLayout(titleRow_);
    titleRowLayout->setContentsMargins(0, 0, 0, 0);
    titleRowLayout->setSpacing(8);
    backButton_ = new QToolButton(titleRow_);
    backButton_->setObjectName(QStringLiteral("authBackButton"));
    backButton_->setProperty("authVariant", QStringLiteral("icon"));
    backButton_->setToolTip(QStringLiteral("Back"));
    backButton_->setIconSize(QSize(22, 22));
    backButton_->setCursor(Qt::PointingHandCursor);
    AppNavigator::markBackControl(backButton_);
    connect(backButton_, &QToolButton::clicked, this, [this] {
        // Asked again at the click, because the navigator may have changed since the button was
        // last shown or hidden.
        if (AppNavigator* nav = AppNavigator::of(this); nav && nav->canPop())
            nav->pop();
    });
    titleIconLabel_ = new PlainLabel(titleRow_);
    titleIconLabel_->setObjectName(QStringLiteral("authTitleIcon"));
    titleLabel_ = textLabel(QString(), "authTitle", titleRow_);
    titleRowLayout->addWidget(backButton_, 0, Qt::AlignVCenter);
    titleRowLayout->addWidget(titleIconLabel_, 0, Qt::AlignVCenter);
    titleRowLayout->addWidget(titleLabel_, 1, Qt::AlignVCenter);
    subtitleLabel_ = textLabel(QString(), "authSubtitle", card_);
    subtitleLabel_->setProperty("authRole", QStringLiteral("muted"));
    cardLayout_->addWidget(titleRow_);
    cardLayout_->addWidget(subtitleLabel_);
    // The card's fixed head ends with this gap. setChild() appends the form after it, so whatever
    // belongs above the form must be added before this point.
    cardLayout_->addSpacing(14);
    columnLayout_->addWidget(card_);

    footerHolder_ = new QWidget(column_);
    footerHolder_->setObjectName(QStringLiteral("authFooter"));
    auto* footerLayout = new QVBoxLayout(footerHolder_);
    footerLayout->setContentsMargins(0, 14, 0, 0);
    // Hidden while there is no footer, so that its 14 px top margin takes no height in the column.
    footerHolder_->hide();
    columnLayout_->addWidget(footerHolder_);

    illustration_ = new AuthIllustration(body_);
    illustration_->setCornerRadius(kCardRadius);
    // A child of the illustration but in no layout there, so placeArtBrand() sets its geometry by
    // hand.
    artBrand_ = new QWidget(illustration_);
    artBrand_->setObjectName(QStringLiteral("authArtBrand"));
    new QVBoxLayout(artBrand_);
    artBrand_->hide();

    // Belongs to the frame and not to the body, so its coordinates are those of the whole page. It
    // mirrors the form's own scroll bar, which is switched off in the split card.
    edgeBar_ = new QScrollBar(Qt::Vertical, this);
    edgeBar_->setObjectName(QStringLiteral("authEdgeScrollBar"));
    edgeBar_->hide();
    QScrollBar* inner = scroll_->verticalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, &AuthScaffold::updateEdgeBar);
    // The two bars drive each other. This does not loop, because setValue() emits valueChanged
    // only when the value really changes.
    connect(inner, &QScrollBar::valueChanged, edgeBar_, &QScrollBar::setValue);
    connect(edgeBar_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    serverButton_ = new QToolButton(this);
    serverButton_->setObjectName(QStringLiteral("authServerAddressButton"));
    serverButton_->setProperty("authVariant", QStringLiteral("icon"));
    serverButton_->setToolTip(QStringLiteral("Server address"));
    serverButton_->setIconSize(QSize(22, 22));
    // Fixed here because cardRect() and relayout() compute with this size and no layout manages
    // the button.
    serverButton_->setFixedSize(40, 40);
    serverButton_->setCursor(Qt::PointingHandCursor);
    serverButton_->hide();
    connect(serverButton_, &QToolButton::clicked, this, [this] {
        if (onServerAddress_)
            onServerAddress_();
    });

    // New branding can change texts and logo as well as colours, so the brand widgets are rebuilt
    // too. A theme change affects only colours, and restyle() is enough for it.
    if (PlatformBrandingProvider* branding = brandingHolder())
        connect(branding, &PlatformBrandingProvider::changed, this, [this] {
            restyle();
            rebuildBrandBlock();
        });
    if (ThemeProvider* theme = themeHolder())
        connect(theme, &ThemeProvider::changed, this, &AuthScaffold::restyle);

    // These calls touch widgets from all over the frame, so they must stay after the last one is
    // created.
    restyle();
    applySplitSpacing();
    rebuildTitle();
    rebuildBrandBlock();
}

AuthScaffold::~AuthScaffold()
{
    // Qt would drop this connection only in the QObject destructor, after this class's members are
    // gone. Cutting it here keeps a late navigator change from reaching updateBackButton() in
    // between.
    disconnect(navigatorConnection_);
}

// ---- fields ---------------------------------------------------------------------------------------------

void AuthScaffold::setTitle(const std::optional<QString>& title)
{
    title_ = title;
    rebuildTitle();
}

void AuthScaffold::setSubtitle(const std::optional<QString>& subtitle)
{
    subtitle_ = subtitle;
    rebuildTitle();
}

void AuthScaffold::setTitleIcon(std::optional<char16_t> icon)
{
    titleIcon_ = icon;
    rebuildTitle();
}

void AuthScaffold::setHeadline(const std::optional<QString>& headline)
{
    headline_ = headline;
    rebuildBrandBlock();
    // Ends in updateBackButton(), which asks usesHeadlineLayout(), so the back button is decided
    // again for the new headline.
    rebuildTitle();
}

void AuthScaffold::setDescription(const std::optional<QString>& description)
{
    description_ = description;
    rebuildBrandBlock();
}

void AuthScaffold::setShowHeadline(bool showHeadline)
{
    showHeadline_ = showHeadline;
    rebuildBrandBlock();
    rebuildTitle();
}

// Takes ownership; null removes the action, and passing the current one again keeps it. The action
// is first parked directly under the frame. The rebuild then gives it a place only in the headline
// layout and leaves it hidden otherwise.
void AuthScaffold::setTrailingAction(QWidget* action)
{
    if (trailing_ && trailing_ != action)
        trailing_->deleteLater();
    trailing_ = action;
    if (action)
        action->setParent(this);
    rebuildBrandBlock();
}

// Takes ownership. The previous form is deleted on a later turn of the event loop, so a handler
// running inside it can ask for its own replacement. Passing the same widget again does not delete
// it.
void AuthScaffold::setChild(QWidget* child)
{
    if (child_ && child_ != child)
        child_->deleteLater();
    child_ = child;
    if (child)
        cardLayout_->addWidget(child);
}

// Takes ownership in the same way as setChild(). Null removes the footer and hides its holder,
// margin included.
void AuthScaffold::setFooter(QWidget* footer)
{
    if (footer_ && footer_ != footer)
        footer_->deleteLater();
    footer_ = footer;
    if (footer)
        footerHolder_->layout()->addWidget(footer);
    footerHolder_->setVisible(footer != nullptr);
}

void AuthScaffold::setOnServerAddress(std::function<void()> onServerAddress)
{
    onServerAddress_ = std::move(onServerAddress);
    // An empty function counts as false and hides the button.
    serverButton_->setVisible(static_cast<bool>(onServerAddress_));
    relayout(); // the card keeps clear of the button
}

void AuthScaffold::setMaxWidth(int maxWidth)
{
    maxWidth_ = maxWidth;
    column_->setMaximumWidth(maxWidth);
}

// ---- colours --------------------------------------------------------------------------------------------

QColor AuthScaffold::primaryColor() const
{
    // A brand colour held by the theme wins. Without one, the branding's primary is used rather
    // than the theme's general primary colour.
    if (ThemeProvider* theme = themeHolder(); theme && theme->hasBrandColor())
        return theme->primaryColor();
    return currentBrand().primary;
}

QColor AuthScaffold::secondaryColor() const
{
    return currentBrand().secondary;
}

QColor AuthScaffold::background() const
{
    return currentBrand().authBg;
}

// Walks up from the widget itself to the nearest frame and takes its colour, so the answer can
// change when the widget gets another parent. Outside a frame the theme's primary applies, whether
// or not it is a brand colour, and without a theme the built-in default does.
QColor AuthScaffold::primaryColorFor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* frame = qobject_cast<const AuthScaffold*>(w))
            return frame->primaryColor();
    if (ThemeProvider* theme = themeHolder())
        return theme->primaryColor();
    return PlatformBrandingProvider::defaultPrimaryColor();
}

// Pushes the current branding and theme into the palette, the style sheet and whatever neither of
// them reaches. It can be run again at any time, since each part is replaced as a whole.
void AuthScaffold::restyle()
{
    const Brand brand = currentBrand();
    const QColor primary = primaryColor();
    const QColor text = brand.secondary;
    const QString v_text = css(text);
    const QString v_primary = css(primary);
    const QString v_disabled = css(faded(text, 0.38));
    const QString v_muted = css(kSlate);

    // The frame's own light palette: the application's may be dark.
    QPalette pal = palette();
    // The three groups are set one by one because only the disabled one gets faded text. Leaving a
    // group out would let the inherited colours show in that state.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Window, brand.authBg);
        pal.setColor(g, QPalette::WindowText, g == QPalette::Disabled ? faded(text, 0.38) : text);
        pal.setColor(g, QPalette::Base, QColor(QRgb(0xFFF1F5F9)));
        pal.setColor(g, QPalette::Text, g == QPalette::Disabled ? faded(text, 0.38) : text);
        pal.setColor(g, QPalette::PlaceholderText, QColor(QRgb(0xFF94A3B8)));
        pal.setColor(g, QPalette::Button, Qt::white);
        pal.setColor(g, QPalette::ButtonText, text);
        pal.setColor(g, QPalette::Highlight, primary);
        pal.setColor(g, QPalette::HighlightedText, Qt::white);
        pal.setColor(g, QPalette::Link, primary);
    }
    setPalette(pal);

    // Every rule of the application's style sheet that reaches these widgets is restated here, so that a
    // dark application theme leaves no trace on the frame.
    QString s;
    // The broad rules come first. The later ones name an object or a property, so they are more
    // specific and override these colours.
    s += QStringLiteral("QWidget { color: %1; }\nQWidget:disabled { color: %2; }\n").arg(v_text, v_disabled);
    // These containers lie above what paintEvent() draws. A background on one of them would cover
    // the page gradient or the white split card.
    s += QStringLiteral(
        "QScrollArea#authFormScroll, QWidget#authFormContent, QWidget#authFormColumn, QWidget#authBody, "
        "QWidget#authBrandBlock, QWidget#authArtBrand, QWidget#authFooter, QWidget#authTitleRow { background: transparent; border: none; }\n"
        "QLabel { background: transparent; }\n");
    // The flat property is switched by applySplitSpacing(), which must polish the card again for
    // the second rule to take effect.
    s += QStringLiteral("QFrame#authCard { background-color: #FFFFFF; border: 1px solid #E8EDF3; "
                        "border-radius: 20px; }\n"
                        "QFrame#authCard[flat=\"true\"] { border: none; }\n");
    s += QStringLiteral("QLabel#authTitle { color: %1; font-size: 24px; font-weight: 800; }\n"
                        "QLabel#authSubtitle { color: %2; font-size: 14px; }\n"
                        "QLabel#authBrandName { color: %1; font-size: 24px; font-weight: 700; }\n"
                        "QLabel#authBrandNameCompact { color: %1; font-size: 28px; font-weight: 800; }\n"
                        "QLabel#authHeadline { color: %1; font-size: 27px; font-weight: 800; }\n"
                        "QLabel#authDescription, QLabel#authTagline { color: %2; font-size: 15px; }\n")
             .arg(v_text, v_muted);
    // Roles are dynamic properties set by the widgets themselves: the divider uses hint and rule,
    // the info card strong and muted. Renaming a role here silently removes its styling there.
    s += QStringLiteral("QLabel[authRole=\"fieldLabel\"] { color: %1; font-size: 13px; font-weight: 700; }\n"
                        "QLabel[authRole=\"muted\"] { color: %2; font-size: 14px; }\n"
                        "QLabel[authRole=\"hint\"] { color: #94A3B8; font-size: 13px; }\n"
                        "QLabel[authRole=\"strong\"] { color: %1; font-size: 14px; font-weight: 700; }\n"
                        "QLabel[authRole=\"fieldError\"] { color: #EF4444; font-size: 12px; }\n"
                        "QFrame[authRole=\"rule\"] { background-color: #E2E8F0; border: none; }\n")
             .arg(v_text, v_muted);
    // Each focus rule thickens the border by 1 px and cuts the padding by 1 px, so the text does
    // not jump: 1 + 9 equals 2 + 8 vertically, and 1 + 12 equals 2 + 11 horizontally. Change
    // border and padding together.
    s += QStringLiteral(
             "QLineEdit[authInput=\"true\"] { background-color: #F1F5F9; color: %1; border: 1px solid #E2E8F0; "
             "border-radius: 14px; padding: 9px 12px; font-size: 14px; selection-background-color: %2; "
             "selection-color: #FFFFFF; }\n"
             "QLineEdit[authInput=\"true\"]:focus { border: 2px solid #F97316; padding: 8px 11px; }\n"
             "QLineEdit[authInput=\"true\"][error=\"true\"] { border: 1px solid #EF4444; padding: 9px 12px; }\n"
             "QLineEdit[authInput=\"true\"][error=\"true\"]:focus { border: 2px solid #EF4444; padding: 8px 11px; }\n"
             "QLineEdit[authInput=\"true\"]:disabled { color: %3; }\n")
             .arg(v_text, v_primary, v_disabled);
    s += QStringLiteral(
             "QPushButton[authVariant=\"link\"] { background-color: transparent; border: none; border-radius: 8px; "
             "min-height: 0px; padding: 4px 4px; color: %1; font-size: 14px; font-weight: 700; }\n"
             "QPushButton[authVariant=\"link\"]:hover { background-color: %2; }\n"
             "QPushButton[authVariant=\"link\"]:pressed { background-color: %3; }\n"
             "QPushButton[authVariant=\"link\"]:disabled { background-color: transparent; color: %4; }\n"
             "QPushButton[authVariant=\"chip\"] { background-color: #FFFFFF; border: 1px solid #E2E8F0; "
             "border-radius: 17px; min-height: 0px; padding: 7px 14px; color: %5; font-size: 13px; "
             "font-weight: 600; }\n"
             "QPushButton[authVariant=\"chip\"]:hover { background-color: #F8FAFC; }\n"
             "QPushButton[authVariant=\"chip\"]:pressed { background-color: #F1F5F9; }\n"
             "QPushButton[authVariant=\"chip\"]:disabled { background-color: #FFFFFF; color: %4; }\n"
             "QToolButton[authVariant=\"icon\"] { background-color: transparent; border: none; border-radius: 20px; "
             "padding: 6px; }\n"
             "QToolButton[authVariant=\"icon\"]:hover { background-color: %2; }\n")
             .arg(v_primary, css(faded(primary, 0.08)), css(faded(primary, 0.14)), v_disabled, v_text);
    setStyleSheet(s);

    // Icons are pixmaps already drawn in a colour, which the style sheet cannot recolour, so they
    // are rendered again here.
    serverButton_->setIcon(MaterialIcon::icon(kServerIcon, text, 22));
    backButton_->setIcon(QIcon(pointingAlong(MaterialIcon::pixmap(kBackIcon, text, 22), layoutDirection())));
    if (titleIcon_)
        titleIconLabel_->setPixmap(MaterialIcon::pixmap(*titleIcon_, kTitleIconOrange, 26));
    illustration_->setAccent(primary);
    // The buttons look up their fill when painting, but their shadow holds a copy of the colour
    // that has to be renewed.
    for (AuthPrimaryButton* button : findChildren<AuthPrimaryButton*>())
        button->followFrameColour();
    // With the banner switched off no address is passed on, even if the branding has one, and the
    // painted scene is shown.
    illustration_->setBannerUrl(brand.showAuthBanner ? brand.bannerUrl : std::nullopt);
    update();
}

// ---- content --------------------------------------------------------------------------------------------

void AuthScaffold::rebuildTitle()
{
    // The row also holds the back button and the title icon, so without a title neither of them
    // shows. An empty title differs from none: it keeps the row.
    titleRow_->setVisible(title_.has_value());
    titleLabel_->setText(title_.value_or(QString()));
    titleIconLabel_->setVisible(titleIcon_.has_value());
    if (titleIcon_)
        titleIconLabel_->setPixmap(MaterialIcon::pixmap(*titleIcon_, kTitleIconOrange, 26));
    subtitleLabel_->setVisible(subtitle_.has_value());
    subtitleLabel_->setText(subtitle_.value_or(QString()));
    alignToPage(titleLabel_);
    alignToPage(subtitleLabel_);
    updateBackButton();
}

void AuthScaffold::updateBackButton()
{
    // The navigator is looked up only while the frame is visible. Until then the button stays
    // hidden, and showEvent() decides again.
    const AppNavigator* nav = isVisible() ? AppNavigator::of(this) : nullptr;
    backButton_->setVisible(title_.has_value() && !usesHeadlineLayout() && nav && nav->canPop());
}

// fillBrandBlock() calls this only when there is a non-empty logo address. The fixed height keeps
// the layout the same whether or not the picture has arrived.
QWidget* AuthScaffold::makeLogo(QWidget* parent) const
{
    constexpr char16_t storefrontIcon = 0xea12;
    const Brand brand = currentBrand();
    auto* logo = new AppNetworkImage(brand.logoUrl.value_or(QString()), QString(), std::nullopt, 40,
                                     ImageFit::contain, storefrontIcon, Qt::AlignLeft | Qt::AlignVCenter, parent);
    logo->setObjectName(QStringLiteral("authLogo"));
    logo->setFixedHeight(40);
    logo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return logo;
}

// Works in three steps that depend on their order: build the widgets, show them, then measure and
// place the block on the illustration.
void AuthScaffold::rebuildBrandBlock()
{
    fillBrandBlock();
    // Whatever was built shows at once, not on the next turn of the event loop, and is measured so.
    for (QWidget* block : {brandBlock_, artBrand_})
        for (QWidget* w : block->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isHidden())
                w->show();
    placeArtBrand();
}

// Clears both possible homes of the brand, the form column and the illustration, and fills the one
// that brandFitsOnArt() picks. The headline layout stacks logo, name, headline and description and
// skips the empty ones; the compact layout shows name, logo and, if switched on, the tagline.
void AuthScaffold::fillBrandBlock()
{
    const Brand brand = currentBrand();
    const bool headlineLayout = usesHeadlineLayout();
    const bool hasLogo = brand.logoUrl && !brand.logoUrl->isEmpty();
    const QString name = brand.name.trimmed();
    // A value set by the screen wins even when it is empty, so a screen can suppress the
    // platform's headline by setting a blank one. The same goes for the description.
    const QString headline = headline_.value_or(brand.headline).trimmed();
    const QString description = description_.value_or(brand.description).trimmed();

    // Keep the screen's trailing action out of the teardown below.
    if (trailing_) {
        trailing_->hide();
        // Changing the parent makes the old layout drop the widget, so clearLayout() below no
        // longer finds it.
        trailing_->setParent(this);
    }
    auto* formSide = static_cast<QVBoxLayout*>(brandBlock_->layout());
    auto* artSide = static_cast<QVBoxLayout*>(artBrand_->layout());
    clearLayout(formSide);
    clearLayout(artSide);
    formSide->setContentsMargins(4, 0, 4, 22);
    formSide->setSpacing(6);
    artSide->setContentsMargins(0, 0, 0, 0);
    artSide->setSpacing(6);

    // In the split card the brand moves over the illustration, which has room to spare, so that the form
    // alone fills its half; the screen's trailing action stays with the form it belongs to.
    const bool onArt = brandFitsOnArt();
    // Remembers where the brand was built. relayout() compares this with brandFitsOnArt() and
    // rebuilds only when the two differ.
    brandOnArt_ = onArt;
    QWidget* holder = onArt ? artBrand_ : brandBlock_;
    QVBoxLayout* layout = onArt ? artSide : formSide;
    // The compact layout counts as having content even with a blank name. The headline layout can
    // turn out empty.
    const bool brandContent = hasLogo || !headlineLayout || !name.isEmpty() || !headline.isEmpty() ||
                              !description.isEmpty();
    const bool trailingHere = headlineLayout && trailing_;
    // With the brand on the illustration, the block above the form remains only for the trailing
    // action; otherwise its margins would leave an empty strip. The block on the illustration is
    // shown or hidden by placeArtBrand().
    brandBlock_->setVisible(onArt ? trailingHere : (brandContent || trailingHere));
    if (onArt && trailingHere) {
        formSide->setContentsMargins(4, 0, 4, 12);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        trailing_->setParent(brandBlock_);
        row->addWidget(trailing_, 0, Qt::AlignVCenter);
        formSide->addLayout(row);
    }
    if (!brandContent) {
        return;
    }

    if (headlineLayout) {
        const bool trailingInRow = trailingHere && !onArt;
        if (hasLogo || trailingInRow) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            if (hasLogo)
                row->addWidget(makeLogo(holder), 1, Qt::AlignLeft | Qt::AlignVCenter);
            else
                row->addStretch(1);
            // Either the logo's stretch or the empty one before this pushes the action to the far
            // end of the row.
            if (trailingInRow) {
                trailing_->setParent(brandBlock_);
                row->addWidget(trailing_, 0, Qt::AlignRight | Qt::AlignVCenter);
            }
            layout->addLayout(row);
            layout->addSpacing(10);
        }
        if (!name.isEmpty())
            layout->addWidget(textLabel(name, "authBrandName", holder));
        if (!headline.isEmpty())
            layout->addWidget(textLabel(headline, "authHeadline", holder));
        if (!description.isEmpty())
            layout->addWidget(textLabel(description, "authDescription", holder));
        return;
    }

    // Compact: the name as stored, the logo only when there is one.
    auto* nameLabel = textLabel(brand.name, "authBrandNameCompact", holder);
    if (hasLogo && brand.headerInline) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        QWidget* logo = makeLogo(holder);
        logo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->addWidget(logo, 0, Qt::AlignVCenter);
        // The name's preferred width is ignored, so a long name takes only what the logo leaves
        // and wraps there instead of widening the row.
        nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(nameLabel, 1, Qt::AlignVCenter);
        layout->addLayout(row);
    } else {
        if (hasLogo)
            layout->addWidget(makeLogo(holder));
        layout->addWidget(nameLabel);
    }
    // A tagline of nothing but spaces is treated as absent, though a real one is shown as stored,
    // untrimmed.
    if (brand.showTagline && !brand.tagline.trimmed().isEmpty()) {
        auto* tagline = textLabel(brand.tagline, "authTagline", holder);
        layout->addWidget(tagline);
    }
}

void AuthScaffold::placeArtBrand()
{
    // Without brand widgets on the panel no space is reserved, and the scene or banner gets the
    // full height.
    const bool shown = brandOnArt_.value_or(false) && artBrand_->layout()->count() > 0;
    if (!shown) {
        artBrand_->hide();
        illustration_->setReservedTop(0);
        return;
    }
    // At the top of the panel with the scene's own margin, the scene below it; a narrow panel keeps more
    // of its width for the text.
    const QSize art = illustration_->size();
    // A panel 500 px wide keeps 44 px on each side and leaves 412 for the text; one of 300 keeps
    // 24 and leaves 252.
    const int pad = art.width() >= 400 ? 44 : 24;
    const int width = std::max(0, art.width() - 2 * pad);
    // Fonts come from the style sheet and apply only once the widgets are polished. Measuring
    // earlier would use the wrong text sizes.
    artBrand_->ensurePolished();
    // Wrapped labels make the height depend on the width. A negative answer means it does not, and
    // the size hint serves instead. The result is capped so that the block keeps its padding at
    // the bottom of the panel.
    const int byWidth = artBrand_->heightForWidth(width);
    const int height = std::min(byWidth >= 0 ? byWidth : artBrand_->sizeHint().height(),
                                std::max(0, art.height() - 2 * pad));
    artBrand_->setGeometry(pad, pad, width, height);
    artBrand_->show();
    // Both the padding above and the block itself are reserved: with a padding of 44 and a height
    // of 120, the scene starts below 164.
    illustration_->setReservedTop(pad + height);
}

// Reads the panel's current width, so relayout() must set split_ and the panel's geometry before
// asking. Below 240 px the brand stays above the form.
bool AuthScaffold::brandFitsOnArt() const
{
    constexpr int narrowestPanel = 240;
    return split_ && illustration_->width() >= narrowestPanel;
}

// ---- geometry and painting ------------------------------------------------------------------------------

QRect AuthScaffold::cardRect() const
{
    int w = std::min(width() - 2 * cardInset, cardMaxWidth);
    const int h = std::min(height() - 2 * cardInset, cardMaxHeight);
    // The server-address button sits in the page's top corner: a card reaching up beside it keeps clear of
    // it, with the same gap on the other side so the card stays centred.
    if (onServerAddress_) {
        // With an 8 px margin on both sides of the 40 px button this is 56. If the gap above the
        // card is smaller than that, the card gives up 56 px on the left and on the right, so its
        // width is at most the page's minus 112.
        const int buttonClearance = kServerButtonMargin + serverButton_->width() + kServerButtonMargin;
        if ((height() - h) / 2 < kServerButtonMargin + serverButton_->height() + kServerButtonMargin)
            w = std::min(w, width() - 2 * buttonClearance);
    }
    return QRect((width() - w) / 2, (height() - h) / 2, std::max(0, w), std::max(0, h));
}

// Places everything that no layout manages. The order matters: split_ and the illustration's
// geometry come first, since the brand's placement depends on them, and spacing and the edge bar
// follow. Positions are computed left to right and then mirrored by visualRect() for right-to-left
// pages.
void AuthScaffold::relayout()
{
    split_ = width() >= splitBreakpoint;
    const Qt::LayoutDirection direction = layoutDirection();
    if (split_) {
        const QRect card = cardRect();
        body_->setGeometry(card);
        // The form takes the width it needs before the illustration gets the rest; the illustration only
        // shares equally when there is room for both.
        const int barWidth = edgeBar_->sizeHint().width();
        // Suppose the column may be 440 wide and the bar is 14: the form needs 440 + 48 + 14 =
        // 502. A 900 px card then gives it 502 and the illustration 398, while a 1200 px card is
        // split 600 to 600. In a card narrower than 502 the form takes all of it and the
        // illustration is hidden.
        const int formNeeds = maxWidth_ + 2 * kFormSideMargin + barWidth;
        const int formWidth = std::min(card.width(), std::max(card.width() / 2, formNeeds));
        const QRect all = body_->rect();
        scroll_->setGeometry(QStyle::visualRect(direction, all, QRect(0, 0, formWidth, card.height())));
        const QRect art(formWidth, 0, card.width() - formWidth, card.height());
        illustration_->setGeometry(QStyle::visualRect(direction, all, art));
        illustration_->setVisible(art.width() > 0);
        // A scroll bar between the form and the illustration reads as a rule down the middle of the card:
        // the form's own bar is off and this one runs along the card's outer edge.
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Starts and ends one corner radius inside the card to clear its rounded corners: in a
        // card 600 high it runs from 24 to 576. The rectangle is relative to the card, hence the
        // translation to page coordinates below.
        const QRect bar(card.width() - barWidth - 4, kCardRadius, barWidth, card.height() - 2 * kCardRadius);
        edgeBar_->setGeometry(QStyle::visualRect(direction, all, bar).translated(card.topLeft()));
        edgeBar_->raise();
    } else {
        body_->setGeometry(rect());
        scroll_->setGeometry(body_->rect());
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        illustration_->hide();
    }
    // Rebuilding deletes and recreates the brand widgets, so it happens only when the brand
    // changes sides. On other resizes the existing block is just measured and placed again.
    if (brandOnArt_ != brandFitsOnArt())
        rebuildBrandBlock();
    else
        placeArtBrand();
    applySplitSpacing();
    updateEdgeBar();
    // The button sits in the top right corner, or in the top left one on a right-to-left page.
    serverButton_->move(QStyle::visualRect(direction, rect(),
                                           QRect(width() - serverButton_->width() - kServerButtonMargin,
                                                 kServerButtonMargin, serverButton_->width(), serverButton_->height()))
                            .topLeft());
    serverButton_->raise();
    update();
}

void AuthScaffold::applySplitSpacing()
{
    // Inside the wide white card the form's own card would be a frame within a frame, and its padding and
    // the outer margins are height the form needs to fit without scrolling: the card goes flat there.
    if (spacingFor_ == split_)
        return;
    // relayout() runs at every resize. Remembering the applied state limits the costly polishing
    // to the moments when the arrangement flips.
    spacingFor_ = split_;
    card_->setProperty("flat", split_);
    // Selectors on a dynamic property are not evaluated again when it changes. Removing and
    // reapplying the style makes the flat rule take hold or let go.
    card_->style()->unpolish(card_);
    card_->style()->polish(card_);
    // Polishing again does not measure the frame again: a card polished before it went flat (or back) kept
    // its old border width, and the form inside it sat a pixel in from where it belongs.
    card_->setFrameStyle(card_->frameStyle());
    if (split_) {
        contentLayout_->setContentsMargins(kFormSideMargin, 12, kFormSideMargin, 12);
        cardLayout_->setContentsMargins(0, 0, 0, 0);
    } else {
        contentLayout_->setContentsMargins(24, 32, 24, 32);
        cardLayout_->setContentsMargins(28, 28, 28, 28);
    }
}

// Copies the state of the form's hidden bar to the visible one. The range must come before the
// value, because setValue() clamps to the range in force. The bar shows only in the split card and
// only when there is something to scroll.
void AuthScaffold::updateEdgeBar()
{
    const QScrollBar* inner = scroll_->verticalScrollBar();
    edgeBar_->setRange(inner->minimum(), inner->maximum());
    edgeBar_->setPageStep(inner->pageStep());
    edgeBar_->setSingleStep(inner->singleStep());
    edgeBar_->setValue(inner->value());
    edgeBar_->setVisible(split_ && inner->maximum() > inner->minimum());
}

void AuthScaffold::resizeEvent(QResizeEvent*)
{
    relayout();
}

void AuthScaffold::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // Text alignment, the arrow's direction and the hand-placed geometry each depend on the
        // page direction, so all three are renewed.
        realignToPage(this);
        backButton_->setIcon(
            QIcon(pointingAlong(MaterialIcon::pixmap(kBackIcon, secondaryColor(), 22), layoutDirection())));
        relayout();
    }
}

void AuthScaffold::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A frame can be shown many times and under another navigator than before. Dropping the old
    // connection first prevents duplicate calls and calls from a navigator it has left.
    disconnect(navigatorConnection_);
    if (AppNavigator* nav = AppNavigator::of(this))
        navigatorConnection_ = connect(nav, &AppNavigator::changed, this, &AuthScaffold::updateBackButton);
    updateBackButton();
    relayout();
}

// Paints the page from back to front: gradient, circles, then in the split arrangement the card's
// shadow and the white card. The child widgets are drawn over this.
void AuthScaffold::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor bg = background();
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, bg);
    gradient.setColorAt(1, blendedWithBlack(bg, 0.05));
    p.fillRect(rect(), gradient);

    // Two large translucent circles cut off by the top-right and bottom-left corners (decoration only).
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    // On a page of 1000 by 800 the first circle has radius 280 around (930, 56) and the second
    // radius 240 around (36, 752), so both run past their corner.
    const qreal r1 = std::max(width(), height()) * 0.28;
    p.drawEllipse(QPointF(width() - r1 * 0.25, r1 * 0.2), r1, r1);
    const qreal r2 = std::max(width(), height()) * 0.24;
    p.drawEllipse(QPointF(r2 * 0.15, height() - r2 * 0.2), r2, r2);

    if (!split_)
        return;
    const QRectF card = cardRect();
    // A soft shadow: rings of low alpha growing outward, a little lower than the card.
    for (int i = 10; i >= 1; --i) {
        // Each ring is a filled shape, not an outline, so the faint layers add up toward the card.
        // The outermost reaches 16 px to the sides, 6 above and 24 below. They must be painted
        // before the white card, which covers their middle.
        QPainterPath ring;
        ring.addRoundedRect(card.adjusted(-i * 1.6, -i * 1.2 + 6, i * 1.6, i * 1.8 + 6), kCardRadius + i, kCardRadius + i);
        p.fillPath(ring, QColor(15, 23, 42, 5));
    }
    QPainterPath shape;
    shape.addRoundedRect(card, kCardRadius, kCardRadius);
    // The body above is transparent, so this is the card's visible surface. The illustration is
    // given the same corner radius to fit its edge.
    p.fillPath(shape, Qt::white);
}
