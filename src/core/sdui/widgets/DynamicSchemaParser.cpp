/*
 * Turns a JSON description into a widget by looking up a builder for its type in one process-wide
 * table and calling it with the widget it will stand under. The table fills itself with the
 * built-in types on first use, and later registrations change that same table. Around the lookup
 * sit the helpers that builders share: readers for children, sizes, colours and alignments, and
 * the bridge to the nearest DynamicSchemaContext, which is looked up afresh on each call. An
 * action is first assembled by componentAction, then handed to that context by dispatchFrom or
 * dispatchDetached. Unusable input ends in a fallback, an absent value or the empty element, not
 * in a null widget.
 */
#include "core/sdui/widgets/DynamicSchemaParser.h"

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/SduiInputRules.h"
#include "core/sdui/widgets/SduiButtonComponents.h"
#include "core/sdui/widgets/SduiColorPickerField.h"
#include "core/sdui/widgets/SduiCreatableSelect.h"
#include "core/sdui/widgets/SduiDateTimeField.h"
#include "core/sdui/widgets/SduiDropdownSelect.h"
#include "core/sdui/widgets/SduiDynamicList.h"
#include "core/sdui/widgets/SduiInputComponents.h"
#include "core/sdui/widgets/SduiSearchBar.h"
#include "core/sdui/widgets/SduiStepper.h"
#include "core/sdui/widgets/SduiTextInput.h"
#include "core/sdui/widgets/SduiToggleRow.h"
#include "core/sdui/widgets/SduiCardComponents.h"
#include "core/sdui/widgets/SduiCashTenderedField.h"
#include "core/sdui/widgets/SduiCustomerSelector.h"
#include "core/sdui/widgets/SduiFilePickerField.h"
#include "core/sdui/widgets/SduiFileUploadField.h"
#include "core/sdui/widgets/SduiLayoutComponents.h"
#include "core/sdui/widgets/SduiRecordComponents.h"
#include "core/sdui/widgets/SduiTap.h"
#include "core/sdui/widgets/SduiTextComponents.h"
#include "core/services/DynamicStringService.h"
#include "core/utils/Detached.h"
#include "core/widgets/CurrentTheme.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The object name is the only mark of an empty element: emptyElement sets it and isEmptyElement
// compares it, so no other widget may carry this name.
constexpr const char* kEmptyName = "sduiEmpty";

// Both parameters are taken by value, so they live in the coroutine's own frame and stay valid
// after the caller has returned. The QPointer turns null when the context is destroyed, and the
// task then completes without doing anything.
QCoro::Task<void> dispatchThrough(QPointer<DynamicSchemaContext> scope, json::Object action)
{
    if (scope)
        co_await scope->dispatch(std::move(action));
}

// Types listed together in one call are aliases that share a builder. Keys go in exactly as
// written here, while buildComponent looks up a lower-cased, trimmed text, so a new entry must be
// lower case and without outer blanks or it will not be found.
QHash<QString, DynamicSchemaParser::Builder> builtInTypes()
{
    QHash<QString, DynamicSchemaParser::Builder> table;
    auto add = [&table](std::initializer_list<const char*> types, DynamicSchemaParser::Builder builder) {
        for (const char* type : types)
            table.insert(QString::fromLatin1(type), builder);
    };
    using L = SduiLayoutComponents;
    add({"container"}, L::buildContainer);
    add({"card"}, L::buildCard);
    add({"scroll_view"}, L::buildScrollView);
    add({"grid_view"}, L::buildGridView);
    add({"accordion_group", "accordion"}, L::buildAccordion);
    add({"column"}, L::buildColumn);
    add({"row"}, L::buildRow);
    add({"wrap"}, L::buildWrap);
    add({"tabs"}, L::buildTabs);
    using T = SduiTextComponents;
    add({"text"}, T::buildText);
    add({"image_network"}, T::buildImageNetwork);
    add({"badge"}, T::buildBadge);
    add({"icon"}, T::buildIcon);
    add({"divider"}, T::buildDivider);
    add({"code_snippet", "code_block"}, T::buildCodeSnippet);
    add({"section_header"}, T::buildSectionHeader);
    add({"empty_state"}, T::buildEmptyState);
    add({"header_banner"}, T::buildHeaderBanner);
    add({"section_title"}, T::buildSectionTitle);
    using B = SduiButtonComponents;
    add({"segmented_filter_chips"}, B::buildSegmentedFilterChips);
    add({"segmented_tabs"}, B::buildSegmentedTabs);
    add({"button"}, B::buildGenericButton);
    add({"button_primary"}, B::buildButtonPrimary);
    add({"button_outlined"}, B::buildButtonOutlined);
    add({"button_danger"}, B::buildButtonDanger);
    add({"fab", "fab_action"}, B::buildFab);
    add({"action_sheet_trigger"}, B::buildActionSheetTrigger);
    add({"action_button"}, B::buildActionButton);
    using I = SduiInputComponents;
    add({"stepper", "wizard"}, SduiStepper::build);
    add({"list", "list_view"}, SduiDynamicList::build);
    add({"form", "form_view", "dynamic_form"}, I::buildForm);
    add({"form_fields"}, I::buildFormFields);
    add({"text_input"}, SduiTextInput::build);
    add({"dropdown_select"}, SduiDropdownSelect::build);
    add({"creatable_select"}, SduiCreatableSelect::build);
    add({"search_bar"}, SduiSearchBar::build);
    add({"checkbox"}, SduiToggleRow::buildCheckbox);
    add({"toggle_switch"}, SduiToggleRow::buildToggleSwitch);
    add({"date_time_picker"}, SduiDateTimeField::build);
    add({"color_picker"}, SduiColorPickerField::build);
    add({"step_counter"}, I::buildStepCounter);
    using R = SduiRecordComponents;
    add({"entity_record_card"}, R::buildEntityRecordCard);
    add({"pipeline_stage_tracker"}, R::buildPipelineStageTracker);
    add({"progress_bar_stat"}, R::buildProgressBarStat);
    add({"table_grid"}, R::buildTableGrid);
    add({"notification_item"}, R::buildNotificationItem);
    add({"list_tile"}, R::buildListTile);
    add({"line_item_tile"}, R::buildLineItemTile);
    add({"metrics_row", "stats_row"}, R::buildMetricsRow);
    using C = SduiCardComponents;
    add({"document_preview_card"}, C::buildDocumentPreviewCard);
    add({"list_container"}, C::buildListContainer);
    add({"user_card"}, C::buildUserCard);
    add({"promotion_card"}, C::buildPromotionCard);
    add({"announcement_card"}, C::buildAnnouncementCard);
    add({"cash_tendered_field"}, SduiCashTenderedField::build);
    add({"customer_picker", "customer_selector"}, SduiCustomerSelector::build);
    add({"file_upload"}, SduiFileUploadField::build);
    add({"file_picker"}, SduiFilePickerField::build);
    return table;
}

QHash<QString, DynamicSchemaParser::Builder>& table()
{
    // A function-local static is built on the first call, so a registerType() that runs during
    // static initialisation elsewhere still finds the built-in types in place and can replace
    // them.
    static QHash<QString, DynamicSchemaParser::Builder> builders = builtInTypes();
    return builders;
}

} // namespace

// Gives a widget in every case: a missing type, an unknown type, an empty builder and a builder
// that returns null all end in emptyElement, so callers can place the result without a null check.
QWidget* DynamicSchemaParser::buildComponent(QWidget* context, const json::Object& description)
{
    const json::Value* type = json::find(description, "type");
    if (!type)
        return emptyElement(context);
    if (!type->is_string()) {
        qWarning().noquote() << "DynamicSchemaParser: a component type must be a text, got" << json::writeString(*type);
        return emptyElement(context);
    }
    // Applies the same normalisation as registerType, so " Button " finds the entry "button".
    const auto found = table().constFind(json::toQString(type->get_string()).toLower().trimmed());
    // Calling an empty std::function would throw, so a type registered with an empty builder is
    // treated like an unknown one.
    if (found == table().constEnd() || !*found)
        return emptyElement(context);
    QWidget* element = (*found)(context, description);
    return element ? element : emptyElement(context);
}

QWidget* DynamicSchemaParser::buildComponent(QWidget* context, const json::Value& description)
{
    if (const json::Object* object = description.if_object())
        return buildComponent(context, *object);
    // The logged text is cut to 200 characters, so a large misplaced value cannot flood the log.
    qWarning().noquote() << "DynamicSchemaParser: a component description must be an object, got"
                         << json::writeString(description).left(200);
    return emptyElement(context);
}

// The result can be shorter than the list, so its indexes need not match: an object, a number and
// another object give two widgets. An object of unknown type still counts, as an empty element.
// The vector holds plain pointers and does not own the widgets.
std::vector<QWidget*> DynamicSchemaParser::buildChildren(QWidget* context, const json::Value& list)
{
    std::vector<QWidget*> elements;
    if (const json::Array* array = list.if_array()) {
        for (const json::Value& entry : *array) {
            if (const json::Object* description = entry.if_object())
                elements.push_back(buildComponent(context, *description));
        }
    }
    return elements;
}

// Affects components built from now on; widgets already made stay as they are. An existing entry
// of the same name is replaced, built-in ones included.
void DynamicSchemaParser::registerType(const QString& type, Builder builder)
{
    table().insert(type.toLower().trimmed(), std::move(builder));
}

// Tells only that an entry exists. A type registered with an empty builder is reported here too,
// although buildComponent gives the empty element for it.
bool DynamicSchemaParser::hasType(const QString& type)
{
    return table().contains(type.toLower().trimmed());
}

QStringList DynamicSchemaParser::typeNames()
{
    QStringList names = table().keys();
    // QHash returns its keys in no fixed order, so the sort is what makes the list repeatable.
    names.sort();
    return names;
}

QWidget* DynamicSchemaParser::emptyElement(QWidget* context)
{
    auto* empty = new QWidget(context);
    empty->setObjectName(QString::fromLatin1(kEmptyName));
    empty->setFixedSize(0, 0);
    return empty;
}

bool DynamicSchemaParser::isEmptyElement(const QWidget* element)
{
    return element && element->objectName() == QLatin1String(kEmptyName);
}

// Returns copies, so the result stays valid after the description is gone. The first key present
// decides even when it yields nothing: an empty "components" list beside a filled "children" gives
// no children.
std::vector<json::Object> DynamicSchemaParser::extractChildren(const json::Object& description)
{
    std::vector<json::Object> children;
    const json::Value* value = json::find(description, {"components", "children", "child"});
    if (!value)
        return children;
    if (const json::Array* list = value->if_array()) {
        for (const json::Value& entry : *list) {
            if (const json::Object* child = entry.if_object())
                children.push_back(*child);
        }
    } else if (const json::Object* single = value->if_object()) {
        children.push_back(*single);
    }
    return children;
}

// Values inside the action map win over those beside it. For example, "action_type": "navigate"
// and "route": "/a" around an "on_tap" map holding only "route": "/b" give type and action_type
// "navigate" with route "/b". The first of the three map keys present decides: if "action" is a
// plain text, "on_tap" is not tried and the flat form below applies.
std::optional<json::Object> DynamicSchemaParser::componentAction(const json::Object& description)
{
    static const char* const parameters[] = {"endpoint", "sheet_endpoint", "route", "url", "method", "data", "payload", "target"};
    if (const json::Value* given = json::find(description, {"action", "on_tap", "on_click"})) {
        if (const json::Object* map = given->if_object()) {
            json::Object action = *map;
            const json::Value* type = json::find(action, "type");
            // The type is searched from the inside out: the map's "type", its "action_type", then
            // the description's "action_type". If none is usable the map is still returned,
            // without a type being added.
            if (!type)
                type = json::find(action, "action_type");
            if (!type)
                type = json::find(description, "action_type");
            if (type && !json::textForm(*type).isEmpty()) {
                // The copy is needed because `type` may point into `action`, and adding a key to
                // that object can move its storage and leave the pointer dangling.
                const json::Value copy = *type;
                if (!json::find(action, "type"))
                    action["type"] = copy;
                if (!json::find(action, "action_type"))
                    action["action_type"] = copy;
            }
            for (const char* key : parameters) {
                // A null counts as absent, so a parameter given as null in the map is filled from
                // the description as well.
                if (json::find(action, key))
                    continue;
                if (const json::Value* own = json::find(description, key))
                    action[key] = *own;
            }
            return action;
        }
    }
    const json::Value* flat = json::find(description, "action_type");
    const QString type = flat ? json::textForm(*flat) : QString();
    if (type.isEmpty())
        return std::nullopt;
    // The type is stored in its text form under both names, so code reading either key finds it.
    // In the map form above, the value is copied with its JSON type unchanged.
    json::Object action{{"type", json::toJsonString(type)}, {"action_type", json::toJsonString(type)}};
    // The same eight keys as `parameters`, in another order; a new action parameter has to be
    // added to both lists.
    for (const char* key : {"target", "endpoint", "sheet_endpoint", "route", "url", "method", "data", "payload"}) {
        if (const json::Value* own = json::find(description, key))
            action[key] = *own;
    }
    return action;
}

// The context is looked up when this is called, not when the control was built, so the control
// must already stand under the page by then.
void DynamicSchemaParser::dispatchFrom(QAbstractButton* control, json::Object action)
{
    DynamicSchemaContext* scope = DynamicSchemaContext::of(control);
    if (!scope)
        return;
    QPointer<DynamicSchemaContext> guard(scope);
    // The lambda captures the guard and the action by value because it may run after this function
    // has returned. Each call of it passes fresh copies to dispatchThrough, which checks the guard
    // again.
    SduiTap::run(control, [guard, action] { return dispatchThrough(guard, action); });
}

// Unlike dispatchFrom, this has no control to disable, so nothing here holds back a second
// dispatch while the first still runs.
void DynamicSchemaParser::dispatchDetached(const QObject* element, json::Object action, const char* what)
{
    QPointer<DynamicSchemaContext> scope = DynamicSchemaContext::of(element);
    if (scope)
        startDetached(dispatchThrough(scope, std::move(action)), what);
}

// ---- form values of inputs -------------------------------------------------------------------------------

QString DynamicSchemaParser::inputKey(const json::Object& description)
{
    const json::Value* name = json::find(description, "name");
    return name ? json::textForm(*name) : QString();
}

// Returns a copy, which does not follow later changes of the form. A stored false or empty text
// counts as present and wins over "initial_value"; a stored null does not.
json::Value DynamicSchemaParser::boundValue(const QObject* element, const json::Object& description)
{
    if (const DynamicSchemaContext* scope = DynamicSchemaContext::of(element)) {
        // The key needs a named string, because the string_view passed to find only points into
        // it.
        const std::string key = inputKey(description).toStdString();
        if (const json::Value* value = json::find(scope->formValues(), std::string_view(key)))
            return *value;
    }
    const json::Value* initial = json::find(description, "initial_value");
    return initial ? *initial : json::Value(nullptr);
}

// Takes its key from inputKey just as boundValue does, so both address the same form entry;
// changing the key rule in one place only would separate them.
void DynamicSchemaParser::writeValue(const QObject* element, const json::Object& description, const json::Value& value)
{
    if (const DynamicSchemaContext* scope = DynamicSchemaContext::of(element))
        scope->setValue(inputKey(description), value);
}

// ---- shared readers ----------------------------------------------------------------------------------------

std::optional<double> DynamicSchemaParser::parseDouble(const json::Value* value)
{
    return SduiInputRules::readNumber(value);
}

std::optional<double> DynamicSchemaParser::parseDouble(const json::Object& description, std::string_view key)
{
    return parseDouble(json::find(description, key));
}

// Stricter than parseDouble: the text "3" gives none here. The first key present decides, so if it
// holds no number the remaining keys are not tried.
std::optional<int> DynamicSchemaParser::parseCount(const json::Object& description, const json::Keys& keys)
{
    const json::Value* value = json::find(description, keys);
    if (!value || !value->is_number())
        return std::nullopt;
    // Truncation goes towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    const double whole = std::trunc(value->to_number<double>());
    if (!std::isfinite(whole))
        return std::nullopt;
    // Converting a double outside the range of int is undefined behaviour, so the value is limited
    // first; 5e12 becomes 1000000000.
    return int(std::clamp(whole, -1e9, 1e9));
}

// [8, 16] gives left 8, top 16, right 8, bottom 16. Numbers written as text are not accepted, and
// negative numbers pass through unchanged.
QMarginsF DynamicSchemaParser::parseEdgeInsets(const json::Value* value, QMarginsF fallback)
{
    if (!value)
        return fallback;
    if (value->is_number()) {
        const double n = value->to_number<double>();
        return QMarginsF(n, n, n, n);
    }
    const json::Array* list = value->if_array();
    // Checking the length here is what allows the fixed indexes at the end. A single entry that is
    // no number rejects the whole list instead of shifting the others.
    if (!list || (list->size() != 2 && list->size() != 4))
        return fallback;
    std::vector<double> n;
    for (const json::Value& entry : *list) {
        if (!entry.is_number())
            return fallback;
        n.push_back(entry.to_number<double>());
    }
    if (n.size() == 2)
        return QMarginsF(n[0], n[1], n[0], n[1]);
    return QMarginsF(n[0], n[1], n[2], n[3]);
}

// The theme is read on each call and a plain colour is returned, so a widget that keeps it must
// ask again after a theme change.
QColor DynamicSchemaParser::semanticColor(const json::Value* value, const QColor& fallback)
{
    if (!value)
        return fallback;
    const QString raw = json::textForm(*value);
    const QString word = raw.trimmed().toLower();
    if (word.isEmpty())
        return fallback;
    const AppTheme theme = currentTheme();
    // The numbers only link synonyms to the cases of the switch below. Keys must be lower case,
    // because the word is lower-cased before the lookup: "theme.textSecondary" is found as
    // "theme.textsecondary" and gives 4.
    static const QHash<QString, int> words{
        {QStringLiteral("theme.surface"), 0},       {QStringLiteral("surface"), 0},
        {QStringLiteral("card"), 0},                {QStringLiteral("theme.canvas"), 1},
        {QStringLiteral("theme.background"), 1},    {QStringLiteral("canvas"), 1},
        {QStringLiteral("background"), 1},          {QStringLiteral("theme.divider"), 2},
        {QStringLiteral("theme.border"), 2},        {QStringLiteral("theme.outlinevariant"), 2},
        {QStringLiteral("divider"), 2},             {QStringLiteral("border"), 2},
        {QStringLiteral("outline"), 2},             {QStringLiteral("theme.textprimary"), 3},
        {QStringLiteral("theme.onsurface"), 3},     {QStringLiteral("textprimary"), 3},
        {QStringLiteral("theme.textsecondary"), 4}, {QStringLiteral("theme.onsurfacevariant"), 4},
        {QStringLiteral("textsecondary"), 4},
    };
    switch (words.value(word, -1)) {
    case 0: return theme.surface();
    case 1: return theme.pageBackground();
    case 2: return theme.border();
    case 3: return theme.strongText();
    // A theme may have no valid secondary text colour; the strong one then stands in, so the text
    // does not get an invalid colour.
    case 4: return theme.secondaryText().isValid() ? theme.secondaryText() : theme.strongText();
    // Any other word lands here through the -1 default. The raw text is passed on, not the
    // trimmed, lower-cased word.
    default: return SduiIconRegistry::parseColor(raw, fallback);
    }
}

// Gives a horizontal flag only; a caller that needs vertical placement has to add it. Case is
// ignored but blanks are not, so " center " ends up as left.
Qt::Alignment DynamicSchemaParser::parseTextAlign(const json::Value* value)
{
    const QString word = value ? json::textForm(*value).toLower() : QString();
    if (word == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (word == QLatin1String("right") || word == QLatin1String("end"))
        return Qt::AlignRight;
    if (word == QLatin1String("justify"))
        return Qt::AlignJustify;
    return Qt::AlignLeft;
}

SduiMainAxis DynamicSchemaParser::parseMainAxis(const json::Value* value)
{
    const QString word = value ? json::textForm(*value).toLower() : QString();
    if (word == QLatin1String("end"))
        return SduiMainAxis::end;
    if (word == QLatin1String("center"))
        return SduiMainAxis::center;
    // Lower-casing turns "spaceBetween" into "spacebetween", so both the snake-case and the
    // camel-case spelling are accepted.
    if (word == QLatin1String("space_between") || word == QLatin1String("spacebetween"))
        return SduiMainAxis::spaceBetween;
    if (word == QLatin1String("space_around") || word == QLatin1String("spacearound"))
        return SduiMainAxis::spaceAround;
    return SduiMainAxis::start;
}

// Shares "start", "end" and "center" with parseMainAxis, but "stretch" exists only here and the
// spacing words fall back to start.
SduiCrossAxis DynamicSchemaParser::parseCrossAxis(const json::Value* value)
{
    const QString word = value ? json::textForm(*value).toLower() : QString();
    if (word == QLatin1String("end"))
        return SduiCrossAxis::end;
    if (word == QLatin1String("center"))
        return SduiCrossAxis::center;
    if (word == QLatin1String("stretch"))
        return SduiCrossAxis::stretch;
    return SduiCrossAxis::start;
}

QString DynamicSchemaParser::tr(const QString& text)
{
    return DynamicStringService::t(text);
}

// Reads the current theme on each call, so the answer can change while a page is open.
bool DynamicSchemaParser::isDark()
{
    return currentTheme().brightness() == Brightness::dark;
}
