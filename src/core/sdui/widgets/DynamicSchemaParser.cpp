#include "core/sdui/widgets/DynamicSchemaParser.h"

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/widgets/SduiScrollArea.h"
#include "core/sdui/widgets/SduiTap.h"
#include "core/services/DynamicStringService.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString typeOf(const json::Object& description)
{
    const json::Value* type = json::find(description, "type");
    return type ? json::textForm(*type).toLower().trimmed() : QString();
}

QString cssColor(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

std::optional<double> number(const json::Object& description, std::string_view key)
{
    const json::Value* value = json::find(description, key);
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->to_number<double>();
    if (value->is_string()) {
        bool ok = false;
        const double parsed = json::toQString(value->get_string()).trimmed().toDouble(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

// A count the description gives as a JSON number, cut to its integer part.
std::optional<int> count(const json::Object& description, const json::Keys& keys)
{
    const json::Value* value = json::find(description, keys);
    if (!value || !value->is_number())
        return std::nullopt;
    const double whole = std::trunc(value->to_number<double>());
    return int(std::clamp(whole, -1e9, 1e9));
}

QWidget* emptyElement(QWidget* context)
{
    auto* empty = new QWidget(context);
    empty->setObjectName(QStringLiteral("sduiEmpty"));
    empty->setFixedSize(0, 0);
    return empty;
}

// ---- text ------------------------------------------------------------------------------------------------

struct TextStyle {
    int pixelSize;
    QFont::Weight weight;
};

TextStyle textStyle(const QString& word)
{
    static const QHash<QString, TextStyle> styles{
        {QStringLiteral("headline_large"), {32, QFont::Normal}}, {QStringLiteral("headline_medium"), {28, QFont::Normal}},
        {QStringLiteral("headline_small"), {24, QFont::Normal}}, {QStringLiteral("title_large"), {22, QFont::Normal}},
        {QStringLiteral("title_medium"), {16, QFont::Medium}},   {QStringLiteral("title_small"), {14, QFont::Medium}},
        {QStringLiteral("body_large"), {16, QFont::Normal}},     {QStringLiteral("body_small"), {12, QFont::Normal}},
        {QStringLiteral("label_large"), {14, QFont::Medium}},    {QStringLiteral("label_medium"), {12, QFont::Medium}},
        {QStringLiteral("label_small"), {11, QFont::Medium}},    {QStringLiteral("caption"), {12, QFont::Normal}},
    };
    return styles.value(word, TextStyle{14, QFont::Normal});
}

QWidget* buildText(QWidget* context, const json::Object& description)
{
    auto* label = new QLabel(DynamicStringService::t(json::readString(description, "text")), context);
    label->setObjectName(QStringLiteral("sduiText"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QString style = json::readString(description, "style").toLower();
    const TextStyle look = textStyle(style);
    QFont font = label->font();
    font.setPixelSize(look.pixelSize);
    font.setWeight(SduiAction::flag(description, "bold") ? QFont::Bold : look.weight);
    font.setItalic(SduiAction::flag(description, "italic"));
    label->setFont(font);
    const AppTheme theme = currentTheme();
    QColor colour = style == QLatin1String("caption") ? theme.secondaryText() : theme.strongText();
    if (const auto text = json::readOptString(description, "color"))
        colour = SduiIconRegistry::parseColor(*text, colour);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colour)));
    const QString align = json::readString(description, "align").toLower();
    if (align == QLatin1String("center"))
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else if (align == QLatin1String("right") || align == QLatin1String("end"))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// ---- layouts ---------------------------------------------------------------------------------------------

QWidget* buildColumn(QWidget* context, const json::Object& description)
{
    auto* column = new QWidget(context);
    column->setObjectName(QStringLiteral("sduiColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(number(description, "spacing").value_or(0)));
    for (const json::Object& child : DynamicSchemaParser::extractChildren(description))
        layout->addWidget(DynamicSchemaParser::buildComponent(column, child));
    return column;
}

QWidget* buildGridView(QWidget* context, const json::Object& description)
{
    auto* grid = new QWidget(context);
    grid->setObjectName(QStringLiteral("sduiGrid"));
    const int columns = std::clamp(count(description, "cross_axis_count").value_or(2), 1, 12);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(int(number(description, "spacing").value_or(12)));
    layout->setVerticalSpacing(int(number(description, "run_spacing").value_or(12)));
    for (int c = 0; c < columns; ++c)
        layout->setColumnStretch(c, 1);
    int index = 0;
    for (const json::Object& child : DynamicSchemaParser::extractChildren(description)) {
        layout->addWidget(DynamicSchemaParser::buildComponent(grid, child), index / columns, index % columns,
                          Qt::AlignTop);
        ++index;
    }
    grid->setProperty("columns", columns);
    return grid;
}

QWidget* buildTabs(QWidget* context, const json::Object& description)
{
    const json::Array* list = json::asArray(json::find(description, "tabs"));
    std::vector<json::Object> tabs;
    if (list) {
        for (const json::Value& entry : *list) {
            if (const json::Object* tab = json::asObject(entry))
                tabs.push_back(*tab);
        }
    }
    if (tabs.empty())
        return emptyElement(context);

    auto* view = new QTabWidget(context);
    view->setObjectName(QStringLiteral("sduiTabs"));
    view->setDocumentMode(true);
    view->tabBar()->setExpanding(false);
    for (const json::Object& tab : tabs) {
        auto* scroll = new SduiScrollArea(view);
        QWidget* page = scroll->content();
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(12);
        for (const json::Object& child : DynamicSchemaParser::extractChildren(tab))
            layout->addWidget(DynamicSchemaParser::buildComponent(page, child));
        layout->addStretch(1);
        const QString label = DynamicStringService::t(json::readString(tab, {"label", "title"}));
        if (const json::Value* icon = json::find(tab, "icon"))
            view->addTab(scroll, MaterialIcon::icon(SduiIconRegistry::resolve(*icon), currentTheme().strongText(), 18), label);
        else
            view->addTab(scroll, label);
    }
    const int initial = count(description, {"initial_index", "active_index"}).value_or(0);
    view->setCurrentIndex(std::clamp(initial, 0, int(tabs.size()) - 1));
    return view;
}

// ---- button ----------------------------------------------------------------------------------------------

QWidget* buildButton(QWidget* context, const json::Object& description)
{
    auto* button = new QPushButton(context);
    button->setObjectName(QStringLiteral("sduiButton"));
    button->setCursor(Qt::PointingHandCursor);
    const QString label = DynamicStringService::t(json::readString(description, "label", QStringLiteral("Submit")));
    button->setText(label);
    const QColor background = SduiIconRegistry::parseColor(json::readOptString(description, "background_color"),
                                                           QColor(QRgb(0xFF166534)));
    const QColor foreground = SduiIconRegistry::parseColor(json::readOptString(description, "foreground_color"),
                                                           QColor(Qt::white));
    if (const json::Value* icon = json::find(description, "icon"); icon && !label.isEmpty()) {
        button->setIcon(MaterialIcon::icon(SduiIconRegistry::resolve(*icon), foreground, 20));
        button->setIconSize(QSize(20, 20));
    }
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 10px;"
                                         " padding: 12px 18px; min-height: 0px; font-weight: 600; font-size: 14px; }"
                                         "QPushButton:disabled { background-color: %3; }")
                              .arg(background.name(), foreground.name(),
                                   cssColor(QColor(background.red(), background.green(), background.blue(), 102))));
    const json::Value* enabled = json::find(description, "enabled");
    button->setEnabled(!(enabled && enabled->is_bool() && !enabled->get_bool()));
    const json::Object action = DynamicSchemaParser::componentAction(description).value_or(json::Object{});
    QObject::connect(button, &QPushButton::clicked, button,
                     [button, action] { DynamicSchemaParser::dispatchFrom(button, action); });
    return button;
}

QCoro::Task<void> dispatchThrough(QPointer<DynamicSchemaContext> scope, json::Object action)
{
    if (scope)
        co_await scope->dispatch(std::move(action));
}

QHash<QString, DynamicSchemaParser::Builder>& table()
{
    static QHash<QString, DynamicSchemaParser::Builder> builders{
        {QStringLiteral("text"), buildText},       {QStringLiteral("column"), buildColumn},
        {QStringLiteral("grid_view"), buildGridView}, {QStringLiteral("tabs"), buildTabs},
        {QStringLiteral("button"), buildButton},
    };
    return builders;
}

} // namespace

QWidget* DynamicSchemaParser::buildComponent(QWidget* context, const json::Object& description)
{
    const auto found = table().constFind(typeOf(description));
    if (found == table().constEnd() || !*found)
        return emptyElement(context);
    QWidget* element = (*found)(context, description);
    return element ? element : emptyElement(context);
}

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

void DynamicSchemaParser::registerType(const QString& type, Builder builder)
{
    table().insert(type.toLower().trimmed(), std::move(builder));
}

bool DynamicSchemaParser::hasType(const QString& type)
{
    return table().contains(type.toLower().trimmed());
}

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

std::optional<json::Object> DynamicSchemaParser::componentAction(const json::Object& description)
{
    static const char* const parameters[] = {"endpoint", "sheet_endpoint", "route", "url", "method", "data", "payload", "target"};
    if (const json::Value* given = json::find(description, {"action", "on_tap", "on_click"})) {
        if (const json::Object* map = given->if_object()) {
            json::Object action = *map;
            const json::Value* type = json::find(action, "type");
            if (!type)
                type = json::find(action, "action_type");
            if (!type)
                type = json::find(description, "action_type");
            if (type && !json::textForm(*type).isEmpty()) {
                const json::Value copy = *type;
                if (!json::find(action, "type"))
                    action["type"] = copy;
                if (!json::find(action, "action_type"))
                    action["action_type"] = copy;
            }
            for (const char* key : parameters) {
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
    json::Object action{{"type", json::toJsonString(type)}, {"action_type", json::toJsonString(type)}};
    for (const char* key : {"target", "endpoint", "sheet_endpoint", "route", "url", "method", "data", "payload"}) {
        if (const json::Value* own = json::find(description, key))
            action[key] = *own;
    }
    return action;
}

void DynamicSchemaParser::dispatchFrom(QAbstractButton* control, json::Object action)
{
    DynamicSchemaContext* scope = DynamicSchemaContext::of(control);
    if (!scope)
        return;
    QPointer<DynamicSchemaContext> guard(scope);
    SduiTap::run(control, [guard, action] { return dispatchThrough(guard, action); });
}
