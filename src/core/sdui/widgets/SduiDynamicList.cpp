/*
 * Decides once, in the constructor, whether a description becomes a column of painted cards or an
 * empty-state box, going by the object entries of "items". With records, the model feeds the view,
 * clicks and activations lead to tap(), and tapAction() chooses between dispatching an action and
 * opening the detail sheet. Without records, the model and the view stay null, and a labelled
 * button dispatches what emptyAction() returns. The view is pinned to the summed height of its
 * rows, which is measured again on every resize.
 */
#include "core/sdui/widgets/SduiDynamicList.h"

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiGenericListModel.h"
#include "core/sdui/SduiIconRegistry.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiItemDetailSheet.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/sdui/widgets/SduiRecordCardDelegate.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kInboxGlyph = 0xe156;

// The list comes as a guarded pointer and the record by value, because this coroutine runs
// detached and can outlast both the widget and the caller's locals.
QCoro::Task<void> openDetail(QPointer<QWidget> list, json::Object record)
{
    if (!list)
        co_return;
    // The callback holds the same guarded pointer, so a change reported after the list is gone
    // dispatches nothing.
    std::function<void()> changed = [list] {
        json::Object reload{{"type", "reload"}};
        if (list)
            DynamicSchemaParser::dispatchDetached(list, std::move(reload), "SduiDynamicList.reload");
    };
    co_await SduiItemDetailSheet::show(list.data(), std::move(record), std::move(changed));
}

} // namespace

QWidget* SduiDynamicList::build(QWidget* context, const json::Object& description)
{
    return new SduiDynamicList(context, description);
}

std::optional<json::Object> SduiDynamicList::tapAction(const json::Object& record)
{
    // An "action" object wins over the two flat keys below.
    if (const json::Object* action = json::asObject(json::find(record, "action")))
        return *action;
    const QString target = SduiAction::textOr(record, {"action_target", "target"});
    // Both parts are needed: a target "a/b" with action_type "Modal_Form" gives {type: modal_form,
    // target: a/b}, while the same target without that type gives none and the tap falls through
    // to the detail sheet.
    if (!target.isEmpty() && SduiAction::textOr(record, "action_type").toLower() == QLatin1String("modal_form"))
        return json::Object{{"type", "modal_form"}, {"target", json::str(target)}};
    return std::nullopt;
}

json::Object SduiDynamicList::emptyAction(const json::Object& emptyState)
{
    const QString label = SduiAction::textOr(emptyState, "action_label");
    // The label counts as well as the key, so a button reading "Top-up now" opens the form without
    // any action_key. The label match is case-sensitive: "top-up" alone leads to a reload.
    const bool topUp = SduiAction::textOr(emptyState, "action_key") == QLatin1String("topup_wallet") ||
                       label.contains(QStringLiteral("Top-up")) || label.contains(QStringLiteral("टॉप-अप"));
    if (topUp)
        return json::Object{{"type", "modal_form"}, {"target", json::str(topUpTarget)}};
    return json::Object{{"type", "reload"}};
}

SduiDynamicList::SduiDynamicList(QWidget* parent, const json::Object& description) : QWidget(parent)
{
    setObjectName(QStringLiteral("sduiDynamicList"));
    setProperty("sduiType", QStringLiteral("list"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    std::vector<json::Object> records;
    if (const json::Array* items = json::asArray(json::find(description, "items"))) {
        // Entries that are not objects are dropped, so an array holding only strings or numbers
        // counts as empty.
        for (const json::Value& entry : *items) {
            if (const json::Object* record = entry.if_object())
                records.push_back(*record);
        }
    }
    if (records.empty()) {
        const json::Object* emptyState = json::asObject(json::find(description, "empty_state"));
        column->addWidget(buildEmptyState(emptyState ? *emptyState : json::Object{}));
        // Leaving here keeps model_ and view_ null, which is why tap() and fitHeight() test them
        // first.
        return;
    }

    model_ = new SduiGenericListModel(this);
    model_->setItems(std::move(records));
    view_ = new QListView(this);
    view_->setObjectName(QStringLiteral("sduiRecordList"));
    view_->setModel(model_);
    view_->setItemDelegate(new SduiRecordCardDelegate([](int) { return 0; }, view_));
    // The bars can stay off because fitHeight() gives the view room for all its rows.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setMouseTracking(true);
    view_->setResizeMode(QListView::Adjust);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; outline: none; }"));
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { tap(index.row()); });
    connect(view_, &QListView::activated, this, [this](const QModelIndex& index) { tap(index.row()); });
    column->addWidget(view_);
    // Gives a first height before any resize event has arrived; resizeEvent() corrects it once the
    // real width is known.
    fitHeight();
}

void SduiDynamicList::fitHeight()
{
    if (!view_)
        return;
    int height = 0;
    // Three rows with a hint of 80 pixels give 240, and the view is then fixed at 242.
    for (int row = 0; row < model_->rowCount(); ++row)
        height += view_->sizeHintForRow(row);
    view_->setFixedHeight(height + 2);
}

void SduiDynamicList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A row hint that depends on the width has to be read again here, or the last cards would be
    // cut off after the list gets narrower.
    fitHeight();
}

void SduiDynamicList::tap(int row)
{
    if (!model_ || model_->kind(row) != SduiGenericListModel::Kind::Record)
        return;
    // Held by value, so neither the action nor the detached detail sheet depends on the model
    // keeping this row.
    const json::Object record = model_->item(row);
    if (std::optional<json::Object> action = tapAction(record)) {
        DynamicSchemaParser::dispatchDetached(this, std::move(*action), "SduiDynamicList.tap");
        return;
    }
    QPointer<QWidget> self(this);
    startDetached(openDetail(self, record), "SduiDynamicList.detail");
}

QWidget* SduiDynamicList::buildEmptyState(const json::Object& emptyState)
{
    // Dark like the cards, so its white title reads in both themes.
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("sduiListEmpty"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#sduiListEmpty { background-color: #0F172A; border-radius: 14px; }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 40, 20, 40);
    column->setSpacing(8);
    column->setAlignment(Qt::AlignCenter);

    const json::Value* iconValue = json::find(emptyState, "icon");
    // A missing "icon" key asks the registry for "inbox"; this outlined glyph goes along as the
    // fallback.
    SduiIconRegistry::Icon fallback{kInboxGlyph};
    fallback.style = SduiIconRegistry::Style::outlined;
    const SduiIconRegistry::Icon icon =
        SduiIconRegistry::resolve(std::optional<QString>(iconValue ? json::textForm(*iconValue) : QStringLiteral("inbox")), fallback);
    auto* glyph = new PlainLabel(box);
    glyph->setPixmap(MaterialIcon::pixmap(icon, QColor(0x64, 0x74, 0x8B), 48));
    glyph->setAlignment(Qt::AlignCenter);
    column->addWidget(glyph);

    auto* title = new PlainLabel(SduiAction::textOr(emptyState, "title", QStringLiteral("No records found")), box);
    title->setObjectName(QStringLiteral("sduiListEmptyTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 700; background: transparent;"));
    column->addWidget(title);

    const QString message = SduiAction::textOr(emptyState, {"description", "subtitle"});
    if (!message.isEmpty()) {
        auto* text = new PlainLabel(message, box);
        text->setObjectName(QStringLiteral("sduiListEmptyMessage"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 13px; background: transparent;"));
        column->addWidget(text);
    }

    const QString label = SduiAction::textOr(emptyState, "action_label");
    if (!label.isEmpty()) {
        // Qt reads an ampersand in a button text as a shortcut mark, so the server's label is
        // escaped to show as written.
        auto* button = new QPushButton(escapeMnemonic(label), box);
        button->setObjectName(QStringLiteral("sduiListEmptyAction"));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: #10B981; color: white; font-weight: 700; border-radius: 8px;"
                                             " padding: 0px 20px; min-height: 40px; }"));
        const json::Object action = emptyAction(emptyState);
        // The action is captured by value because the description it comes from need not outlive
        // the constructor. The button is also the connection's context, so the handler ends with
        // it.
        connect(button, &QPushButton::clicked, button, [button, action] { DynamicSchemaParser::dispatchFrom(button, action); });
        column->addWidget(button, 0, Qt::AlignCenter);
    }
    return box;
}
