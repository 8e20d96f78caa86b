/*
 * Shows past shifts as painted cards, on one of three stacked pages: loading, error or the list.
 * reload() asks the provider for the history, the provider's changed signal calls render(), and
 * render() picks the page and turns the shifts into rows of ready texts, which the delegate reads
 * through the model's roles. Opening the screen and pulling the list both go through reload(), as
 * does the error page's callback. The provider is held weakly, and once it is gone reload() and
 * render() do nothing.
 */
#include "features/cash_register/screens/RegisterHistoryScreen.h"

#include "core/utils/Detached.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/PullToRefresh.h"
#include "features/cash_register/CashRegisterProvider.h"
#include "features/cash_register/RegisterHistoryRow.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// Stands on the error page from the start, and again in render() when the provider has an error
// state but no text for it.
const QString RegisterHistoryScreen::fallbackError = QStringLiteral("Could not load register history.");
const QString RegisterHistoryScreen::emptyText = QStringLiteral("No past shifts yet");

// A flat list that owns its rows. They are replaced as a whole and never edited in place.
class RegisterHistoryScreen::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<RegisterHistoryRow> rows)
    {
        // The swap has to stay between the begin and end calls: they make attached views drop
        // their old indexes, which could otherwise point past the end of a shorter list.
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }

    // Rows have no children, so a valid parent reports 0; Qt expects this of a list model.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(rows_.size()))
            return {};
        const RegisterHistoryRow& row = rows_[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole: return row.title;
        case RegisterHistoryScreen::SubtitleRole: return row.subtitle;
        case RegisterHistoryScreen::AmountRole: return row.amount;
        case RegisterHistoryScreen::DifferenceRole: return row.difference;
        // Carried as a plain int, which paint() casts back to the enum.
        case RegisterHistoryScreen::OutcomeRole: return int(row.outcome);
        default: return {};
        }
    }

private:
    std::vector<RegisterHistoryRow> rows_;
};

namespace {

constexpr int kCardHeight = 72;
constexpr int kGap = 8;
constexpr int kSide = 16;

// One past shift as a card: terminal and time on the left, counted cash and the difference on the right.
class HistoryCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Each row is the card plus one gap, 72 + 8 = 80 high. paint() leaves half the gap, 4,
        // above and below the card, so two neighbours stand 8 apart.
        return QSize(option.rect.width(), kCardHeight + kGap);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const AppTheme theme = currentTheme();
        const StatusPalette status = theme.statusPalette();
        // The view uses one painter for its rows, so the hint, pen and font set here are undone by
        // restore() at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The extra half pixel centres the 1 wide outline on whole pixels, which keeps it sharp.
        // In an 80 high row the rectangle is 80 - 9 = 71 high, and with its outline covers 72, the
        // card height.
        const QRectF card = QRectF(option.rect).adjusted(kSide + 0.5, kGap / 2.0 + 0.5, -kSide - 0.5, -kGap / 2.0 - 0.5);
        QPainterPath path;
        path.addRoundedRect(card, 12, 12);
        painter->fillPath(path, theme.surface());
        painter->setPen(QPen(theme.border(), 1));
        painter->drawPath(path);

        const QRect inner = card.toRect().adjusted(16, 12, -16, -12);
        // Two text lines share the inner height: a 71 high card less 12 above and below leaves 47,
        // so each line gets 23.
        const int half = inner.height() / 2;
        QFont title = option.font;
        title.setPixelSize(15);
        title.setWeight(QFont::DemiBold);
        QFont small = option.font;
        small.setPixelSize(12);

        const QString amount = index.data(RegisterHistoryScreen::AmountRole).toString();
        const QString difference = index.data(RegisterHistoryScreen::DifferenceRole).toString();
        const auto outcome = RegisterHistoryRow::Outcome(index.data(RegisterHistoryScreen::OutcomeRole).toInt());
        // The right part is as wide as the wider of its two texts, each measured in the font it is
        // drawn with. The left part gets the rest less a gap of 16: with 300 inside and 80 on the
        // right, 204 remain.
        const int rightWidth = std::max(QFontMetrics(title).horizontalAdvance(amount),
                                        QFontMetrics(small).horizontalAdvance(difference));
        const QRect right(inner.right() - rightWidth, inner.top(), rightWidth, inner.height());
        const QRect left(inner.left(), inner.top(), inner.width() - rightWidth - 16, inner.height());

        painter->setFont(title);
        painter->setPen(theme.strongText());
        // A terminal name too long for the left part ends in an ellipsis instead of running into
        // the amount.
        painter->drawText(QRect(left.left(), left.top(), left.width(), half), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(title).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                         left.width()));
        painter->drawText(QRect(right.left(), right.top(), right.width(), half), Qt::AlignRight | Qt::AlignVCenter,
                          amount);
        painter->setFont(small);
        painter->setPen(theme.secondaryText());
        painter->drawText(QRect(left.left(), left.top() + half, left.width(), half), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(RegisterHistoryScreen::SubtitleRole).toString());
        // Any outcome other than matched takes the warning colour; the text itself has to say
        // which one it is.
        painter->setPen(outcome == RegisterHistoryRow::Outcome::matched ? status.successAccent : status.warningAccent);
        painter->drawText(QRect(right.left(), right.top() + half, right.width(), half),
                          Qt::AlignRight | Qt::AlignVCenter, difference);
        painter->restore();
    }
};

} // namespace

RegisterHistoryScreen::RegisterHistoryScreen(CashRegisterProvider& provider, CurrencyFormatter money, QWidget* parent)
    : QWidget(parent), provider_(&provider), money_(std::move(money))
{
    setObjectName(QStringLiteral("registerHistoryScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageTitleBar(QStringLiteral("Register history"), this));

    stack_ = new QStackedWidget(this);
    loading_ = new LoadingIndicator(stack_);
    stack_->addWidget(loading_);
    error_ = new ErrorView(fallbackError, [this] { reload(); }, stack_);
    stack_->addWidget(error_);

    model_ = new Model(this);
    list_ = new QListView(stack_);
    list_->setObjectName(QStringLiteral("registerHistoryList"));
    list_->setModel(model_);
    list_->setItemDelegate(new HistoryCardDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lets the view measure one row and reuse the result. This holds only while sizeHint() gives
    // the same height for every row.
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->viewport()->setAutoFillBackground(false);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; padding-top: 8px; }"));
    // A child of the viewport and in no layout, so placeEmptyText() has to set its geometry.
    empty_ = new PlainLabel(emptyText, list_->viewport());
    empty_->setObjectName(QStringLiteral("registerHistoryEmpty"));
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(currentTheme().secondaryText().name()));
    empty_->hide();
    list_->viewport()->installEventFilter(this);
    stack_->addWidget(list_);
    column->addWidget(stack_, 1);

    auto* pull = new PullToRefresh(list_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, &RegisterHistoryScreen::reload);

    // Connected before the first reload(), so that a change signalled as loading begins is not
    // missed. The direct render() afterwards shows the provider's present state even if nothing
    // has been signalled yet.
    connect(provider_, &CashRegisterProvider::changed, this, &RegisterHistoryScreen::render);
    reload();
    render();
}

void RegisterHistoryScreen::reload()
{
    // Nothing is awaited here: the outcome arrives through the provider's changed signal and
    // render().
    if (provider_)
        startDetached(provider_->loadHistory(), "RegisterHistoryScreen loadHistory");
}

void RegisterHistoryScreen::render()
{
    if (!provider_)
        return;
    switch (provider_->historyStatus()) {
    case HistoryStatus::loading:
        stack_->setCurrentWidget(loading_);
        return;
    case HistoryStatus::error:
        error_->setMessage(provider_->historyError().value_or(fallbackError));
        stack_->setCurrentWidget(error_);
        return;
    case HistoryStatus::loaded:
        break;
    }
    // Amounts are formatted here, once per render, so that painting a card only has to draw
    // finished texts.
    std::vector<RegisterHistoryRow> rows;
    rows.reserve(provider_->history().size());
    for (const CashRegisterModel& shift : provider_->history())
        rows.push_back(RegisterHistoryRow::of(shift, money_));
    model_->setRows(std::move(rows));
    // With no shifts the list page is still the one shown, since the empty text lives inside it.
    empty_->setVisible(model_->rowCount() == 0);
    placeEmptyText();
    stack_->setCurrentWidget(list_);
}

// The label spans the whole viewport width, so its centred alignment puts the text in the middle
// of the list. A new width therefore needs a new call, which eventFilter() makes.
void RegisterHistoryScreen::placeEmptyText()
{
    // In the list, so that it too can be pulled to refresh: 120 down from its top.
    empty_->setGeometry(0, 120, list_->viewport()->width(), empty_->sizeHint().height());
}

bool RegisterHistoryScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport() && event->type() == QEvent::Resize)
        placeEmptyText();
    // The resize is only observed: returning the base result instead of true lets the viewport go
    // on to handle the event itself.
    return QWidget::eventFilter(watched, event);
}
