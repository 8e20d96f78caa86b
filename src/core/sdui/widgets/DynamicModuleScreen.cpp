/*
 * Builds the start page of one business module: a title bar above a scrolling column with a hero
 * panel, a grid of task cards, feature chips and a short guide. Static rules derive the tint, the
 * cards and the feature labels from the module's id and features, and the constructor applies them
 * once to create the widgets. A click on a card leaves through onOpen_ with the action's key, and
 * the info button opens a sheet. Later resizes go through layOutGrid(), which works on the shared
 * scroll_, grid_, cards_ and columns_ and so needs them set first.
 */
#include "core/sdui/widgets/DynamicModuleScreen.h"

#include "core/sdui/SduiIconRegistry.h"
#include "core/utils/ColorHex.h"
#include "core/utils/CountText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/TextLabel.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Runs a callback whenever the watched widget changes size. The module grid counts its columns from the
// scroll viewport, which takes its new width only after the screen's own resize has been handled.
class ModuleViewportResizeWatcher : public QObject {
public:
    // The watched widget becomes the parent, so the watcher is deleted with it and the caller need
    // not keep a pointer.
    ModuleViewportResizeWatcher(QWidget* watched, std::function<void()> onResize)
        : QObject(watched), onResize_(std::move(onResize))
    {
        watched->installEventFilter(this);
    }

protected:
    // Qt sets the new geometry before it sends a resize event, so the callback already reads the
    // new width. The event is passed on and not consumed, because the watched widget still has to
    // handle it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && onResize_)
            onResize_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onResize_;
};

using Action = DynamicModuleScreen::Action;

QLabel* glyphLabel(char16_t code, const QColor& colour, int size, QWidget* parent)
{
    auto* label = new PlainLabel(parent);
    label->setPixmap(MaterialIcon::pixmap(code, colour, size));
    label->setFixedSize(size, size);
    // Mouse events pass through to the widget that holds the icon.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel* textLabel(const QString& text, int pixelSize, int weight, const QColor& colour, QWidget* parent)
{
    QLabel* label = makeTextLabel(text, pixelSize, weight, colour, parent);
    // Presses land on the card button beneath and not on the text, so the whole face of a card
    // acts as one target.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A label that shortens its text with an ellipsis to the width it gets.
class EllipsisLabel : public PlainLabel {
public:
    EllipsisLabel(const QString& text, QWidget* parent) : PlainLabel(parent), full_(text)
    {
        // With the horizontal hint ignored, a long text neither widens the card nor stops it from
        // shrinking. It also means that the shorter text set in resizeEvent() does not change the
        // width the layout gives.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
    }
    const QString& fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // The text is cut from full_ and not from what is shown now, so a label that grows gets
        // back the words it lost when it was narrow.
        setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
    }

private:
    QString full_;
};

// Chips that wrap onto further lines.
class ChipFlow : public QWidget {
public:
    ChipFlow(int spacing, QWidget* parent) : QWidget(parent), spacing_(spacing)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // This flag and hasHeightForWidth() both announce that the height depends on the width, so
        // the surrounding layout asks heightForWidth() and leaves room for the wrapped lines.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The flow becomes the chip's parent and owns it; chips_ only keeps the order. Chips belong in
    // before the flow is shown, since a child added to a visible parent stays hidden until show()
    // is called on it.
    void add(QWidget* chip)
    {
        chip->setParent(this);
        chips_.push_back(chip);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // The hint assumes a width of 300; once the real width is known, heightForWidth() gives the
    // height that fits it.
    QSize sizeHint() const override { return {300, place(300, false)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // Measuring and placing share this one routine, so the height reserved always agrees with the
    // positions used. Three chips of 120 by 28 with spacing 8 in a width of 300 start at x 0 and
    // 128; the third would end at 376, so it wraps to y 36 and the height is 64. With no chips the
    // height is 0.
    int place(int width, bool move) const
    {
        int x = 0;
        int y = 0;
        int line = 0;
        for (QWidget* chip : chips_) {
            const QSize size = chip->sizeHint();
            // The test for x > 0 keeps a chip wider than the whole line at the start of its line;
            // otherwise it would wrap and leave an empty line above. Such a chip is then narrowed
            // to the available width when it is placed.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += line + spacing_;
                line = 0;
            }
            if (move)
                chip->setGeometry(x, y, std::min(size.width(), width), size.height());
            x += size.width() + spacing_;
            line = std::max(line, size.height());
        }
        return y + line;
    }

    int spacing_;
    std::vector<QWidget*> chips_;
};

} // namespace

// ---- the rules -------------------------------------------------------------------------------------------

QColor DynamicModuleScreen::accent(const QString& id, const QColor& primary)
{
    // The first match decides, so an id with both "pharmacy" and "service" takes the pharmacy
    // colour. Restaurant and cafe ids have no colour of their own here and keep the primary one.
    const QString lower = id.toLower();
    if (lower.contains(QLatin1String("pharmacy")))
        return QColor::fromRgba(0xFF0F8F83u);
    if (lower.contains(QLatin1String("repair")) || lower.contains(QLatin1String("service")))
        return QColor::fromRgba(0xFF2563EBu);
    if (lower.contains(QLatin1String("salon")) || lower.contains(QLatin1String("booking")))
        return QColor::fromRgba(0xFFDB2777u);
    return primary;
}

// An id of a known trade gets five cards, its own three followed by catalog and transactions; any
// other id gets the three defaults. "hair-salon" gives the keys pos, book, calendar, inventory and
// sales, in the order the cards appear.
std::vector<Action> DynamicModuleScreen::actions(const QString& id)
{
    const auto a = [](const char* key, const char* title, const char* subtitle, char16_t code) {
        return Action{QString::fromUtf8(key), QString::fromUtf8(title), QString::fromUtf8(subtitle), code};
    };
    std::vector<Action> defaults{
        a("pos", "Open Point of Sale", "Start a checkout", glyph::pointOfSale),
        a("inventory", "Manage Catalog", "Items, rates & stock", glyph::inventory2),
        a("sales", "View Transactions", "Invoices and history", glyph::receiptLong),
    };
    const QString lower = id.toLower();
    const auto has = [&lower](const char* word) { return lower.contains(QLatin1String(word)); };
    std::vector<Action> vertical;
    // The branches are tried in order and the first match wins, so "salon-service" gets the salon
    // cards and not the repair ones.
    if (has("salon") || has("booking")) {
        vertical = {a("pos", "Start Checkout", "Bill a service or product", glyph::contentCut),
                    a("book", "New Appointment", "Reserve a time slot", glyph::eventAvailable),
                    a("calendar", "Booking Calendar", "See staff availability", glyph::calendarMonth)};
    } else if (has("repair") || has("service")) {
        vertical = {a("intake", "New Repair Ticket", "Register a device", glyph::addTask),
                    a("tickets", "Ticket Register", "Track open repairs", glyph::assignment),
                    a("pos", "Repair Checkout", "Collect payment at handover", glyph::pointOfSale)};
    } else if (has("pharmacy")) {
        vertical = {a("pos", "Pharmacy Checkout", "Bill medicines safely", glyph::localPharmacy),
                    a("prescriptions", "New Prescription", "Record patient intake", glyph::medicalInformation),
                    a("batches", "Batches & Expiry", "Monitor medicine stock", glyph::eventBusy)};
    } else if (has("restaurant") || has("cafe")) {
        vertical = {a("pos", "Restaurant POS", "Take an order", glyph::restaurant),
                    a("tables", "Dining Floor", "Manage tables and seats", glyph::tableRestaurant),
                    a("kds", "Kitchen Display", "Follow live KOTs", glyph::soupKitchen)};
    } else {
        return defaults;
    }
    // These indexes depend on the order of the defaults above: 1 is the catalog and 2 the
    // transactions. The general "pos" at 0 is left out because each trade's list already has a
    // "pos" card, and a second one would repeat the key.
    vertical.push_back(defaults[1]);
    vertical.push_back(defaults[2]);
    return vertical;
}

QString DynamicModuleScreen::label(const QString& name)
{
    // The pattern is anchored, so only one leading prefix goes: "has_table_booking" gives "Table
    // Booking" and "has_can_refund" gives "Can Refund". Being static, it is compiled once.
    static const QRegularExpression prefix(QStringLiteral("^(has_|can_)"));
    QString text = name;
    text.remove(prefix);
    text.replace(u'_', u' ');
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (QString& word : words)
        word[0] = word[0].toUpper();
    return words.join(u' ');
}

QStringList DynamicModuleScreen::featureLabels(const ModuleSchema& module)
{
    QStringList labels;
    for (const auto& feature : module.features) {
        // Only a JSON true enables a feature; a number or a text such as "true" is passed over,
        // just like false.
        if (!feature.value().is_bool() || !feature.value().get_bool())
            continue;
        const QString text = label(json::toQString(feature.key()));
        // A name that is nothing but a prefix, such as "has_", leaves an empty label, which would
        // otherwise show as a chip without words.
        if (!text.isEmpty())
            labels << text;
    }
    return labels;
}

// ---- the screen ------------------------------------------------------------------------------------------

DynamicModuleScreen::DynamicModuleScreen(ModuleSchema module, OnOpen onOpen, QWidget* parent)
    : QWidget(parent), module_(std::move(module)), onOpen_(std::move(onOpen))
{
    setObjectName(QStringLiteral("dynamicModuleScreen"));
    const AppTheme theme = currentTheme();
    // The module parameter has been moved from by now, so everything below must read module_.
    const QColor tint = accent(module_.id, theme.colorScheme().primary);
    const QStringList features = featureLabels(module_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PageTitleBar(module_.title, this);
    QToolButton* info = bar->addAction(glyph::infoOutline, QStringLiteral("About this workspace"),
                                       QStringLiteral("moduleInfoButton"));
    connect(info, &QToolButton::clicked, this, &DynamicModuleScreen::showInfo);
    column->addWidget(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("moduleScroll"));
    // The content follows the width of the viewport, so long texts wrap; with the horizontal bar
    // switched off there is no way to scroll sideways to them.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    content->setObjectName(QStringLiteral("moduleContent"));
    auto* list = new QVBoxLayout(content);
    // The 20 on the left and on the right are the 40 that layOutGrid() takes off the viewport
    // width; change them together.
    list->setContentsMargins(20, 12, 20, 32);
    list->setSpacing(0);

    list->addWidget(buildHero(tint, int(features.size())));
    list->addSpacing(24);
    list->addWidget(buildHeading(QStringLiteral("Start here"), QStringLiteral("Common tasks for ") + module_.title));
    list->addSpacing(12);

    auto* gridHost = new QWidget(content);
    gridHost->setObjectName(QStringLiteral("moduleTaskGrid"));
    grid_ = new QGridLayout(gridHost);
    grid_->setContentsMargins(0, 0, 0, 0);
    // layOutGrid() uses the same 10 for the gaps when it works out the card width.
    grid_->setSpacing(10);
    // The selectors name the card, so its background and hover colour do not spread to the labels
    // inside it.
    const QString cardStyle = QStringLiteral(
                                  "QPushButton#moduleActionCard { background: %1; border: none; border-radius: 18px; "
                                  "text-align: left; }"
                                  "QPushButton#moduleActionCard:hover { background: %2; }")
                                  .arg(theme.inputFill().name(QColor::HexArgb), cssRgba(tint, 0.10));
    for (const Action& action : actions(module_.id)) {
        auto* card = new QPushButton(gridHost);
        card->setObjectName(QStringLiteral("moduleActionCard"));
        card->setProperty("actionKey", action.key);
        card->setCursor(Qt::PointingHandCursor);
        card->setStyleSheet(cardStyle);
        // The button has no text of its own, since its words sit in child labels, so assistive
        // tools get its name from here.
        card->setAccessibleName(action.title);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(14, 14, 14, 14);
        inner->setSpacing(2);
        auto* badge = new PlainLabel(card);
        badge->setFixedSize(36, 36);
        badge->setAlignment(Qt::AlignCenter);
        badge->setPixmap(MaterialIcon::pixmap(action.glyph, tint, 20));
        badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(cssRgba(tint, 0.12)));
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(badge);
        // The stretch keeps the badge at the top and pushes the title and subtitle to the bottom,
        // whatever height layOutGrid() gives the card.
        inner->addStretch(1);
        QLabel* title = textLabel(action.title, 13, QFont::Bold, theme.strongText(), card);
        title->setObjectName(QStringLiteral("moduleActionTitle"));
        title->setWordWrap(true);
        // Room for two lines and 2 pixels to spare: a line spacing of 16 allows 34 pixels. A
        // longer title is cut there, so it cannot crowd out the subtitle.
        title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
        inner->addWidget(title);
        auto* subtitle = new EllipsisLabel(action.subtitle, card);
        subtitle->setObjectName(QStringLiteral("moduleActionSubtitle"));
        // The label shortens its text by its own font metrics, so the smaller font has to be on
        // the label itself for the cut to fall in the right place.
        QFont small = subtitle->font();
        small.setPixelSize(11);
        subtitle->setFont(small);
        subtitle->setStyleSheet(
            QStringLiteral("background: transparent; color: %1;").arg(theme.secondaryText().name(QColor::HexArgb)));
        subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(subtitle);
        // The key is copied into the handler because the action it comes from is gone once the
        // loop ends. Without an onOpen_ a click does nothing.
        connect(card, &QPushButton::clicked, this, [this, key = action.key] {
            if (onOpen_)
                onOpen_(key);
        });
        // The card has a parent but no cell yet; layOutGrid() places it by its position in this
        // vector.
        cards_.push_back(card);
    }
    list->addWidget(gridHost);

    // With no enabled features the heading and the card are both left out, so no empty panel
    // appears.
    if (!features.isEmpty()) {
        list->addSpacing(24);
        list->addWidget(buildHeading(QStringLiteral("Included in this workspace"),
                                     QStringLiteral("Capabilities enabled for your tenant")));
        list->addSpacing(12);
        list->addWidget(buildFeatureCard(features, tint));
    }
    list->addSpacing(24);
    list->addWidget(buildHowItWorks(tint));
    list->addStretch(1);

    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);
    new ModuleViewportResizeWatcher(scroll_->viewport(), [this] { layOutGrid(); });
    // The first placement has to come after the cards, the grid and the scroll area exist. Without
    // it the cards would sit in no cell until a resize arrived.
    layOutGrid();
}

DynamicModuleScreen::~DynamicModuleScreen() = default;

QWidget* DynamicModuleScreen::buildHero(const QColor& tint, int featureCount)
{
    auto* hero = new QFrame(this);
    hero->setObjectName(QStringLiteral("moduleHero"));
    // The gradient is bound to the object name, so the labels inside the hero do not repeat it
    // behind their text.
    hero->setStyleSheet(QStringLiteral("QFrame#moduleHero { border-radius: 24px; background: qlineargradient(x1:0, "
                                       "y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); }")
                            .arg(cssRgba(tint, 0.95), cssRgba(tint, 0.62)));
    auto* row = new QHBoxLayout(hero);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);

    auto* square = new PlainLabel(hero);
    square->setFixedSize(54, 54);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 0.16); border-radius: 16px;"));
    const SduiIconRegistry::Icon fallback{.codePoint = glyph::apps, .style = SduiIconRegistry::Style::rounded};
    const SduiIconRegistry::Icon moduleGlyph = SduiIconRegistry::resolve(module_.icon, fallback);
    square->setObjectName(QStringLiteral("moduleGlyph"));
    // The pixmap does not tell which glyph was drawn, so its code point is kept as a property.
    square->setProperty("codePoint", moduleGlyph.codePoint);
    square->setPixmap(MaterialIcon::pixmap(moduleGlyph, Qt::white, 28));
    row->addWidget(square, 0, Qt::AlignTop);

    // Created without a parent; row->addLayout() below takes it over, and its labels already
    // belong to the hero.
    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    QLabel* title = textLabel(module_.title, 20, QFont::ExtraBold, Qt::white, hero);
    title->setObjectName(QStringLiteral("moduleHeroTitle"));
    title->setWordWrap(true);
    text->addWidget(title);
    const QString description = module_.description.isEmpty()
                                    ? QStringLiteral("Everything your team needs, in one place.")
                                    : module_.description;
    QLabel* about = textLabel(description, 13, QFont::Normal, QColor(255, 255, 255, 220), hero);
    about->setObjectName(QStringLiteral("moduleHeroDescription"));
    about->setWordWrap(true);
    // At most three lines show here: a line spacing of 17 allows 53 pixels. The sheet from
    // showInfo() sets no such limit and holds the whole description.
    about->setMaximumHeight(about->fontMetrics().lineSpacing() * 3 + 2);
    text->addWidget(about);

    // The name serves as object name and inside the style selector, so it has to be a plain
    // identifier, and one that differs for each pill. The label in the pill gets the same name
    // with "Text" added.
    const auto pill = [hero](char16_t code, const QString& words, const QString& name) {
        auto* capsule = new QFrame(hero);
        capsule->setObjectName(name);
        capsule->setStyleSheet(QStringLiteral("QFrame#%1 { background: rgba(255, 255, 255, 0.14); "
                                              "border-radius: 12px; }")
                                   .arg(name));
        auto* line = new QHBoxLayout(capsule);
        line->setContentsMargins(10, 4, 10, 4);
        line->setSpacing(6);
        line->addWidget(glyphLabel(code, QColor(255, 255, 255, 220), 14, capsule));
        QLabel* label = textLabel(words, 11, QFont::DemiBold, Qt::white, capsule);
        label->setObjectName(name + QStringLiteral("Text"));
        line->addWidget(label);
        return capsule;
    };
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    // With no enabled feature the pill says "Ready to use" and does not show a count of zero.
    pills->addWidget(pill(glyph::checkCircleOutline,
                          featureCount == 0 ? QStringLiteral("Ready to use")
                                            : countText(featureCount, QStringLiteral("feature"), QStringLiteral("features"))
                                                  + QStringLiteral(" active"),
                          QStringLiteral("moduleFeaturesPill")));
    pills->addWidget(pill(glyph::cloudDone, QStringLiteral("Synced workspace"), QStringLiteral("moduleSyncedPill")));
    pills->addStretch(1);
    text->addSpacing(4);
    text->addLayout(pills);
    row->addLayout(text, 1);
    return hero;
}

QWidget* DynamicModuleScreen::buildHeading(const QString& title, const QString& subtitle)
{
    const AppTheme theme = currentTheme();
    // The screen is only the first parent: when the constructor adds the box to its list, the
    // layout moves it under the scrolled content. The panels built below go the same way.
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(textLabel(title, 16, QFont::ExtraBold, theme.strongText(), box));
    column->addWidget(textLabel(subtitle, 12, QFont::Normal, theme.secondaryText(), box));
    return box;
}

QWidget* DynamicModuleScreen::buildFeatureCard(const QStringList& labels, const QColor& tint)
{
    const AppTheme theme = currentTheme();
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("moduleFeatureCard"));
    panel->setStyleSheet(QStringLiteral("QFrame#moduleFeatureCard { background: %1; border-radius: 18px; }")
                             .arg(theme.inputFill().name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 14, 14, 14);
    auto* flow = new ChipFlow(8, panel);
    for (const QString& text : labels) {
        // The chip starts without a parent and flow->add() adopts it at the end of this pass, so
        // each chip made here must reach that call.
        auto* chip = new QFrame;
        chip->setObjectName(QStringLiteral("moduleFeatureChip"));
        chip->setStyleSheet(QStringLiteral("QFrame#moduleFeatureChip { background: %1; border-radius: 14px; }")
                                .arg(cssRgba(tint, 0.10)));
        auto* line = new QHBoxLayout(chip);
        line->setContentsMargins(10, 6, 12, 6);
        line->setSpacing(6);
        line->addWidget(glyphLabel(glyph::checkCircle, tint, 15, chip));
        QLabel* label = textLabel(text, 11, QFont::DemiBold, theme.strongText(), chip);
        label->setObjectName(QStringLiteral("moduleFeatureLabel"));
        line->addWidget(label);
        flow->add(chip);
    }
    column->addWidget(flow);
    return panel;
}

QWidget* DynamicModuleScreen::buildHowItWorks(const QColor& tint)
{
    const AppTheme theme = currentTheme();
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("moduleHowItWorks"));
    panel->setStyleSheet(QStringLiteral("QFrame#moduleHowItWorks { background: %1; border: 1px solid %2; "
                                        "border-radius: 18px; }")
                             .arg(cssRgba(tint, 0.07), cssRgba(tint, 0.18)));
    auto* column = new QVBoxLayout(panel);
    // The bottom margin is 8 and not 16 because each step adds 8 below itself; after the last step
    // the two make 16, the same as at the top.
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(glyphLabel(glyph::lightbulbOutline, tint, 18, panel));
    header->addWidget(textLabel(QStringLiteral("How this workspace works"), 14, QFont::ExtraBold, tint, panel));
    header->addStretch(1);
    column->addLayout(header);
    column->addSpacing(12);

    QStringList steps{QStringLiteral("Choose a task above to get started."),
                      QStringLiteral("Complete the details and save your work."),
                      QStringLiteral("Your team sees the update everywhere instantly.")};
    // The customer step appears only for modules whose cart shows a customer selector. It comes
    // last, so the numbers of the other steps stay the same.
    if (module_.cartConfiguration.showCustomerSelector)
        steps << QStringLiteral("Link a customer to keep history and follow-ups together.");
    for (qsizetype i = 0; i < steps.size(); ++i) {
        auto* line = new QHBoxLayout;
        line->setSpacing(9);
        QLabel* number = textLabel(QString::number(i + 1), 11, QFont::Bold, theme.strongText(), panel);
        // A square of 22 with a corner radius of 11 is drawn as a circle, so the size and the
        // radius in the style below belong together.
        number->setFixedSize(22, 22);
        number->setAlignment(Qt::AlignCenter);
        number->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 11px;")
                                  .arg(theme.surface().name(), theme.strongText().name()));
        line->addWidget(number);
        QLabel* text = textLabel(steps[i], 12, QFont::Normal, theme.bodyText(), panel);
        text->setObjectName(QStringLiteral("moduleStep"));
        text->setWordWrap(true);
        line->addWidget(text, 1);
        column->addLayout(line);
        column->addSpacing(8);
    }
    return panel;
}

void DynamicModuleScreen::layOutGrid()
{
    // The width the list gives its children: the viewport less the list's side padding.
    const int available = std::max(0, scroll_->viewport()->width() - 40);
    // The limit itself already counts as wide. Wide grids also get flatter cards through the
    // ratio.
    const int columns = available >= wideGridWidth ? 3 : 2;
    const double ratio = columns == 3 ? 1.8 : 1.3;
    // The gaps come off before dividing: 740 in three columns gives (740 - 20) / 3 = 240, and a
    // height of 240 / 1.8 = 133. A viewport without width yet would give a negative result, which
    // is raised to 1.
    const int cardWidth = std::max(1, (available - 10 * (columns - 1)) / columns);
    // Narrow cards keep a height that holds their badge and texts: 220 in two columns gives a
    // width of 105 and a height of 80, which is raised to 96.
    const int cardHeight = std::max(96, int(cardWidth / ratio));
    // Heights are set before the early return below, because the card width changes with each
    // resize even when the number of columns stays the same.
    for (QPushButton* card : cards_)
        card->setFixedHeight(cardHeight);
    // Cards move only when the column count changes, so the calls from resizeEvent() and from the
    // viewport watcher for one resize do not rebuild the grid twice.
    if (columns == columns_)
        return;
    columns_ = columns;
    // This takes the card out of its cell only; it keeps its parent and its click handler.
    for (QPushButton* card : cards_)
        grid_->removeWidget(card);
    // Cells fill row by row: the fifth card, at index 4, goes to row 1, column 1 with three
    // columns and to row 2, column 0 with two.
    for (std::size_t i = 0; i < cards_.size(); ++i)
        grid_->addWidget(cards_[i], int(i) / columns, int(i) % columns);
    // The loop covers three columns even when two are in use, so that going from three to two
    // resets the stretch of the last; otherwise the empty column would keep a share of the width.
    for (int c = 0; c < 3; ++c)
        grid_->setColumnStretch(c, c < columns ? 1 : 0);
}

void DynamicModuleScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutGrid();
}

void DynamicModuleScreen::showInfo()
{
    // The texts and the count are copied, so the builder carries its own data and reads nothing
    // from the screen when it runs.
    const QString title = module_.title;
    const QString description = module_.description.isEmpty()
                                    ? QStringLiteral("This workspace is configured for your business.")
                                    : module_.description;
    const qsizetype count = featureLabels(module_).size();
    AdaptiveSheetBuilder builder = [title, description, count](QWidget* frame) -> QWidget* {
        // The theme is read when the sheet is built, so the sheet takes the colours of that moment
        // and not those from when the screen was made.
        const AppTheme theme = currentTheme();
        auto* body = new QWidget(frame);
        body->setObjectName(QStringLiteral("moduleInfoSheet"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(24, 20, 24, 28);
        column->setSpacing(8);
        QLabel* heading = textLabel(title, 20, QFont::Bold, theme.strongText(), body);
        heading->setObjectName(QStringLiteral("moduleInfoTitle"));
        column->addWidget(heading);
        QLabel* about = textLabel(description, 14, QFont::Normal, theme.bodyText(), body);
        about->setObjectName(QStringLiteral("moduleInfoDescription"));
        about->setWordWrap(true);
        column->addWidget(about);
        // Without enabled features this line is left out, so the sheet ends with the description.
        if (count > 0) {
            QLabel* active = textLabel(countText(count, QStringLiteral("active capability"), QStringLiteral("active capabilities")), 13,
                                       QFont::DemiBold, theme.secondaryText(), body);
            active->setObjectName(QStringLiteral("moduleInfoCount"));
            column->addWidget(active);
        }
        return body;
    };
    infoSheet_ = openAdaptiveSheet(this, builder);
}
