#pragma once
// The record "list" / "list_view" component: dark record cards (avatar, title, subtitle, badge, recent
// activity) built from the component's own "items", as tall as its cards (the page scrolls, not the list),
// painted by the generic list's card delegate over its model (no widget per record). A tap runs the
// record's "action", else opens its "modal_form" target, else shows its detail sheet; without records the
// empty state shows, with a button that opens the wallet top-up form or reloads the page.
//
// Children: the cards view "sduiRecordList", the empty state "sduiListEmpty" with its button
// "sduiListEmptyAction".

#include "core/json/Json.h"

#include <QWidget>

#include <optional>

class QListView;
class SduiGenericListModel;

class SduiDynamicList : public QWidget {
    Q_OBJECT
public:
    static inline const QString topUpTarget = QStringLiteral("api/tenant/loyalty/forms/topup");

    SduiDynamicList(QWidget* parent, const json::Object& description);

    static QWidget* build(QWidget* context, const json::Object& description);

    // What a tap on `record` dispatches; none when it opens the detail sheet.
    static std::optional<json::Object> tapAction(const json::Object& record);
    // What the empty state's button dispatches.
    static json::Object emptyAction(const json::Object& emptyState);

    QListView* view() const { return view_; }
    SduiGenericListModel* model() const { return model_; }
    // Runs the tap on the record of `row` (model row).
    void tap(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
    QWidget* buildEmptyState(const json::Object& emptyState);

    QListView* view_ = nullptr;
    SduiGenericListModel* model_ = nullptr;
};
