#include "ComponentHost.h"

#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "support/Screenshots.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Markup a page could carry in any text: bold, a local file as a picture, a link and a style sheet. The files
// do not exist: a text document asks the resource provider only for what it cannot read itself, so each
// attempt to load one is seen below.
const char* const kHostile = R"(<b>Hostile</b><img src="file:///merka-probe/picture.png"><a href="https://evil.example">x</a>)"
                             R"(<link rel="stylesheet" href="file:///merka-probe/style.css">)";

bool carriesHostile(const QString& text)
{
    return text.contains(QLatin1String("hostile"), Qt::CaseInsensitive) || text.contains(QLatin1String("<img"), Qt::CaseInsensitive);
}

// Whether markup in `text`, shown by Qt as rich text, still reads as the markup itself.
bool shownLiterally(const QString& richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText().contains(QLatin1String("<b>"), Qt::CaseInsensitive);
}

json::Value hostileText() { return json::str(QString::fromUtf8(kHostile)); }

// Every key a component reads a text from, with the hostile text; lists of such objects (or of texts) under
// every key a component reads a list from.
json::Object hostileObject(int depth, bool listsOfTexts)
{
    static const char* const textKeys[] = {
        "label", "title", "text", "subtitle", "value", "message", "description", "hint", "placeholder", "badge",
        "badge_text", "caption", "helper", "helper_text", "status", "status_text", "value_text", "customer_name",
        "client_name", "company_name", "phone", "email", "address", "notes", "note", "terms", "initials",
        "avatar_text", "tax_label", "submit_label", "submit_text", "action_label", "cta_label", "next_label",
        "back_label", "select_label", "remove_label", "search_hint", "empty_message", "empty_text",
        "confirm_title", "confirm_message", "sheet_title", "tooltip", "copy_tooltip", "code", "prefix", "suffix",
        "reference", "reason", "date", "time", "timestamp", "created_at", "role", "priority", "stage",
        "leave_type", "phone_label", "name_label", "custom_label", "content", "body", "header", "heading",
        "footer", "trailing", "tag", "initial_value", "default", "k", "unit", "period", "trend", "change",
        "subtitle_text", "error", "error_message", "success_toast", "copy_toast", "endpoint_label", "amount_text",
        "item", "product_name", "quantity_text", "total_text", "progress_label", "percentage_label",
    };
    static const char* const listKeys[] = {
        "options", "items", "columns", "rows", "stages", "steps", "tabs", "fields", "actions", "metrics",
        "meta_items", "key_value_pairs", "tags", "sections", "lines", "pairs", "chips", "filters", "segments",
        "presets", "stats", "values", "entries", "details", "headers",
    };
    json::Object object;
    for (const char* key : textKeys)
        object[key] = hostileText();
    object["key"] = "k";
    object["selected"] = true;
    // Inside lists an entry is a text component too, for the lists that hold components.
    object["type"] = "text";
    if (depth > 0) {
        for (const char* key : listKeys) {
            json::Array list;
            for (int i = 0; i < depth; ++i) {
                // Headings are texts: an object there would only be shown as its JSON.
                if (listsOfTexts || std::string_view(key) == "headers")
                    list.push_back(hostileText());
                else
                    list.push_back(hostileObject(depth - 1, listsOfTexts));
            }
            object[key] = std::move(list);
        }
        json::Array children;
        children.push_back(json::Object{{"type", "text"}, {"text", hostileText()}});
        object["children"] = std::move(children);
    }
    return object;
}

struct Findings {
    int shown = 0;                 // places that showed the hostile text
    std::vector<std::string> interpreted; // places that read it as markup
};

void inspect(QWidget* root, Findings& out)
{
    const auto where = [](const QObject* o) {
        return std::string(o->metaObject()->className()) + '#' + o->objectName().toStdString();
    };
    for (QLabel* label : root->findChildren<QLabel*>()) {
        const QString text = label->text();
        if (!carriesHostile(text))
            continue;
        ++out.shown;
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich && !shownLiterally(text))
            out.interpreted.push_back("label " + where(label) + ": " + text.toStdString());
    }
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        const QString tip = widget->toolTip();
        if (carriesHostile(tip)) {
            ++out.shown;
            if (Qt::mightBeRichText(tip) && !shownLiterally(tip))
                out.interpreted.push_back("tooltip of " + where(widget) + ": " + tip.toStdString());
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && carriesHostile(button->text()))
            ++out.shown;
        if (auto* edit = qobject_cast<QLineEdit*>(widget);
            edit && (carriesHostile(edit->text()) || carriesHostile(edit->placeholderText())))
            ++out.shown;
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->count() > 0 && carriesHostile(combo->itemText(0)))
            ++out.shown;
        if (auto* edit = qobject_cast<QTextEdit*>(widget); edit && carriesHostile(edit->toHtml())) {
            ++out.shown;
            if (!edit->toPlainText().contains(QLatin1String("<b>"), Qt::CaseInsensitive))
                out.interpreted.push_back("text edit " + where(edit));
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int column = 0; column < std::min(model->columnCount(), 10); ++column) {
                if (carriesHostile(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()))
                    ++out.shown;
            }
            for (int row = 0; row < std::min(model->rowCount(), 20); ++row) {
                for (int column = 0; column < std::min(model->columnCount(), 10); ++column) {
                    const QModelIndex index = model->index(row, column);
                    if (carriesHostile(model->data(index, Qt::DisplayRole).toString()))
                        ++out.shown;
                    const QString itemTip = model->data(index, Qt::ToolTipRole).toString();
                    if (carriesHostile(itemTip) && Qt::mightBeRichText(itemTip) && !shownLiterally(itemTip))
                        out.interpreted.push_back("item tooltip of " + where(view) + ": " + itemTip.toStdString());
                }
            }
        }
    }
}

} // namespace

// Every component type, built from a description whose every text is markup, shows that markup as text: no
// label or tooltip lays it out, links it or loads the picture or style sheet it names.
TEST(SduiHostileTextTest, EveryComponentTypeShowsMarkupAsText)
{
    const QStringList types = DynamicSchemaParser::typeNames();
    ASSERT_GE(types.size(), 69);
    // Every picture or style sheet a text document asks for passes here first.
    QList<QUrl> fetched;
    QTextDocument::setDefaultResourceProvider([&fetched](const QUrl& url) {
        fetched.append(url);
        return QVariant();
    });
    std::vector<std::string> silent;
    for (const QString& type : types) {
        SCOPED_TRACE(type.toStdString());
        Findings findings;
        for (const bool listsOfTexts : {false, true}) {
            ComponentHost host;
            json::Object description = hostileObject(2, listsOfTexts);
            description["type"] = json::str(type);
            QWidget* element = DynamicSchemaParser::buildComponent(host.window.get(), description);
            host.layout->addWidget(element);
            host.show();
            inspect(host.window.get(), findings);
            screenshots::save(host.window.get(), QStringLiteral("sdui-hostile-") + type +
                                                     (listsOfTexts ? QStringLiteral("-texts") : QString()));
        }
        for (const std::string& place : findings.interpreted)
            ADD_FAILURE() << place;
        if (findings.shown == 0)
            silent.push_back(type.toStdString());
    }
    QTextDocument::setDefaultResourceProvider({});
    EXPECT_TRUE(fetched.isEmpty()) << fetched.first().toString().toStdString();
    // Only the components that show no text of their own, or paint their texts themselves (as text), stay
    // silent; the rest were really looked at.
    const std::vector<std::string> textless = {"badge", "divider", "document_preview_card", "icon", "image_network"};
    EXPECT_EQ(silent, textless);
}
