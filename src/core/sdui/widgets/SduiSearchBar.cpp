/*
 * Mirrors a search field's text into the page's form values and turns it into an action. Typing
 * stores the raw text and restarts the debounce ticker; the tick, Enter and the clear button all
 * stop that ticker and end in dispatchSearch(), which stores the trimmed text and dispatches
 * whatever searchAction() yields. The form values are reached through a context looked up at each
 * use, and without one nothing is stored or dispatched. Once after construction, settle() brings
 * the field and the stored value into line.
 */
#include "core/sdui/widgets/SduiSearchBar.h"

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/utils/Detached.h"
#include "core/utils/Ticker.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

QWidget* SduiSearchBar::build(QWidget* context, const json::Object& description)
{
    return new SduiSearchBar(context, description);
}

SduiSearchBar::SduiSearchBar(QWidget* parent, const json::Object& description)
    : QWidget(parent), description_(description), debounce_(Ticker::create())
{
    setObjectName(QStringLiteral("sduiSearchBar"));
    setProperty("sduiType", QStringLiteral("search_bar"));
    const AppTheme theme = currentTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("sduiField_") + name());
    field_->setText(SduiAction::textOr(description, "initial_value"));
    field_->setPlaceholderText(DynamicSchemaParser::tr(SduiAction::textOr(description, {"placeholder", "hint"}, QStringLiteral("Search…"))));
    field_->setAccessibleName(field_->placeholderText());
    // A missing "prefix_icon" is resolved as the name "search"; a present one is passed on in its
    // text form, whatever its JSON type.
    const json::Value* iconValue = json::find(description, "prefix_icon");
    const SduiIconRegistry::Icon icon = SduiIconRegistry::resolve(std::optional<QString>(iconValue ? json::textForm(*iconValue) : QStringLiteral("search")),
                                                                  SduiIconRegistry::Icon{glyph::search});
    field_->addAction(MaterialIcon::themed(icon, ThemeInk::secondaryText, 20), QLineEdit::LeadingPosition);
    row->addWidget(field_);

    // The clear button sits inside the field at its end.
    clear_ = new QToolButton(field_);
    clear_->setObjectName(QStringLiteral("sduiSearchClear"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->setToolTip(QStringLiteral("Clear"));
    clear_->setIcon(MaterialIcon::themed(glyph::close, ThemeInk::secondaryText, 18));
    clear_->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    auto* inside = new QHBoxLayout(field_);
    inside->setContentsMargins(0, 0, 6, 0);
    inside->addStretch(1);
    inside->addWidget(clear_);
    // The clear button lies over the field, so the text is kept 28 px off the right edge; long
    // input would otherwise run beneath it.
    field_->setTextMargins(0, 0, 28, 0);
    const json::Value* clearable = json::find(description, "clearable");
    // Only a boolean false turns the button off; a missing key, a string or a number leaves it on.
    const bool canClear = !(clearable && clearable->is_bool() && !clearable->get_bool());
    clear_->setVisible(canClear && !field_->text().isEmpty());
    clear_->setProperty("sduiClearable", canClear);

    connect(clear_, &QToolButton::clicked, this, &SduiSearchBar::clear);
    // textEdited reports the user's edits only, so the setText() in settle() and the clear() of
    // the field do not start a delayed search.
    connect(field_, &QLineEdit::textEdited, this, &SduiSearchBar::edited);
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        debounce_->stop();
        dispatchSearch();
    });
    // Stopping before the dispatch keeps one pause from leading to a further search at a later
    // tick.
    connect(debounce_.get(), &Ticker::tick, this, [this] {
        debounce_->stop();
        dispatchSearch();
    });
    if (SduiAction::flag(description, "autofocus"))
        QTimer::singleShot(0, field_, [f = field_] { f->setFocus(Qt::OtherFocusReason); });
    // Deferred to the event loop, so the caller can place the widget in the page before its
    // context is looked up.
    QTimer::singleShot(0, this, &SduiSearchBar::settle);
}

SduiSearchBar::~SduiSearchBar()
{
    debounce_->stop();
}

QString SduiSearchBar::name() const
{
    return SduiAction::textOr(description_, "name", QStringLiteral("search"));
}

bool SduiSearchBar::isSearchPending() const
{
    return debounce_->isActive();
}

void SduiSearchBar::settle()
{
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
    if (!scope)
        return;
    const std::string key = name().toStdString();
    const json::Value* stored = json::find(scope->formValues(), std::string_view(key));
    const QString storedText = stored ? json::textForm(*stored) : QString();
    // The stored text fills an empty field only, so an initial value wins: with "shoes" in the
    // field and "boots" stored, the field keeps "shoes" and the line below stores that.
    if (!storedText.isEmpty() && field_->text().isEmpty()) {
        field_->setText(storedText);
        clear_->setVisible(clear_->property("sduiClearable").toBool());
    }
    scope->setValue(name(), json::str(field_->text()));
}

void SduiSearchBar::edited(const QString& text)
{
    // The text is stored untrimmed here, so "red " keeps its space until dispatchSearch() replaces
    // it with "red".
    if (const DynamicSchemaContext* scope = DynamicSchemaContext::of(this))
        scope->setValue(name(), json::str(text));
    clear_->setVisible(clear_->property("sduiClearable").toBool() && !text.isEmpty());
    debounce_->start(debounceMs);
}

void SduiSearchBar::clear()
{
    debounce_->stop();
    // Clearing in code does not emit textEdited, so edited() does not run; the button is hidden by
    // hand and the empty text is stored by dispatchSearch().
    field_->clear();
    clear_->hide();
    dispatchSearch();
}

std::optional<json::Object> SduiSearchBar::searchAction(const json::Object& description, const QString& text)
{
    // The component's own action is returned without the text added; it can find the text in the
    // form values.
    if (const json::Object* action = json::asObject(json::find(description, "action")))
        return *action;
    const QString base = SduiAction::textOr(description, {"target", "endpoint", "search_endpoint", "url"});
    // A base of nothing but spaces counts as missing, and the search then only stores its text.
    if (base.trimmed().isEmpty())
        return std::nullopt;
    const QString path = SduiAction::searchPath(base, text.trimmed());
    return json::Object{{"type", "reload"}, {"endpoint", json::str(path)}, {"target", json::str(path)}, {"url", json::str(path)}};
}

void SduiSearchBar::dispatchSearch()
{
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
    if (!scope)
        return;
    const QString text = field_->text().trimmed();
    // Stored before the dispatch, so an action that reads the form values sees the text of this
    // search.
    scope->setValue(name(), json::str(text));
    if (std::optional<json::Object> action = searchAction(description_, text))
        DynamicSchemaParser::dispatchDetached(this, std::move(*action), "SduiSearchBar.search");
}
