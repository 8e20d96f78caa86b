/*
 * Turns one JSON record of a server page into a detail sheet: a header, a scrolling list of label
 * and value rows, and a bottom row of buttons chosen by what the record looks like. The static
 * rule functions work from the record passed to them, and the constructor runs the builders once
 * over the sheet's own copy. Two detached coroutines carry out the actions: one opens a form in
 * place of the sheet, the other posts a leave decision and, on success, closes the sheet and runs
 * the refresh callback.
 */
#include "core/sdui/widgets/SduiItemDetailSheet.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiEndpoints.h"
#include "core/models/UserModel.h"
#include "core/providers/AppProviders.h"
#include "core/providers/SignedInSession.h"
#include "core/sdui/widgets/SduiDynamicFormSheet.h"
#include "core/utils/ColorHex.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/TextLabel.h"
#include "core/widgets/showAdaptiveSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t checkGlyph = 0xe5ca;
// In the history list the down arrow marks a credit and the up arrow a debit.
constexpr char16_t downGlyph = 0xe5db;
constexpr char16_t upGlyph = 0xe5d8;

// Besides marking credits and approvals, green is the colour parseColor() falls back to.
const QColor green(QRgb(0xFF10B981));
const QColor red(QRgb(0xFFEF4444));
const QColor amber(QRgb(0xFFF59E0B));
const QColor muted(QRgb(0xFF94A3B8));
const QColor light(QRgb(0xFFF8FAFC));

// Keys that carry layout, actions or ids and so get no row of their own. The entries must be lower
// case, because detailRows() lowers a key before looking it up here.
const QStringList& excludedKeys()
{
    static const QStringList keys{
        QStringLiteral("type"),        QStringLiteral("action"),      QStringLiteral("actions"),
        QStringLiteral("action_type"), QStringLiteral("action_target"), QStringLiteral("avatar_text"),
        QStringLiteral("avatar_bg"),   QStringLiteral("avatar_fg"),   QStringLiteral("badge_color"),
        QStringLiteral("badge_style"), QStringLiteral("meta_items"),  QStringLiteral("target"),
        QStringLiteral("leave_id"),    QStringLiteral("id")};
    return keys;
}

// Gives an empty text both when no key is found and when the value has no text form, so callers
// treat "missing" and "blank" alike.
QString textAt(const json::Object& item, const json::Keys& keys)
{
    const json::Value* value = json::find(item, keys);
    return value ? json::anyTextOf(*value).value_or(QString()) : QString();
}

// Matches exactly, so the status has to be lower case already, as statusOf() returns it.
bool isLeaveWord(const QString& status)
{
    return status == u"pending" || status == u"approved" || status == u"rejected";
}

} // namespace

// ---- rules -------------------------------------------------------------------------------------------------

QString SduiItemDetailSheet::statusOf(const json::Object& item)
{
    return textAt(item, {"status", "badge"}).toLower();
}

// Either leave key is enough by itself. A "reason" or a subtitle with a spaced dash is too common
// to decide alone and also needs a leave status: subtitle "Annual - 3 days" with badge "Pending"
// counts, the same subtitle with badge "Active" does not.
bool SduiItemDetailSheet::isLeaveRequest(const json::Object& item)
{
    const QString status = statusOf(item);
    if (item.contains("leave_id") || item.contains("leave_type") || (item.contains("reason") && isLeaveWord(status)))
        return true;
    const json::Value* subtitle = item.if_contains("subtitle");
    return subtitle && !subtitle->is_null() && json::textForm(*subtitle).contains(QLatin1String(" - "))
        && isLeaveWord(status);
}

// Makes a readable label from a key: "leave_type" becomes "Leave Type", and "TOTAL__DAYS" becomes
// "Total Days".
QString SduiItemDetailSheet::rowLabel(const QString& key)
{
    // Skipping empty parts guarantees that each word has a first character, which the loop below
    // indexes without a check.
    QStringList words = key.toLower().replace(u'_', u' ').split(u' ', Qt::SkipEmptyParts);
    for (QString& word : words)
        word[0] = word[0].toUpper();
    return words.join(u' ');
}

// Collects the plain members first, in the order the object yields them, and then the "meta_items"
// entries. For {"id": 7, "days": 3, "note": null} the only row is "Days": "id" is excluded and a
// null has nothing to show.
std::vector<SduiItemDetailSheet::Row> SduiItemDetailSheet::detailRows(const json::Object& item)
{
    std::vector<Row> rows;
    for (const auto& member : item) {
        const QString key = json::toQString(member.key());
        if (excludedKeys().contains(key.toLower()))
            continue;
        const json::Value& value = member.value();
        // Nested values have no one-line form; "meta_items" is read separately below and "history"
        // by buildRows().
        if (value.is_null() || value.is_object() || value.is_array())
            continue;
        const QString text = json::textForm(value);
        if (text.isEmpty())
            continue;
        rows.emplace_back(rowLabel(key), text);
    }
    // A "meta_items" value that is not an array adds nothing, and elements that are not objects or
    // have no text are passed over one by one.
    if (const json::Array* meta = json::asArray(json::find(item, "meta_items"))) {
        for (const json::Value& element : *meta) {
            const json::Object* entry = element.if_object();
            if (!entry)
                continue;
            const QString text = textAt(*entry, {"text", "label", "value"});
            if (text.isEmpty())
                continue;
            const QString icon = textAt(*entry, "icon");
            // The icon's name serves as the row's label, so "phone" is shown as "PHONE"; an entry
            // without one is labelled "INFO".
            rows.emplace_back(icon.isEmpty() ? QStringLiteral("INFO") : icon.toUpper(), text);
        }
    }
    return rows;
}

QColor SduiItemDetailSheet::parseColor(const QString& text)
{
    // Each "#" is dropped before parsing, so "#EF4444" and "EF4444" give the same colour. Text
    // that does not parse gives green, so callers have a colour to use whatever the server sent.
    return parseHexColor(QString(text).remove(u'#').trimmed()).value_or(green);
}

// Decides both whether the form button exists and what it says; openForm() relies on a text being
// returned only when "action_target" is present and not null.
std::optional<QString> SduiItemDetailSheet::formButtonText(const json::Object& item)
{
    const json::Value* target = item.if_contains("action_target");
    if (!target || target->is_null())
        return std::nullopt;
    if (const json::Value* text = json::find(item, "action_label"))
        return json::textForm(*text);
    // Without a label of its own the button is named after its target: one containing "topup"
    // gives "+ Top-up", any other gives "Edit". The match is case-sensitive.
    return json::textForm(*target).contains(QLatin1String("topup")) ? QStringLiteral("+ Top-up") : QStringLiteral("Edit");
}

// ---- the sheet ---------------------------------------------------------------------------------------------

SduiItemDetailSheet::SduiItemDetailSheet(json::Object item, std::function<void()> onRefresh, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), onRefresh_(std::move(onRefresh))
{
    setObjectName(QStringLiteral("sduiItemDetailSheet"));
    // A QWidget subclass paints a style sheet background only with this attribute set; the object
    // name in the selector keeps that background from spreading to child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#sduiItemDetailSheet { background: #0F172A; }"
                                 "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(12);
    auto* handle = new QFrame(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: #475569; border-radius: 2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addWidget(buildHeader());
    // The rows alone have a stretch factor, so they take up the spare height while the header and
    // the buttons keep their own size.
    column->addWidget(buildRows(), 1);
    column->addWidget(buildActions());
}

QWidget* SduiItemDetailSheet::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    const QString title = textAt(item_, {"title", "name"});
    // The default title stands in only when neither key is found; a title that is present but
    // blank stays blank.
    const QString shownTitle = json::find(item_, {"title", "name"}) ? title : QStringLiteral("Record Details");
    QString avatarText = textAt(item_, "avatar_text").toUpper();
    // The avatar falls back to the title's first letter, so "laptop" gives "L", and to "R" when
    // the title is blank.
    if (avatarText.isEmpty())
        avatarText = shownTitle.isEmpty() ? QStringLiteral("R") : shownTitle.left(1).toUpper();

    // One colour drives the avatar and the badge. A blank "badge_color" is replaced before parsing
    // and an unreadable one inside parseColor(), both with the same green.
    const QColor badgeColour = parseColor(textAt(item_, "badge_color").isEmpty() ? QStringLiteral("#10B981")
                                                                                 : textAt(item_, "badge_color"));
    QLabel* avatar = makeTextLabel(avatarText, 18, QFont::Bold, badgeColour, header);
    avatar->setObjectName(QStringLiteral("itemDetailAvatar"));
    // The fixed 48 pixel square and the 24 pixel radius in the style belong together: half the
    // side makes the avatar a circle.
    avatar->setFixedSize(48, 48);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 24px;")
                              .arg(cssRgba(badgeColour, 0.18), badgeColour.name()));
    row->addWidget(avatar, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* titleLabel = makeTextLabel(shownTitle, 18, QFont::Bold, light, header);
    titleLabel->setObjectName(QStringLiteral("itemDetailTitle"));
    titleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    const QString subtitle = textAt(item_, {"subtitle", "role", "designation"});
    if (!subtitle.isEmpty()) {
        QLabel* sub = makeTextLabel(subtitle, 13, QFont::Normal, muted, header);
        sub->setObjectName(QStringLiteral("itemDetailSubtitle"));
        sub->setWordWrap(true);
        texts->addWidget(sub);
    }
    const QString badge = textAt(item_, {"badge", "badge_text", "status"});
    if (!badge.isEmpty()) {
        QLabel* chip = makeTextLabel(badge, 11, QFont::DemiBold, badgeColour, header);
        chip->setObjectName(QStringLiteral("itemDetailBadge"));
        chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 10px; "
                                           "padding: 2px 10px;")
                                .arg(badgeColour.name(), cssRgba(badgeColour, 0.15), cssRgba(badgeColour, 0.5)));
        texts->addWidget(chip, 0, Qt::AlignLeft);
    }
    row->addLayout(texts, 1);

    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("itemDetailClose"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(MaterialIcon::icon(glyph::close, light, 22));
    connect(close, &QToolButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

QWidget* SduiItemDetailSheet::buildRows()
{
    // Puts the detail rows and the optional history into one scroll area, so that a long record
    // scrolls as a whole.
    auto* scroll = new FittingScrollArea(this);
    scroll->setObjectName(QStringLiteral("itemDetailRows"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bool first = true;
    for (const auto& [name, value] : detailRows(item_)) {
        // The divider goes before each row but the first, so three rows get two dividers and none
        // trails at the end.
        if (!first) {
            auto* divider = new QFrame(content);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: #1E293B;"));
            column->addWidget(divider);
        }
        first = false;
        auto* line = new QWidget(content);
        line->setObjectName(QStringLiteral("itemDetailRow"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 10, 0, 10);
        QLabel* key = makeTextLabel(name, 13, QFont::Normal, muted, line);
        key->setObjectName(QStringLiteral("itemDetailRowLabel"));
        row->addWidget(key);
        QLabel* text = makeTextLabel(value, 13, QFont::DemiBold, light, line);
        text->setObjectName(QStringLiteral("itemDetailRowValue"));
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(text, 1);
        column->addWidget(line);
    }

    const json::Array* history = json::asArray(json::find(item_, "history"));
    // The heading is added only for a non-empty array, though elements that are not objects are
    // still skipped below.
    if (history && !history->empty()) {
        column->addSpacing(16);
        QLabel* heading = makeTextLabel(QStringLiteral("Recent Top-ups & Activity:"), 14, QFont::Bold, light, content);
        heading->setObjectName(QStringLiteral("itemDetailHistoryHeading"));
        column->addWidget(heading);
        column->addSpacing(6);
        for (const json::Value& element : *history) {
            const json::Object* entry = element.if_object();
            if (!entry)
                continue;
            const json::Value* credit = entry->if_contains("is_credit");
            // Only a JSON true makes a credit; a missing flag, a number or a text such as "true"
            // is drawn as a debit.
            const bool isCredit = credit && credit->is_bool() && credit->get_bool();
            const QColor tone = isCredit ? green : red;
            auto* line = new QWidget(content);
            line->setObjectName(QStringLiteral("itemDetailHistoryRow"));
            auto* row = new QHBoxLayout(line);
            row->setContentsMargins(0, 6, 0, 6);
            row->setSpacing(8);
            auto* arrow = new PlainLabel(line);
            arrow->setPixmap(MaterialIcon::pixmap(isCredit ? downGlyph : upGlyph, tone, 18));
            row->addWidget(arrow);
            const QString type = textAt(*entry, "type");
            const QString method = textAt(*entry, "method");
            // An entry without "type" and "method" reads "Top-up (Cash)".
            row->addWidget(makeTextLabel((type.isEmpty() ? QStringLiteral("Top-up") : type) + QStringLiteral(" (")
                                     + (method.isEmpty() ? QStringLiteral("Cash") : method) + u')',
                                 13, QFont::Normal, light, line));
            const QString bonus = textAt(*entry, "bonus");
            if (!bonus.isEmpty())
                row->addWidget(makeTextLabel(bonus, 12, QFont::DemiBold, amber, line));
            row->addStretch(1);
            // The sign comes from the credit flag and is put before the amount's text unchanged,
            // so "500" becomes "+500" or "-500".
            QLabel* amount = makeTextLabel((isCredit ? QStringLiteral("+") : QStringLiteral("-")) + textAt(*entry, "amount"), 13,
                                   QFont::Bold, tone, line);
            amount->setObjectName(QStringLiteral("itemDetailHistoryAmount"));
            row->addWidget(amount);
            column->addWidget(line);
        }
    }
    // Takes up the space left below a short record, so its rows stay together at the top.
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

// False without a session or a signed-in user, so the approval buttons appear only for a user
// known to hold the permission.
bool SduiItemDetailSheet::mayApprove() const
{
    const SignedInSession* session = AppProviders::currentSession();
    return session && session->user() && session->user()->can(QString::fromLatin1(approvePermission));
}

// A leave request gets either the two decision buttons or a lone Close, and returns before the
// form button is considered, even if it has an "action_target". Other records get Close and, when
// formButtonText() gives a text, the form button beside it.
QWidget* SduiItemDetailSheet::buildActions()
{
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(12);
    const auto button = [area](const QString& text, const QString& name, const QString& background,
                               const QString& foreground) {
        // QPushButton reads "&" as a shortcut marker, and the text may come from the server, so it
        // is escaped to be shown literally.
        auto* b = new QPushButton(escapeMnemonic(text), area);
        b->setObjectName(name);
        b->setMinimumHeight(46);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px; "
                                        "font-weight: 600; padding: 0 18px; } QPushButton:disabled { color: #64748B; "
                                        "background: #1E293B; }")
                             .arg(background, foreground));
        return b;
    };
    // Captures the local button() by reference, so it may be called only while this method runs;
    // the click handler it connects captures just the sheet.
    const auto closeButton = [&] {
        QPushButton* close = button(QStringLiteral("Close"), QStringLiteral("itemDetailCloseButton"),
                                    QStringLiteral("#1E293B"), QStringLiteral("#F8FAFC"));
        connect(close, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
        return close;
    };

    if (isLeaveRequest(item_)) {
        // A request that is already decided, or a user without the permission, gets the Close
        // button alone.
        if (statusOf(item_) == u"pending" && mayApprove()) {
            QPushButton* reject = button(QStringLiteral("Reject"), QStringLiteral("leaveRejectButton"),
                                         QStringLiteral("#EF4444"), QStringLiteral("white"));
            reject->setIcon(MaterialIcon::icon(glyph::close, Qt::white, 18));
            QPushButton* approve = button(QStringLiteral("Approve"), QStringLiteral("leaveApproveButton"),
                                          QStringLiteral("#10B981"), QStringLiteral("white"));
            approve->setIcon(MaterialIcon::icon(checkGlyph, Qt::white, 18));
            connect(reject, &QPushButton::clicked, this,
                    [this] { startDetached(updateLeaveStatus(QStringLiteral("rejected")), "SduiItemDetailSheet reject"); });
            connect(approve, &QPushButton::clicked, this,
                    [this] { startDetached(updateLeaveStatus(QStringLiteral("approved")), "SduiItemDetailSheet approve"); });
            // Kept so that updateLeaveStatus() can disable both buttons together, whichever was
            // clicked.
            leaveButtons_ = {reject, approve};
            row->addWidget(reject, 1);
            row->addWidget(approve, 1);
        } else {
            row->addWidget(closeButton(), 1);
        }
        return area;
    }

    row->addWidget(closeButton(), 1);
    if (const std::optional<QString> text = formButtonText(item_)) {
        QPushButton* form = button(*text, QStringLiteral("itemDetailFormButton"), QStringLiteral("#10B981"),
                                   QStringLiteral("white"));
        connect(form, &QPushButton::clicked, this, &SduiItemDetailSheet::openForm);
        row->addWidget(form, 1);
    }
    return area;
}

namespace {

// Takes its arguments by value because it is started detached and outlives the click that started
// it: the coroutine keeps its own copies, and the QPointer turns null if the opener is destroyed.
QCoro::Task<void> openRecordForm(QPointer<QWidget> context, QString endpoint, std::function<void()> onRefresh)
{
    SduiDynamicFormSheet::Inputs inputs;
    inputs.endpoint = std::move(endpoint);
    inputs.onSaved = onRefresh;
    inputs.isSheet = true;
    const QVariant result = co_await SduiDynamicFormSheet::show(context, std::move(inputs));
    if (result.toBool() && onRefresh)
        onRefresh();
}

} // namespace

void SduiItemDetailSheet::openForm()
{
    // Dereferenced without a check because this slot is connected only to the button that
    // buildActions() creates for a non-null "action_target".
    const QString endpoint = json::textForm(*item_.if_contains("action_target"));
    // The form replaces this sheet over the page that opened it.
    QPointer<QWidget> opener = window() && window()->parentWidget() ? window()->parentWidget() : nullptr;
    // The endpoint, the opener and the callback are all copied out before the sheet is closed, so
    // nothing after the close reads its members.
    std::function<void()> refresh = onRefresh_;
    AdaptiveSheetHost::close(this);
    startDetached(openRecordForm(opener, endpoint, std::move(refresh)), "SduiItemDetailSheet openForm");
}

// Posts the new status and reports the outcome. Code after the co_await may run when the sheet no
// longer exists, so from there on the sheet is reached only through `self`. The status is taken by
// value so that it survives the suspension.
QCoro::Task<void> SduiItemDetailSheet::updateLeaveStatus(QString newStatus)
{
    QPointer<SduiItemDetailSheet> self(this);
    const QString id = textAt(item_, {"id", "leave_id"});
    const bool approving = newStatus == u"approved";
    QPointer<QWidget> opener = window() && window()->parentWidget() ? window()->parentWidget() : nullptr;
    // Disabled before the request goes out, so a second click cannot send another decision while
    // the first is pending; both failure paths enable them again.
    for (QPushButton* b : leaveButtons_)
        b->setEnabled(false);
    // Capturing `self` by reference is sound here because both live in the coroutine's frame; the
    // check inside covers a sheet destroyed during the request.
    const auto enableAgain = [&self] {
        if (self) {
            for (QPushButton* b : self->leaveButtons_)
                b->setEnabled(true);
        }
    };

    std::optional<QString> refusal;
    bool succeeded = false;
    try {
        AppProviders* providers = AppProviders::current();
        QPointer<ApiClient> api = providers ? providers->api() : nullptr;
        if (!api)
            throw ApiException::refused(QStringLiteral("API client is unavailable."));
        QString path = ApiEndpoints::leaveStatus(id);
        QString post = QStringLiteral("POST");
        json::Value body = json::Object{{"status", json::str(newStatus)}};
        const ApiClient::RawAnswer answer = co_await api->requestRaw(std::move(path), std::move(post), std::move(body));
        const json::Object* map = answer.body ? answer.body->if_object() : nullptr;
        // An answer without a JSON object is handled like a failed request: the exception leads to
        // the catch block below rather than to the refusal message.
        if (!map)
            throw std::runtime_error("not a JSON object");
        const json::Value* success = map->if_contains("success");
        // The flag may be a JSON true or the integer 1; a text such as "1" does not count.
        const bool ok = success
                     && ((success->is_bool() && success->get_bool()) || (success->is_int64() && success->get_int64() == 1));
        // Both the transport status and the flag in the body must agree, so a successful response
        // carrying "success": false is still a refusal.
        if (answer.isSuccess() && ok) {
            succeeded = true;
        } else {
            const json::Value* message = map->if_contains("message");
            // The server's own words are shown when they are a string; otherwise the fixed text is
            // used, so `refusal` holds a value whenever this branch was taken.
            refusal = message && message->is_string() ? json::toQString(message->get_string())
                                                      : QStringLiteral("Failed to update leave status.");
        }
    } catch (const std::exception&) {
        enableAgain();
        if (self)
            showSnackBar(self, QStringLiteral("Network error. Could not update status."), std::nullopt, 4000);
        co_return;
    }

    if (succeeded) {
        // Copied before the close, so the callback can still be run without touching the sheet.
        const std::function<void()> refresh = self ? self->onRefresh_ : nullptr;
        // The sheet closes with true as its result. If it is already gone, there is no callback
        // left to run and only the confirmation is shown.
        if (self)
            AdaptiveSheetHost::close(self, true);
        if (refresh)
            refresh();
        // Shown over the opener, since the sheet has just been closed; green confirms an approval
        // and red a rejection.
        showSnackBar(opener, QStringLiteral("Leave request ") + newStatus + QStringLiteral(" successfully."),
                     approving ? green : red);
        co_return;
    }
    enableAgain();
    // A refusal leaves the sheet open with its buttons usable again, so the message belongs on the
    // sheet itself.
    if (self)
        showSnackBar(self, *refusal);
}

QCoro::Task<QVariant> SduiItemDetailSheet::show(QWidget* context, json::Object item, std::function<void()> onRefresh)
{
    // The height passed on is three quarters of the window's: 1000 gives 750, and without a
    // context the assumed 800 gives 600.
    const int windowHeight = context && context->window() ? context->window()->height() : 800;
    // The builder owns the record and the callback, since it may run after the caller's arguments
    // are gone. Its captures are const inside the lambda, so each sheet it builds receives copies.
    AdaptiveSheetBuilder builder = [item = std::move(item), onRefresh = std::move(onRefresh)](QWidget* frame) -> QWidget* {
        return new SduiItemDetailSheet(item, onRefresh, frame);
    };
    co_return co_await showAdaptiveSheet(context, std::move(builder), sheetColor(), int(windowHeight * 0.75));
}
