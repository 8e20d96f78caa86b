/*
 * Lets the user find a customer through a debounced server search or type a name and phone by
 * hand, and writes id, name and phone into the surrounding form scope. Typing passes through
 * onSearchChanged() and the timer to search(), which fills rows_; showRows() mirrors rows_ into
 * the list, and a click leads to selectCustomer(). rows_ and the list must stay in the same order,
 * since a click is resolved by row number. The heading chip follows selected_, and the end of the
 * search field follows loading_ and the search text.
 */
#include "core/sdui/widgets/SduiCustomerSelector.h"

#include "core/api/ApiClient.h"
#include "core/api/ApiException.h"
#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiFormState.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/utils/Detached.h"
#include "core/utils/Rounding.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

const QString SduiCustomerSelector::requiredMessage = QStringLiteral("Client name is required");

namespace {

using Parser = DynamicSchemaParser;

// The fixed row height lets showRows() work out the panel's height from the row count without
// measuring anything.
constexpr int kRowHeight = 56;
constexpr int kPanelMaxHeight = 200;

struct ResultColours {
    QColor background;
    QColor border;
    QColor title;
    QColor subtitle;
    QColor due;
};

// One customer of the search answer: a person avatar, the name with the phone under it, and the balance
// due (or a small arrow) at the end. Painted: the list holds no widget per row.
class ResultDelegate : public QStyledItemDelegate {
public:
    ResultDelegate(ResultColours colours, QString currency, QObject* parent)
        : QStyledItemDelegate(parent), c_(std::move(colours)), currency_(std::move(currency))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), kRowHeight);
    }

    // Reads what showRows() stored on the item: the name as display text, then phone, balance due
    // and currency symbol under UserRole, +1 and +2. Both sides must change together.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        // The view uses the same painter for the other rows, so font, pen and brush changes are
        // undone by the restore at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver) {
            QColor hover = c_.title;
            hover.setAlphaF(0.06f);
            p->fillRect(r, hover);
        }
        const bool rtl = option.direction == Qt::RightToLeft;
        // The avatar sits at the reading start and the balance or arrow at the far end;
        // right-to-left layouts swap them. In a left-to-right row 400 wide starting at 0, the
        // avatar covers 12 to 47.
        const QRect avatar(rtl ? r.right() - 12 - 36 : r.left() + 12, r.top() + (r.height() - 36) / 2, 36, 36);
        QColor fill = c_.subtitle;
        fill.setAlphaF(0.15f);
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawEllipse(avatar);
        p->setFont(MaterialIcon::font(20));
        p->setPen(c_.subtitle);
        p->drawText(avatar, Qt::AlignCenter, MaterialIcon::text(char16_t(0xe7fd) /* person */));

        const QString name = index.data(Qt::DisplayRole).toString();
        const QString phone = index.data(Qt::UserRole).toString();
        const double due = index.data(Qt::UserRole + 1).toDouble();
        const QString symbol = index.data(Qt::UserRole + 2).toString();

        QFont small = option.font;
        small.setPixelSize(12);
        small.setWeight(QFont::Bold);
        // Only a positive balance is shown, so zero and negative amounts get the arrow instead.
        // The customer's own symbol wins over the selector's currency: 12.5 with an empty symbol
        // and "$" as the default reads "Due: $12.50".
        const QString dueText = due > 0 ? QStringLiteral("Due: ") + (symbol.isEmpty() ? currency_ : symbol) + formatFixed(due, 2) : QString();
        // The end area is measured from the text, because the name may use only what is left over.
        // The arrow takes a fixed 20 pixels.
        const int endWidth = due > 0 ? QFontMetrics(small).horizontalAdvance(dueText) + 8 : 20;
        const QRect end(rtl ? r.left() + 12 : r.right() - 12 - endWidth, r.top(), endWidth, r.height());
        if (due > 0) {
            p->setFont(small);
            p->setPen(c_.due);
            p->drawText(end, Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight), dueText);
        } else {
            p->setFont(MaterialIcon::font(14));
            p->setPen(c_.subtitle);
            p->drawText(end, Qt::AlignCenter, MaterialIcon::text(char16_t(rtl ? 0xe5e0 : 0xe5e1)));
        }

        // The name and phone get the space between avatar and end area. In the 400 wide row with
        // an arrow, the end area starts at 367, so the text runs from 59 to 359, 300 pixels.
        const int textLeft = rtl ? end.right() + 8 : avatar.right() + 12;
        const int textRight = rtl ? avatar.left() - 12 : end.left() - 8;
        // On a very narrow row the difference can turn negative; the width is then held at 0.
        QRect texts(textLeft, r.top(), std::max(0, textRight - textLeft), r.height());
        QFont title = option.font;
        title.setPixelSize(14);
        title.setWeight(QFont::DemiBold);
        QFont sub = option.font;
        sub.setPixelSize(12);
        const Qt::Alignment side = rtl ? Qt::AlignRight : Qt::AlignLeft;
        p->setFont(title);
        p->setPen(c_.title);
        const QString shownName = QFontMetrics(title).elidedText(name, Qt::ElideRight, texts.width());
        if (phone.isEmpty()) {
            p->drawText(texts, Qt::AlignVCenter | side, shownName);
        } else {
            // With a phone the row splits in the middle: in a 56 pixel row the name sits at the
            // bottom of the upper 28 pixels and the phone starts 2 pixels below the middle.
            // Without a phone the name is centred over the full height.
            p->drawText(texts.adjusted(0, 0, 0, -r.height() / 2), Qt::AlignBottom | side, shownName);
            p->setFont(sub);
            p->setPen(c_.subtitle);
            p->drawText(texts.adjusted(0, r.height() / 2 + 2, 0, 0), Qt::AlignTop | side,
                        QFontMetrics(sub).elidedText(phone, Qt::ElideRight, texts.width()));
        }
        // Thin divider under every row but the last.
        if (index.row() + 1 < index.model()->rowCount()) {
            QColor line = c_.border;
            p->setPen(QPen(line, 1));
            p->drawLine(r.left() + 12, r.bottom(), r.right() - 12, r.bottom());
        }
        p->restore();
    }

private:
    ResultColours c_;
    QString currency_;
};

QLineEdit* field(QWidget* parent, const QString& objectName, char16_t glyph, const AppTheme& theme)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(40);
    edit->addAction(MaterialIcon::themed(glyph, ThemeInk::secondaryText, 18), QLineEdit::LeadingPosition);
    edit->setStyleSheet(QStringLiteral("QLineEdit { padding: 4px 8px; border-radius: 10px; border: 1px solid %1; background: %2; color: %3; font-size: 14px; }"
                                       " QLineEdit:focus { border: 2px solid %4; }")
                            .arg(theme.border().name(), theme.inputFill().name(), theme.strongText().name(),
                                 theme.colorScheme().primary.name()));
    return edit;
}

QLabel* caption(QWidget* parent, const QString& text, const AppTheme& theme)
{
    auto* l = new PlainLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600; background: transparent;")
                         .arg(theme.secondaryText().name()));
    return l;
}

} // namespace

QWidget* SduiCustomerSelector::build(QWidget* context, const json::Object& description)
{
    return new SduiCustomerSelector(description, context);
}

QString SduiCustomerSelector::idOf(const json::Object& row)
{
    // "server_id" is preferred over "id", so {"server_id": 7, "id": 3} gives "7". A row with
    // neither gives an empty string, which selectCustomer() writes as it is.
    const json::Value* id = json::find(row, {"server_id", "id"});
    return id ? json::textForm(*id) : QString();
}

QString SduiCustomerSelector::idFieldName() const
{
    // The server can rename the form keys this selector writes to. The id key comes from "name" at
    // the top level, the name and phone keys from the nested "fields" object, each with a default.
    const json::Value* name = json::find(description_, "name");
    return name ? json::textForm(*name) : QStringLiteral("customer_id");
}

QString SduiCustomerSelector::nameFieldName() const
{
    const json::Object* fields = json::asObject(json::find(description_, "fields"));
    const json::Value* name = fields ? json::find(*fields, "name_field") : nullptr;
    return name ? json::textForm(*name) : QStringLiteral("customer_name");
}

QString SduiCustomerSelector::phoneFieldName() const
{
    const json::Object* fields = json::asObject(json::find(description_, "fields"));
    const json::Value* phone = fields ? json::find(*fields, "phone_field") : nullptr;
    return phone ? json::textForm(*phone) : QStringLiteral("customer_phone");
}

QString SduiCustomerSelector::searchEndpoint() const
{
    const json::Value* endpoint = json::find(description_, "search_endpoint");
    return endpoint ? json::textForm(*endpoint) : QStringLiteral("/api/tenant/customers/search");
}

SduiCustomerSelector::SduiCustomerSelector(const json::Object& description, QWidget* parent)
    : QWidget(parent), description_(description)
{
    setObjectName(QStringLiteral("sduiCustomerSelector"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const AppTheme theme = currentTheme();
    const json::Object* style = json::asObject(json::find(description, "style"));
    const json::Object noStyle;
    // Without a style object the lookups run against an empty one, so each colour takes its
    // fallback and no separate branch is needed.
    const json::Object& s = style ? *style : noStyle;
    // A theme may leave its secondary or body text colour invalid; the strong text colour stands
    // in for it.
    const QColor secondary = theme.secondaryText().isValid() ? theme.secondaryText() : theme.strongText();
    ResultColours colours{
        Parser::semanticColor(json::find(s, {"dropdownBackgroundColor", "popup_background"}), theme.surface()),
        Parser::semanticColor(json::find(s, {"borderColor", "border_color"}), theme.border()),
        Parser::semanticColor(json::find(s, "titleColor"), theme.bodyText().isValid() ? theme.bodyText() : theme.strongText()),
        Parser::semanticColor(json::find(s, "subtitleColor"), secondary),
        Parser::semanticColor(json::find(s, "dueColor"), QColor(0xEF, 0x44, 0x44)),
    };
    QColor panelBorder = colours.border;
    // Scales the border's existing alpha instead of replacing it: an opaque colour ends at 0.15, a
    // half transparent one at 0.075.
    panelBorder.setAlphaF(0.15f * panelBorder.alphaF());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(8);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* icon = new PlainLabel(this);
    icon->setPixmap(MaterialIcon::pixmap(char16_t(0xe7fd) /* person */, theme.colorScheme().primary, 20));
    heading->addWidget(icon);
    auto* title = new PlainLabel(Parser::tr(json::readString(description, "label", QStringLiteral("Client / Customer"))), this);
    title->setObjectName(QStringLiteral("sduiCustomerLabel"));
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 700; background: transparent;").arg(theme.strongText().name()));
    heading->addWidget(title, 1);
    chip_ = new QWidget(this);
    chip_->setObjectName(QStringLiteral("sduiCustomerChip"));
    // Lets the plain QWidget paint the background given by its style sheet. The sheet is tied to
    // the object name so that the border and fill do not spread to the widgets inside the chip.
    chip_->setAttribute(Qt::WA_StyledBackground);
    chip_->setStyleSheet(QStringLiteral("QWidget#sduiCustomerChip { background: rgba(22, 163, 74, 0.14); border: 1px solid rgba(22, 163, 74, 0.5); border-radius: 12px; }"));
    auto* chipRow = new QHBoxLayout(chip_);
    chipRow->setContentsMargins(8, 2, 2, 2);
    chipRow->setSpacing(4);
    auto* check = new PlainLabel(chip_);
    check->setPixmap(MaterialIcon::pixmap(char16_t(0xe5ca) /* check */, QColor(0x16, 0xA3, 0x4A), 14));
    chipRow->addWidget(check);
    chipText_ = new PlainLabel(chip_);
    chipText_->setObjectName(QStringLiteral("sduiCustomerChipText"));
    chipText_->setStyleSheet(QStringLiteral("color: #16A34A; font-size: 11px; font-weight: 700; background: transparent; border: none;"));
    chipRow->addWidget(chipText_);
    auto* chipClose = new QToolButton(chip_);
    chipClose->setObjectName(QStringLiteral("sduiCustomerChipClear"));
    chipClose->setAutoRaise(true);
    chipClose->setCursor(Qt::PointingHandCursor);
    chipClose->setIcon(MaterialIcon::icon(char16_t(0xe5cd) /* close */, QColor(0x16, 0xA3, 0x4A), 14));
    chipClose->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    chipClose->setToolTip(QStringLiteral("Clear"));
    chipRow->addWidget(chipClose);
    connect(chipClose, &QToolButton::clicked, this, &SduiCustomerSelector::clearSelected);
    heading->addWidget(chip_);
    column->addLayout(heading);

    auto* searchRow = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(0);
    search_ = field(searchRow, QStringLiteral("sduiCustomerSearch"), char16_t(0xe8b6) /* search */, theme);
    search_->setPlaceholderText(QStringLiteral("Search CRM customer by name or phone..."));
    searchLayout->addWidget(search_);
    // The end of the search field: a spinner while a search runs, else a clear button while there is text.
    clear_ = new QToolButton(search_);
    clear_->setObjectName(QStringLiteral("sduiCustomerSearchClear"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->setIcon(MaterialIcon::themed(char16_t(0xe5cd), ThemeInk::secondaryText, 16));
    clear_->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    spinner_ = new LoadingIndicator(search_);
    spinner_->setObjectName(QStringLiteral("sduiCustomerSearchSpinner"));
    spinner_->setRing(14, 2, theme.colorScheme().primary);
    // The layout lies inside the line edit itself, which puts the spinner and the clear button
    // over its right end. The text margin set below keeps typed text from running under them.
    auto* endBox = new QHBoxLayout(search_);
    endBox->setContentsMargins(0, 0, 8, 0);
    endBox->addStretch(1);
    endBox->addWidget(spinner_, 0, Qt::AlignVCenter);
    endBox->addWidget(clear_, 0, Qt::AlignVCenter);
    spinner_->setFixedSize(22, 22);
    search_->setTextMargins(0, 0, 26, 0);
    // QLineEdit::clear() does not emit textEdited, so the handler that empties the results has to
    // be called by hand.
    connect(clear_, &QToolButton::clicked, this, [this] {
        search_->clear();
        onSearchChanged(QString());
    });
    // textEdited reports typing only. Clearing the field in selectCustomer() therefore does not
    // start or reset a search.
    connect(search_, &QLineEdit::textEdited, this, &SduiCustomerSelector::onSearchChanged);
    column->addWidget(searchRow);

    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("sduiCustomerResults"));
    // The delegate is owned by the list and gets the currency symbol used for rows that bring none
    // of their own.
    results_->setItemDelegate(new ResultDelegate(colours, json::readString(description, "currency_symbol", QStringLiteral("$")), results_));
    results_->setMouseTracking(true);
    results_->setFrameShape(QFrame::NoFrame);
    results_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    results_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The colours are written with their alpha channel, since the short form of name() would drop
    // the panel border's transparency.
    results_->setStyleSheet(QStringLiteral("QListWidget#sduiCustomerResults { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                .arg(colours.background.name(QColor::HexArgb), panelBorder.name(QColor::HexArgb)));
    results_->hide();
    connect(results_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = results_->row(item);
        // The list and rows_ are filled in the same order, so the row number indexes rows_
        // directly; the range is still checked before it is used.
        if (row < 0 || std::size_t(row) >= rows_.size())
            return;
        // After the click is over: choosing empties the list that is still handling it.
        const json::Object chosen = rows_[std::size_t(row)];
        // The row is captured as a copy, because rows_ may have been replaced by a newer search
        // before the deferred call runs.
        QTimer::singleShot(0, this, [this, chosen] { selectCustomer(chosen); });
    });
    column->addWidget(results_);

    column->addWidget(caption(this, Parser::tr(json::readString(description, "name_label", QStringLiteral("Client Full Name *"))), theme));
    name_ = field(this, QStringLiteral("sduiCustomerName"), char16_t(0xea67) /* badge */, theme);
    column->addWidget(name_);
    nameError_ = new PlainLabel(this);
    nameError_->setObjectName(QStringLiteral("sduiCustomerNameError"));
    nameError_->setStyleSheet(QStringLiteral("color: #EF4444; font-size: 12px; background: transparent;"));
    nameError_->hide();
    column->addWidget(nameError_);
    // Editing the name takes the error away at once, and it stays away until the form is checked
    // again. The text is written as typed, without trimming.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        nameError_->hide();
        write(nameFieldName(), text);
    });

    column->addWidget(caption(this, Parser::tr(json::readString(description, "phone_label", QStringLiteral("Client Phone Number *"))), theme));
    phone_ = field(this, QStringLiteral("sduiCustomerPhone"), char16_t(0xe0cd) /* phone */, theme);
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(phone_);
    connect(phone_, &QLineEdit::textEdited, this, [this](const QString& text) { write(phoneFieldName(), text); });

    // Only the JSON value true makes the name mandatory.
    if (SduiFormState* form = SduiFormState::of(parent); form && SduiAction::flag(description, "required")) {
        // The name is tested when the form validates, not while typing, and one of spaces alone
        // fails. The receiver `this` ties the check to this selector, and a selector outside a
        // form registers none.
        form->addCheck(this, [this] {
            const bool ok = !name_->text().trimmed().isEmpty();
            nameError_->setText(ok ? QString() : requiredMessage);
            nameError_->setVisible(!ok);
            return ok;
        });
    }

    debounce_.setSingleShot(true);
    debounce_.setInterval(debounceMs);
    // The search text is read from pending_ when the timer fires, so it is the latest text and not
    // the one that first started the timer. The coroutine is detached because nobody waits for it
    // here.
    connect(&debounce_, &QTimer::timeout, this, [this] { startDetached(search(pending_), "SduiCustomerSelector.search"); });

    refreshHeading();
    refreshSearchEnd();
    // Deferred to the event loop, so that the stored values are read and written back after the
    // caller has finished building the page.
    QTimer::singleShot(0, this, &SduiCustomerSelector::restore);
}

void SduiCustomerSelector::write(const QString& name, const QString& value)
{
    // The scope is looked up on every write. A selector that stands outside a scope still works on
    // screen, but its values are not stored.
    if (const DynamicSchemaContext* scope = DynamicSchemaContext::of(this))
        scope->setValue(name, json::str(value));
}

void SduiCustomerSelector::restore()
{
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
    if (!scope)
        return;
    auto stored = [&](const QString& key, std::string_view initialKey) {
        // The key needs a named std::string because the string_view passed to the lookup only
        // points into it.
        const std::string k = key.toStdString();
        // A value already in the form wins over the description's initial one, so rebuilding the
        // page does not put the initial value over what the user entered.
        if (const json::Value* value = json::find(scope->formValues(), std::string_view(k)))
            return json::textForm(*value);
        const json::Value* initial = json::find(description_, initialKey);
        return initial ? json::textForm(*initial) : QString();
    };
    const QString name = stored(nameFieldName(), "initial_name");
    const QString phone = stored(phoneFieldName(), "initial_phone");
    const QString id = stored(idFieldName(), "initial_value");
    // Only non-empty values are put back and written, so a field with nothing stored and no
    // initial value adds no key to the form. Setting the text emits no textEdited, which is why
    // the write is explicit.
    if (!name.isEmpty()) {
        name_->setText(name);
        write(nameFieldName(), name);
    }
    if (!phone.isEmpty()) {
        phone_->setText(phone);
        write(phoneFieldName(), phone);
    }
    if (!id.isEmpty())
        write(idFieldName(), id);
}

void SduiCustomerSelector::onSearchChanged(const QString& text)
{
    // The timer is stopped before anything else, so a search still waiting for an earlier text
    // cannot start after the field was emptied.
    debounce_.stop();
    const QString trimmed = text.trimmed();
    // Empty or blank text closes the results at once, without waiting for the timer or asking the
    // server.
    if (trimmed.isEmpty()) {
        loading_ = false;
        rows_.clear();
        showRows();
        refreshSearchEnd();
        return;
    }
    pending_ = trimmed;
    // Each edit restarts the wait: typing "an" and then "ann" within the interval sends one
    // search, for "ann".
    debounce_.start();
    refreshSearchEnd();
}

// Takes the text by value, so it stays valid in the coroutine frame while pending_ changes with
// further typing.
QCoro::Task<void> SduiCustomerSelector::search(QString text)
{
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
    ApiClient* api = scope ? scope->apiClient() : nullptr;
    if (!scope)
        co_return;
    // Guards the members after the request: the page may close while it runs, and `this` must not
    // be used before the check below.
    QPointer<SduiCustomerSelector> self(this);
    loading_ = true;
    refreshSearchEnd();
    std::vector<json::Object> found;
    try {
        // A missing client is raised inside the try, so it is treated like a failed request
        // instead of leaving the spinner running.
        if (!api)
            throw ApiException(QStringLiteral("No API client."));
        const QString endpoint = searchEndpoint();
        ApiClient::Query query{{QStringLiteral("query"), text}};
        const json::Object answer = co_await api->getAbsolute(endpoint, std::move(query));
        // An answer without "customers" counts as no matches. Entries of the list that are not
        // objects are skipped, and the others keep the server's order.
        if (const json::Value* list = json::find(answer, "customers")) {
            if (!list->is_array())
                throw ApiException(QStringLiteral("\"customers\" is not a list."));
            for (const json::Value& entry : list->get_array()) {
                if (const json::Object* row = entry.if_object())
                    found.push_back(*row);
            }
        }
    } catch (const std::exception& e) {
        // The cashier may keep typing or fill in the name and phone by hand: no message.
        qDebug().noquote() << "SduiCustomerSelector.search error:" << e.what();
        // Drops what was collected before the failure, so that the panel closes rather than
        // showing part of an answer.
        found.clear();
    }
    if (!self)
        co_return;
    // Reached after success and failure alike, so the spinner stops in both cases.
    loading_ = false;
    rows_ = std::move(found);
    showRows();
    refreshSearchEnd();
}

// Rebuilds the list from rows_ and must be called after each change to it, or clicks would resolve
// to the wrong customer.
void SduiCustomerSelector::showRows()
{
    results_->clear();
    for (const json::Object& row : rows_) {
        const QString name = SduiAction::textOr(row, "name");
        // Giving the list as parent appends the item to it. "Unnamed" is for display only;
        // choosing such a row still writes an empty name.
        auto* item = new QListWidgetItem(name.isEmpty() ? QStringLiteral("Unnamed") : name, results_);
        item->setData(Qt::UserRole, SduiAction::textOr(row, "phone"));
        const json::Value* due = json::find(row, "balance_due");
        // Only a JSON number counts as a balance; a string such as "12.50" is stored as 0 and the
        // row shows the arrow.
        item->setData(Qt::UserRole + 1, due && due->is_number() ? due->to_number<double>() : 0.0);
        item->setData(Qt::UserRole + 2, SduiAction::textOr(row, "currency_symbol"));
    }
    results_->setVisible(!rows_.empty());
    // The extra 2 pixels hold the 1 pixel border at top and bottom. Three rows give 170; four
    // would give 226 and are cut to 200, so the list scrolls.
    results_->setFixedHeight(std::min(kPanelMaxHeight, int(rows_.size()) * kRowHeight + 2));
}

void SduiCustomerSelector::selectCustomer(const json::Object& row)
{
    // Everything needed from `row` is read or copied before rows_ is cleared, so a reference into
    // rows_ itself would also be good as an argument.
    const QString id = idOf(row);
    const QString name = SduiAction::textOr(row, "name");
    const QString phone = SduiAction::textOr(row, "phone");
    selected_ = row;
    rows_.clear();
    showRows();
    search_->clear();
    // Stops a search that is still waiting, which would otherwise reopen the panel over the choice
    // just made.
    debounce_.stop();
    name_->setText(name);
    phone_->setText(phone);
    nameError_->hide();
    // Setting the two fields from code emits no textEdited, so all three values are written to the
    // form here.
    write(idFieldName(), id);
    write(nameFieldName(), name);
    write(phoneFieldName(), phone);
    refreshHeading();
    refreshSearchEnd();
}

void SduiCustomerSelector::clearSelected()
{
    // Only the link to the customer goes: the id is written as an empty string, while the name and
    // phone stay in their fields and in the form.
    selected_.reset();
    write(idFieldName(), QString());
    refreshHeading();
}

void SduiCustomerSelector::refreshHeading()
{
    chip_->setVisible(selected_.has_value());
    if (selected_) {
        const QString id = idOf(*selected_);
        // A customer with id 7 shows "CRM #7"; one without an id shows just "CRM".
        chipText_->setText(id.isEmpty() ? QStringLiteral("CRM") : QStringLiteral("CRM #") + id);
    }
}

void SduiCustomerSelector::refreshSearchEnd()
{
    // The spinner and the clear button share the end of the field and are never visible together.
    // While loading, the spinner takes precedence even if there is text to clear.
    spinner_->setVisible(loading_);
    clear_->setVisible(!loading_ && !search_->text().isEmpty());
}
