/*
 * Shows a form built from a JSON description, handed in or fetched, and sends what the user
 * entered to the server. loadSchemaData() turns the description into fields_ and fills texts_,
 * values_ and pairLists_, keyed by field name. The widgets from buildField() write edits into
 * those maps, and validate() and payload() read the maps rather than the input widgets. render()
 * chooses the spinner, the error page or the form from loading_, message_ and formPage_, so it
 * must follow a change to them. A failed send is kept in carried_ until the next load puts it
 * back.
 */
#include "core/sdui/widgets/SduiDynamicFormSheet.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/inputs/DynamicCustomFieldsEditor.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr char16_t calendarGlyph = 0xe935;

bool isSwitchKind(const QString& type)
{
    return type == u"switch" || type == u"toggle" || type == u"toggle_switch";
}

QString textOfValue(const json::Value& value)
{
    return json::anyTextOf(value).value_or(QString());
}

// A select's choices: value and shown text.
std::vector<std::pair<QString, QString>> selectOptions(const json::Value& options)
{
    std::vector<std::pair<QString, QString>> out;
    // An object maps value to text: {"a": "Alpha"} gives ("a", "Alpha"). In a list, an object
    // supplies "value" and "label", each empty when missing, and a plain element such as "a"
    // serves as both.
    if (const json::Object* map = options.if_object()) {
        for (const auto& member : *map)
            out.emplace_back(json::toQString(member.key()), textOfValue(member.value()));
    } else if (const json::Array* list = options.if_array()) {
        for (const json::Value& element : *list) {
            if (const json::Object* option = element.if_object()) {
                const json::Value* value = option->if_contains("value");
                const json::Value* label = option->if_contains("label");
                out.emplace_back(value ? textOfValue(*value) : QString(), label ? textOfValue(*label) : QString());
            } else {
                out.emplace_back(textOfValue(element), textOfValue(element));
            }
        }
    }
    return out;
}

bool hasOptions(const SduiDynamicFormSheet::Field& field)
{
    // A "select" whose options are neither an object nor a list fails this test, and buildField()
    // then gives it a plain text box.
    return field.type == u"select" && (field.options.is_object() || field.options.is_array());
}

// The starting pairs of a "key_value_pairs" field, as {"name", "value"} objects.
json::Array initialPairs(const json::Value& value)
{
    json::Array pairs;
    // Two shapes are accepted: a list of objects, where "key" may stand for "name" and other
    // elements are skipped, and a plain object, where {"color": "red"} becomes {"name": "color",
    // "value": "red"}. Anything else gives an empty list.
    if (const json::Array* list = value.if_array()) {
        for (const json::Value& element : *list) {
            const json::Object* item = element.if_object();
            if (!item)
                continue;
            const json::Value* name = json::find(*item, {"name", "key"});
            const json::Value* text = json::find(*item, "value");
            pairs.push_back(json::Object{{"name", json::str(name ? textOfValue(*name) : QString())},
                                         {"value", json::str(text ? textOfValue(*text) : QString())}});
        }
    } else if (const json::Object* map = value.if_object()) {
        for (const auto& member : *map)
            pairs.push_back(json::Object{{"name", member.key()}, {"value", json::str(textOfValue(member.value()))}});
    }
    return pairs;
}

CustomFieldPairs toEditorPairs(const json::Array& pairs)
{
    CustomFieldPairs out;
    for (const json::Value& element : pairs) {
        // get_object() throws on a non-object. The lists come from initialPairs() and
        // fromEditorPairs(), which both build objects, and any new source must do the same.
        const json::Object& pair = element.get_object();
        out.append({{QStringLiteral("name"), json::readString(pair, "name")},
                    {QStringLiteral("value"), json::readString(pair, "value")}});
    }
    return out;
}

json::Array fromEditorPairs(const CustomFieldPairs& pairs)
{
    json::Array out;
    for (const CustomFieldPair& pair : pairs)
        out.push_back(json::Object{{"name", json::str(pair.value(QStringLiteral("name")))},
                                   {"value", json::str(pair.value(QStringLiteral("value")))}});
    return out;
}

// A missing member reads as empty text, so callers test isEmpty() instead of handling a null
// pointer.
QString textMember(const json::Object& object, const json::Keys& keys)
{
    const json::Value* value = json::find(object, keys);
    return value ? textOfValue(*value) : QString();
}

// Runs a modal calendar limited to 1 January 2020 to 1 January 2035, starting at today rather than
// at the date in the field. Setting the text fires textChanged, which is how the picked date
// reaches texts_.
QCoro::Task<void> openDatePicker(QPointer<QLineEdit> field)
{
    QDialog dialog(field ? field->window() : nullptr);
    dialog.setObjectName(QStringLiteral("formDatePicker"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setMinimumDate(QDate(2020, 1, 1));
    calendar->setMaximumDate(QDate(2035, 1, 1));
    calendar->setSelectedDate(QDate::currentDate());
    layout->addWidget(calendar);
    // Either signal accepts the dialog, so a single click on a day is enough to pick it.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    QObject::connect(calendar, &QCalendarWidget::clicked, &dialog, &QDialog::accept);
    // exec() runs a nested event loop in which the form may be destroyed, so the guarded pointer
    // is tested again before use.
    if (dialog.exec() == QDialog::Accepted && field)
        field->setText(calendar->selectedDate().toString(QStringLiteral("yyyy-MM-dd")));
    co_return;
}

} // namespace

// ---- rules -------------------------------------------------------------------------------------------------

json::Value SduiDynamicFormSheet::numberValue(const QString& text)
{
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return json::Value(whole);
    const double number = text.toDouble(&ok);
    if (ok && std::isfinite(number))
        return json::Value(number);
    return json::str(text);
}

// On means true, the integer 1, or exactly "1" or "true". Other values are off, including null, 2,
// 1.0 and "TRUE".
bool SduiDynamicFormSheet::isOn(const json::Value& value)
{
    if (value.is_bool())
        return value.get_bool();
    if (value.is_int64())
        return value.get_int64() == 1;
    if (value.is_uint64())
        return value.get_uint64() == 1;
    if (const boost::json::string* text = value.if_string())
        return *text == "1" || *text == "true";
    return false;
}

QString SduiDynamicFormSheet::sendMethod(const QString& method)
{
    // Trims and upper-cases first, so " put " is sent as PUT.
    const QString upper = method.trimmed().toUpper();
    if (upper == u"PUT" || upper == u"PATCH" || upper == u"DELETE")
        return upper;
    // Anything else, GET included, goes as a POST: form values never travel in an address.
    return QStringLiteral("POST");
}

// ---- the form ----------------------------------------------------------------------------------------------

SduiDynamicFormSheet::SduiDynamicFormSheet(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("sduiDynamicFormSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The handle, title bar and divider exist in sheet mode alone. titleLabel_ stays null for an
    // embedded form, which is why render() tests it.
    if (inputs_.isSheet) {
        // The sheet takes the room of a form, not the height of its spinner.
        setMinimumHeight(520);
        setAttribute(Qt::WA_StyledBackground);
        // The formRole selectors match the property that buildField() sets on helper and error
        // labels. These rules apply in sheet mode only; an embedded form takes its look from its
        // surroundings.
        setStyleSheet(QStringLiteral(
            "QWidget#sduiDynamicFormSheet { background: #0F172A; }"
            "QLabel { color: #F8FAFC; background: transparent; }"
            "QLabel[formRole=\"helper\"] { color: #94A3B8; }"
            "QLabel[formRole=\"error\"] { color: #F87171; }"
            "QLineEdit, QPlainTextEdit, QComboBox { background: #1E293B; color: #F8FAFC; border: 1px solid #334155;"
            " border-radius: 8px; padding: 8px; }"
            "QCheckBox { color: #F8FAFC; }"
            "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto* handle = new QFrame(this);
        handle->setFixedSize(40, 4);
        handle->setStyleSheet(QStringLiteral("background: #475569; border-radius: 2px;"));
        column->addSpacing(10);
        column->addWidget(handle, 0, Qt::AlignHCenter);
        auto* header = new QHBoxLayout;
        header->setContentsMargins(20, 8, 12, 8);
        // The description is not loaded yet, so the label starts with whatever title_ holds and
        // render() sets the real title later.
        titleLabel_ = new PlainLabel(title_, this);
        titleLabel_->setObjectName(QStringLiteral("formSheetTitle"));
        QFont font = titleLabel_->font();
        font.setPixelSize(18);
        font.setBold(true);
        titleLabel_->setFont(font);
        header->addWidget(titleLabel_, 1);
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("formSheetClose"));
        close->setAutoRaise(true);
        close->setIcon(MaterialIcon::icon(glyph::close, QColor(QRgb(0xFFF8FAFC)), 22));
        close->setToolTip(QStringLiteral("Close"));
        connect(close, &QToolButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
        header->addWidget(close);
        column->addLayout(header);
        auto* divider = new QFrame(this);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: #1E293B;"));
        column->addWidget(divider);
    }

    // The loading page is always index 0 and stays for the life of the form. render() relies on
    // this: it treats index 1 and above as replaceable.
    stack_ = new QStackedWidget(this);
    auto* loading = new QWidget(stack_);
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* spinner = new LoadingIndicator(loading);
    spinner->setObjectName(QStringLiteral("formLoading"));
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    stack_->addWidget(loading);
    column->addWidget(stack_, 1);

    if (inputs_.schema) {
        try {
            loadSchemaData(*inputs_.schema);
        } catch (const std::exception& e) {
            // loadSchemaData() throws before it clears loading_, so it is cleared here; otherwise
            // render() would stay on the spinner instead of showing the message.
            loading_ = false;
            message_ = QStringLiteral("Connection error: ") + errorText(e);
        }
        render();
    } else {
        // Without a given description the form is fetched. The task is tied to this widget, and
        // fetchFormSchema() renders again when the answer is in.
        render();
        QCoro::connect(fetchFormSchema(), this, [] {});
    }
}

SduiDynamicFormSheet::~SduiDynamicFormSheet() = default;

// An explicitly given client wins over the application's. The result can be null when there are no
// current providers, so callers must test it.
ApiClient* SduiDynamicFormSheet::client() const
{
    if (inputs_.apiClient)
        return inputs_.apiClient;
    AppProviders* providers = AppProviders::current();
    return providers ? providers->api() : nullptr;
}

QString SduiDynamicFormSheet::fullPath(const QString& address) const
{
    // Relative addresses are on the configured server; the client refuses any other origin.
    if (address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://")))
        return address;
    // All leading slashes collapse into one: "api/save" and "//api/save" both become "/api/save",
    // and an empty address becomes "/". This keeps "//host/x" from being read as an address on
    // another host.
    QString path = address;
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return u'/' + path;
}

QCoro::Task<void> SduiDynamicFormSheet::fetchFormSchema()
{
    // The form can be closed while the request runs. After the co_await, members may be touched
    // only once self has been tested, in the normal path and in the catch block alike.
    QPointer<SduiDynamicFormSheet> self(this);
    // Set and rendered before the request so that the spinner replaces the old form or error page
    // while waiting.
    loading_ = true;
    message_.reset();
    render();
    QPointer<ApiClient> api = client();
    std::optional<QString> failure;
    try {
        if (!api)
            throw ApiException::refused(QStringLiteral("API client is unavailable."));
        QString path = fullPath(inputs_.endpoint);
        QString get = QStringLiteral("GET");
        const ApiClient::RawAnswer answer = co_await api->requestRaw(std::move(path), std::move(get));
        if (!self)
            co_return;
        // An unsuccessful status is reported by its number, for example "Failed to load form
        // (404)". A successful answer without a JSON object throws and gets the "Connection error:
        // " prefix below.
        if (!answer.isSuccess()) {
            failure = QStringLiteral("Failed to load form (%1)").arg(answer.status);
        } else {
            if (!answer.body || !answer.body->is_object())
                throw std::runtime_error("The server did not return a form description.");
            loadSchemaData(answer.body->get_object());
        }
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        failure = QStringLiteral("Connection error: ") + errorText(e);
    }
    // Reached on success and on failure. On success failure is empty, so message_ is cleared and
    // render() goes on to the form that loadSchemaData() prepared.
    loading_ = false;
    message_ = failure;
    render();
}

// Reads the whole description into locals before it assigns members, so the shape checks that
// throw leave the previous form's fields and texts as they were. Callers must catch the exception
// or accept that it passes through, and must call render() afterwards.
void SduiDynamicFormSheet::loadSchemaData(const json::Object& answer)
{
    // The description may be wrapped in a "schema" member or be the answer itself.
    const json::Object* inner = json::asObject(json::find(answer, "schema"));
    const json::Object& description = inner ? *inner : answer;

    QString title = QStringLiteral("Form");
    if (const json::Value* value = json::find(description, "title"))
        title = textOfValue(*value);
    const QString submitUrl = textMember(description, {"submit_url", "submit_endpoint", "endpoint"});
    std::optional<QString> submitLabel;
    if (const json::Value* button = json::find(description, "submit_button")) {
        // "submit_button" is either an object with a "label" or the label itself. A label that is
        // present but not a string rejects the description; an object without one falls through to
        // "submit_text" or "submit_label".
        const json::Value* label = button->is_object() ? json::find(button->get_object(), "label") : button;
        if (label && !label->is_string())
            throw std::runtime_error("The submit button label is not text.");
        if (label)
            submitLabel = json::toQString(label->get_string());
    }
    if (!submitLabel) {
        if (const json::Value* label = json::find(description, {"submit_text", "submit_label"}))
            submitLabel = textOfValue(*label);
    }
    const QString method = textMember(description, "method").toUpper();

    std::vector<Field> fields;
    if (const json::Value* list = json::find(description, "fields")) {
        if (!list->is_array())
            throw std::runtime_error("The form's fields are not a list.");
        for (const json::Value& element : list->get_array()) {
            // List elements that are not objects are skipped without an error, while a "fields"
            // member that is not a list rejects the whole description.
            const json::Object* item = element.if_object();
            if (!item)
                continue;
            Field field;
            field.name = textMember(*item, "name");
            field.type = textMember(*item, "type").toLower();
            if (field.type.isEmpty())
                field.type = QStringLiteral("text");
            // A field without a label shows its name, and an explicit empty label stays empty.
            field.label = json::find(*item, "label") ? textMember(*item, "label") : field.name;
            // Only a JSON true marks the field as required; "true" or 1 does not.
            const json::Value* required = item->if_contains("required");
            field.required = required && required->is_bool() && required->get_bool();
            if (const json::Value* options = json::find(*item, "options"))
                field.options = *options;
            field.helperText = textMember(*item, "helper_text");
            // The clamp comes before the narrowing to int, so a huge length cannot wrap:
            // 5000000000 becomes 1048576 and -5 becomes 0. A length that is not stored as a signed
            // integer is ignored.
            if (const json::Value* length = json::find(*item, "max_length"); length && length->is_int64())
                field.maxLength = int(std::clamp<qint64>(length->get_int64(), 0, 1 << 20));
            fields.push_back(std::move(field));
            // The initial value is settled below, once the description's initial values are known.
            fields.back().initial = nullptr;
            // field has been moved from, so the stored copy is used here. A "default" is not read
            // for "key_value_pairs", which take their start from "value" alone.
            if (const json::Value* given = json::find(*item, isSwitchKind(fields.back().type)
                                                                  ? json::Keys{"value", "default"}
                                                                  : fields.back().type == u"key_value_pairs"
                                                                        ? json::Keys{"value"}
                                                                        : json::Keys{"value", "default"}))
                fields.back().initial = *given;
        }
    }
    json::Object initialValues;
    if (const json::Value* values = json::find(description, {"initial_values", "data"})) {
        if (!values->is_object())
            throw std::runtime_error("The form's initial values are not an object.");
        initialValues = values->get_object();
    }

    title_ = title;
    submitUrl_ = submitUrl;
    submitLabel_ = submitLabel;
    method_ = method.isEmpty() ? QStringLiteral("POST") : method;
    fields_ = std::move(fields);
    // The maps are emptied so that names from an earlier description do not linger. What the user
    // typed survives a reload only through carried_.
    texts_.clear();
    values_.clear();
    pairLists_.clear();
    for (Field& field : fields_) {
        // A value given on the field itself wins over the form's initial values, even when it is
        // false or empty text; the lookup happens only for null.
        if (field.initial.is_null()) {
            const std::string key = field.name.toStdString();
            if (const json::Value* initial = json::find(initialValues, json::Keys(std::string_view(key))))
                field.initial = *initial;
        }
        // The maps are keyed by name, so an unnamed field has no stored state. It is still drawn,
        // but its widget drops the edits.
        if (field.name.isEmpty())
            continue;
        if (field.type == u"key_value_pairs") {
            pairLists_.insert(field.name, initialPairs(field.initial));
        } else if (isSwitchKind(field.type)) {
            // The many accepted forms of "on" are settled to a boolean here, so a starting value
            // of "1" is stored as true with the text "1".
            const bool on = isOn(field.initial);
            values_.insert(field.name, json::Value(on));
            texts_.insert(field.name, on ? QStringLiteral("1") : QStringLiteral("0"));
        } else {
            values_.insert(field.name, field.initial);
            texts_.insert(field.name, textOfValue(field.initial));
        }
    }
    // Must come after the starting values are filled in, since it overwrites them. A load that
    // throws earlier leaves carried_ in place for the next Retry.
    if (carried_) {
        restore(*carried_);
        carried_.reset();
    }
    loading_ = false;
    // Makes render() build a new page from the new fields. The old page is still in the stack, and
    // render() removes it there.
    formPage_ = nullptr;
}

// Returns copies, so the clearing of the maps in the next loadSchemaData() does not affect the
// snapshot.
SduiDynamicFormSheet::Typed SduiDynamicFormSheet::typedNow() const
{
    return Typed{texts_, values_, pairLists_};
}

void SduiDynamicFormSheet::restore(const Typed& typed)
{
    // Walks the fields of the new description, so carried entries whose field has disappeared are
    // dropped, and fields that are new keep their starting values.
    for (const Field& field : fields_) {
        if (field.name.isEmpty())
            continue;
        if (field.type == u"key_value_pairs") {
            if (typed.pairs.contains(field.name))
                pairLists_[field.name] = typed.pairs.value(field.name);
        } else {
            if (typed.texts.contains(field.name))
                texts_[field.name] = typed.texts.value(field.name);
            // For other kinds values_ keeps the starting value and is not updated by edits; their
            // current content is in texts_. So only switches need it carried over.
            if (isSwitchKind(field.type) && typed.values.contains(field.name))
                values_[field.name] = typed.values.value(field.name);
        }
    }
}

// Checks loading_ first, then message_, then the form, so an error is not visible while loading.
// Changing state without calling this leaves the old page on screen.
void SduiDynamicFormSheet::render()
{
    if (titleLabel_)
        titleLabel_->setText(title_);
    if (loading_) {
        stack_->setCurrentIndex(0);
        return;
    }
    if (message_) {
        auto* error = new ErrorView(*message_, [this] { retry(); }, stack_);
        error->setObjectName(QStringLiteral("formError"));
        // The new error view has the stack as its parent but is not a page yet, so this loop
        // removes only old pages. That destroys the form's widgets too, so the next form page has
        // to be built anew.
        while (stack_->count() > 1) {
            QWidget* old = stack_->widget(1);
            stack_->removeWidget(old);
            old->deleteLater();
        }
        formPage_ = nullptr;
        stack_->addWidget(error);
        stack_->setCurrentWidget(error);
        return;
    }
    if (!formPage_) {
        while (stack_->count() > 1) {
            QWidget* old = stack_->widget(1);
            stack_->removeWidget(old);
            // Deletion is deferred because the old page may be the error view whose Retry callback
            // is still running further up the call stack.
            old->deleteLater();
        }
        formPage_ = buildForm();
        stack_->addWidget(formPage_);
    }
    stack_->setCurrentWidget(formPage_);
    // Reuses the existing page while a save starts, so the inputs keep their state and just the
    // button changes.
    if (saveButton_)
        saveButton_->setBusy(submitting_);
}

// Loads the form again and does not resend it. After a failed save the user gets the form back
// with the carried texts and presses the save button once more.
void SduiDynamicFormSheet::retry()
{
    if (inputs_.endpoint.trimmed().isEmpty() && inputs_.schema) {
        // Nothing to fetch: the opener's description is loaded again.
        message_.reset();
        loadSchemaData(*inputs_.schema);
        render();
        return;
    }
    // With an address the description is fetched anew, even when the form was first opened with a
    // given one.
    QCoro::connect(fetchFormSchema(), this, [] {});
}

QWidget* SduiDynamicFormSheet::buildForm()
{
    // These labels belong to the page being replaced, so validate() must not find them any more.
    // buildField() fills the map again for the new page.
    errorLabels_.clear();
    auto* scroll = new FittingScrollArea(stack_);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(14);
    for (const Field& field : fields_)
        column->addWidget(buildField(field, content));
    saveButton_ = new ProgressButton(submitLabel_.value_or(QStringLiteral("Save")), content);
    // In a dialog, Enter in a line edit then presses this button.
    saveButton_->setDefault(true);
    saveButton_->setObjectName(QStringLiteral("formSaveButton"));
    saveButton_->setMinimumHeight(48);
    saveButton_->setCursor(Qt::PointingHandCursor);
    saveButton_->setStyleSheet(QStringLiteral("QPushButton { background: #10B981; color: white; border: none; "
                                              "border-radius: 12px; font-weight: 600; }"
                                              "QPushButton:disabled { background: #6EE7B7; }"));
    // The task is started and not awaited; submitForm() itself ignores further clicks while one
    // send is under way.
    connect(saveButton_, &QPushButton::clicked, this, [this] { QCoro::connect(submitForm(), this, [] {}); });
    column->addSpacing(6);
    column->addWidget(saveButton_);
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

// Returns a box with the label, the input and the helper text. Pair lists, switches and selects
// with options return early, so the length counter and the error label below exist for text inputs
// only.
QWidget* SduiDynamicFormSheet::buildField(const Field& field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QString labelText = field.label + (field.required ? QStringLiteral(" *") : QString());
    const QString name = field.name;
    const QString objectName = QStringLiteral("formField_") + name;

    const auto helper = [&](QVBoxLayout* into) {
        if (field.helperText.isEmpty())
            return;
        auto* hint = new PlainLabel(field.helperText, box);
        hint->setProperty("formRole", QStringLiteral("helper"));
        hint->setWordWrap(true);
        into->addWidget(hint);
    };

    if (field.type == u"key_value_pairs") {
        auto* title = new PlainLabel(labelText, box);
        column->addWidget(title);
        auto* editor = new DynamicCustomFieldsEditor(toEditorPairs(pairLists_.value(name)),
                                                     [this, name](const CustomFieldPairs& pairs) {
                                                         // The editor reports its whole list, which replaces
                                                         // the stored one, so removed pairs disappear as
                                                         // well.
                                                         if (!name.isEmpty())
                                                             pairLists_[name] = fromEditorPairs(pairs);
                                                     },
                                                     box);
        editor->setObjectName(objectName);
        column->addWidget(editor);
        return box;
    }

    if (isSwitchKind(field.type)) {
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new PlainLabel(labelText, box));
        helper(texts);
        row->addLayout(texts, 1);
        auto* toggle = new QCheckBox(box);
        toggle->setObjectName(objectName);
        toggle->setAccessibleName(field.label);
        // The state comes from values_, where restore() may have put a carried choice. An unnamed
        // field reads a null there and starts off.
        toggle->setChecked(isOn(values_.value(name)));
        connect(toggle, &QCheckBox::toggled, this, [this, name](bool on) {
            if (name.isEmpty())
                return;
            values_[name] = json::Value(on);
            texts_[name] = on ? QStringLiteral("1") : QStringLiteral("0");
        });
        row->addWidget(toggle);
        column->addLayout(row);
        return box;
    }

    column->addWidget(new PlainLabel(labelText, box));
    if (hasOptions(field)) {
        const auto options = selectOptions(field.options);
        auto* combo = new QComboBox(box);
        combo->setObjectName(objectName);
        for (const auto& [value, text] : options)
            combo->addItem(text, value);
        // The value shown: the field's text when an option has it, else the first option's value.
        QString current = texts_.value(name);
        // An empty current text picks the first option even if a later option has an empty value.
        // With values "a" and "b", a stored "c" shows "a".
        const bool known = std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == current; });
        if (current.isEmpty() || !known)
            current = options.empty() ? QString() : options.front().first;
        // The fallback is stored at once, because the signal is not connected yet and payload()
        // must send the option that is shown.
        if (!name.isEmpty())
            texts_[name] = current;
        combo->setCurrentIndex(std::max(0, combo->findData(current)));
        connect(combo, &QComboBox::currentIndexChanged, this, [this, name, combo](int) {
            if (!name.isEmpty())
                texts_[name] = combo->currentData().toString();
        });
        // The helper text goes under the combo box, while a switch has it under its label.
        column->addWidget(combo);
        helper(column);
        return box;
    }

    if (field.type == u"textarea") {
        auto* edit = new QPlainTextEdit(texts_.value(name), box);
        edit->setObjectName(objectName);
        // Room for three lines of text plus 24 pixels.
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 24);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, name, edit] {
            if (!name.isEmpty())
                texts_[name] = edit->toPlainText();
        });
        column->addWidget(edit);
    } else {
        auto* edit = new QLineEdit(texts_.value(name), box);
        edit->setObjectName(objectName);
        if (field.type == u"password")
            edit->setEchoMode(QLineEdit::Password);
        if (field.type == u"number")
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        if (field.type == u"phone")
            edit->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        if (field.maxLength)
            edit->setMaxLength(*field.maxLength);
        // Typing is blocked so that dates come from the picker in one format. Read-only does not
        // block setText(), so the picker can still fill the field.
        if (field.type == u"date") {
            edit->setReadOnly(true);
            edit->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
            QAction* pick = edit->addAction(MaterialIcon::icon(calendarGlyph, QColor(QRgb(0xFF94A3B8)), 18),
                                            QLineEdit::TrailingPosition);
            // The picker's task gets a guarded pointer because a reload can delete this line edit
            // while the calendar is open.
            QPointer<QLineEdit> guard(edit);
            connect(pick, &QAction::triggered, this, [guard] { QCoro::connect(openDatePicker(guard), guard.data(), [] {}); });
        }
        connect(edit, &QLineEdit::textChanged, this, [this, name](const QString& text) {
            if (!name.isEmpty())
                texts_[name] = text;
        });
        column->addWidget(edit);
    }
    helper(column);
    if (field.maxLength) {
        auto* counter = new PlainLabel(box);
        counter->setProperty("formRole", QStringLiteral("helper"));
        counter->setAlignment(Qt::AlignRight);
        const int limit = *field.maxLength;
        const auto update = [counter, limit](const QString& text) {
            counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(limit));
        };
        update(texts_.value(name));
        // The counter is the context object of this connection, so the connection ends when the
        // counter is deleted with its page.
        if (auto* edit = box->findChild<QLineEdit*>(objectName))
            connect(edit, &QLineEdit::textChanged, counter, update);
        column->addWidget(counter);
    }
    auto* error = new PlainLabel(box);
    error->setObjectName(objectName + QStringLiteral("_error"));
    error->setProperty("formRole", QStringLiteral("error"));
    // Set on the label itself because the formRole rules exist only in sheet mode. A widget's own
    // style sheet wins over its parent's, so the message has this red in both modes.
    error->setStyleSheet(QStringLiteral("color: #EF4444;"));
    error->hide();
    column->addWidget(error);
    // Having an entry here is what makes validate() look at a field, so unnamed fields are not
    // checked.
    if (!name.isEmpty())
        errorLabels_.insert(name, error);
    return box;
}

bool SduiDynamicFormSheet::validate()
{
    bool valid = true;
    // Goes through all fields without stopping at the first failure, so the messages appear
    // together and those of corrected fields are hidden. Selects with options, switches and pair
    // lists have no label of their own here and are passed over.
    for (const Field& field : fields_) {
        QLabel* error = errorLabels_.value(field.name);
        if (!error)
            continue;
        const QString text = texts_.value(field.name);
        const bool textKind = !hasOptions(field) && !isSwitchKind(field.type) && field.type != u"key_value_pairs";
        // Spaces alone do not satisfy a required field, in line with the trimming in payload(). A
        // date is taken as it stands.
        const bool empty = field.type == u"date" ? text.isEmpty() : text.trimmed().isEmpty();
        if (field.required && textKind && empty) {
            error->setText(field.label + QStringLiteral(" is required"));
            error->show();
            valid = false;
        } else {
            error->hide();
        }
    }
    return valid;
}

// Builds the request body from the stored maps, with field names as keys. Pair lists go as arrays
// of name and value objects, switches as true or false, and numbers through numberValue(), so " 12
// " is sent as 12 and an empty number field as "".
json::Object SduiDynamicFormSheet::payload() const
{
    json::Object body;
    for (const Field& field : fields_) {
        const std::string key = field.name.toStdString();
        if (field.type == u"key_value_pairs") {
            body[key] = pairLists_.value(field.name);
        } else if (isSwitchKind(field.type)) {
            body[key] = json::Value(isOn(values_.value(field.name)));
        } else if (!field.name.isEmpty()) {
            const QString text = texts_.value(field.name);
            if (field.type == u"date")
                body[key] = json::str(text);
            else if (field.type == u"number")
                body[key] = numberValue(text.trimmed());
            else
                body[key] = json::str(text.trimmed());
        }
    }
    // The client's store is added only if no field already supplied "store_id", so the form's own
    // value wins.
    if (ApiClient* api = client(); api && api->storeId && !body.contains("store_id"))
        body["store_id"] = json::Value(qint64(*api->storeId));
    return body;
}

QCoro::Task<void> SduiDynamicFormSheet::submitForm()
{
    // A second click during a send ends here, as does a form with a missing required text. In both
    // cases nothing is sent and the page stays.
    if (submitting_ || !validate())
        co_return;
    QPointer<SduiDynamicFormSheet> self(this);
    // Stays set while the request runs; render() shows it as the busy button. An outcome that
    // leaves the form open must clear it, or no further save would start.
    submitting_ = true;
    message_.reset();
    render();

    QPointer<ApiClient> api = client();
    std::optional<QString> failure;
    std::optional<QString> successMessage;
    try {
        if (!api)
            throw ApiException::refused(QStringLiteral("API client is unavailable."));
        json::Object body = payload();
        // Without a submit address the form is sent to the address it was described by.
        QString path = fullPath(submitUrl_.isEmpty() ? inputs_.endpoint : submitUrl_);
        QString method = sendMethod(method_);
        const ApiClient::RawAnswer answer = co_await api->requestRaw(std::move(path), std::move(method), json::Value(body));
        if (!self)
            co_return;
        // Checked before the status, so a 500 with an HTML page ends as "Error submitting: ...",
        // while a 422 with a JSON "message" shows that message.
        if (!answer.body || !answer.body->is_object())
            throw std::runtime_error("The server's answer is not a JSON object.");
        const json::Object& map = answer.body->get_object();
        const json::Value* success = map.if_contains("success");
        const json::Value* message = map.if_contains("message");
        const std::optional<QString> text =
            message && message->is_string() ? std::optional(json::toQString(message->get_string())) : std::nullopt;
        // Both the status and the body must agree: a 200 with "success": false is a failure. A
        // missing "success", or one that is not a boolean, leaves the decision to the status.
        if (answer.isSuccess() && !(success && success->is_bool() && !success->get_bool()))
            successMessage = text.value_or(QStringLiteral("Saved successfully!"));
        else
            failure = text.value_or(QStringLiteral("Form submission failed."));
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        failure = QStringLiteral("Error submitting: ") + errorText(e);
    }

    if (successMessage) {
        // The snack bar belongs to the window the form stands in, which outlives a closing sheet.
        QPointer<QWidget> opener = window()->parentWidget() ? window()->parentWidget() : window();
        // Copied, like the opener above, before the sheet is closed, so that the steps after it do
        // not depend on this widget still being there.
        const std::function<void()> onSaved = inputs_.onSaved;
        // The sheet closes with true as its result, which tells the opener that something was
        // saved.
        if (inputs_.isSheet)
            AdaptiveSheetHost::close(this, true);
        if (onSaved)
            onSaved();
        showSnackBar(opener, *successMessage, saveColor());
        // The callback may have removed an embedded form, hence the test. A sheet is closing, so
        // submitting_ stays set and blocks another send.
        if (self && !inputs_.isSheet) {
            submitting_ = false;
            render();
        }
        co_return;
    }
    // Kept for the Retry that follows: a failed save must not cost the user what they typed.
    carried_ = typedNow();
    submitting_ = false;
    // Setting the message makes render() replace the form with the error page, whose Retry leads
    // through retry() to the load that reads carried_.
    message_ = failure;
    render();
}

QCoro::Task<QVariant> SduiDynamicFormSheet::show(QWidget* context, Inputs inputs)
{
    // Forced on, whatever the caller passed, since the title bar and the closing after a save
    // depend on it.
    inputs.isSheet = true;
    // Sets the limit at 85 percent of the window's height: 1000 gives 850, and the fallback of 800
    // without a context gives 680.
    const int windowHeight = context && context->window() ? context->window()->height() : 800;
    // The builder captures a copy of the inputs, so it does not refer to this coroutine's
    // parameter.
    AdaptiveSheetBuilder builder = [inputs](QWidget* frame) -> QWidget* { return new SduiDynamicFormSheet(inputs, frame); };
    co_return co_await showAdaptiveSheet(context, std::move(builder), sheetColor(), int(windowHeight * 0.85));
}
