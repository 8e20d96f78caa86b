/*
 * Leads the user through described steps one at a time and dispatches an action after the last.
 * The shared state is index_: next() raises it once the step's required inputs are filled, back()
 * lowers it, and both call showStep(), which rebuilds the header, body and buttons for that step.
 * Input widgets do not outlive their step, so entries last only through the context's form values.
 * On the last step next() awaits the dispatch while submitting_ blocks both directions and
 * showBusy() shows it. There must be at least one step, which build() checks.
 */
#include "core/sdui/widgets/SduiStepper.h"

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/SduiAction.h"
#include "core/sdui/SduiInputRules.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/utils/Detached.h"
#include "core/utils/MnemonicText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

const QString SduiStepper::completePrefix = QStringLiteral("Please complete: ");

namespace {

constexpr char16_t kBackGlyph = 0xe5c4;
constexpr char16_t kForwardGlyph = 0xe5c8;

// n segments 4 high sharing the width with gaps of 6; those up to the current step in the primary colour.
class SegmentBar : public QWidget {
public:
    explicit SegmentBar(QWidget* parent) : QWidget(parent) { setFixedHeight(4); }
    // The second argument is the zero-based index of the current step, not a number of finished
    // steps.
    void set(int count, int reached)
    {
        count_ = count;
        reached_ = reached;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Before the first set() the count is 0, and the width below would be divided by it.
        if (count_ <= 0)
            return;
        const AppTheme theme = currentTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const qreal gap = 6;
        // The gaps are taken off before sharing: at 312 px with 4 segments, (312 - 18) / 4 gives
        // 73.5, the segments start at 0, 79.5, 159 and 238.5, and the last ends at 312.
        const qreal width = (qreal(this->width()) - gap * (count_ - 1)) / count_;
        for (int i = 0; i < count_; ++i) {
            // The current step counts as reached, so the first segment is already filled on step
            // one.
            painter.setBrush(i <= reached_ ? theme.colorScheme().primary : theme.colorScheme().surfaceVariant);
            painter.drawRoundedRect(QRectF(i * (width + gap), 0, width, 4), 2, 2);
        }
    }

private:
    int count_ = 0;
    int reached_ = 0;
};

} // namespace

std::vector<json::Object> SduiStepper::stepsOf(const json::Object& description)
{
    std::vector<json::Object> steps;
    if (const json::Array* list = json::asArray(json::find(description, "steps"))) {
        for (const json::Value& entry : *list) {
            // Entries that are not objects are dropped before counting: two objects and a string
            // make a stepper of 2 steps.
            if (const json::Object* step = entry.if_object())
                steps.push_back(*step);
        }
    }
    return steps;
}

QWidget* SduiStepper::build(QWidget* context, const json::Object& description)
{
    // showStep() needs a valid index, which an empty list cannot give, so a description without
    // usable steps gets a placeholder element instead.
    if (stepsOf(description).empty())
        return DynamicSchemaParser::emptyElement(context);
    return new SduiStepper(context, description);
}

SduiStepper::SduiStepper(QWidget* parent, const json::Object& description)
    : QWidget(parent), description_(description), steps_(stepsOf(description))
{
    setObjectName(QStringLiteral("sduiStepper"));
    setProperty("sduiType", QStringLiteral("stepper"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(4, 0, 4, 10);
    header->setSpacing(6);
    counter_ = new PlainLabel(this);
    counter_->setObjectName(QStringLiteral("sduiStepCounterText"));
    counter_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600; background: transparent;")
                                .arg(theme.colorScheme().primary.name()));
    header->addWidget(counter_);
    progress_ = new SegmentBar(this);
    progress_->setObjectName(QStringLiteral("sduiStepProgress"));
    header->addWidget(progress_);
    title_ = new PlainLabel(this);
    title_->setObjectName(QStringLiteral("sduiStepTitle"));
    title_->setWordWrap(true);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 700; background: transparent;").arg(theme.strongText().name()));
    header->addWidget(title_);
    subtitle_ = new PlainLabel(this);
    subtitle_->setObjectName(QStringLiteral("sduiStepSubtitle"));
    subtitle_->setWordWrap(true);
    subtitle_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(theme.secondaryText().name()));
    header->addWidget(subtitle_);
    column->addLayout(header);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("sduiStepBody"));
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(8);
    column->addWidget(body_);
    column->addSpacing(16);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    back_ = new QPushButton(escapeMnemonic(DynamicSchemaParser::tr(SduiAction::textOr(description, "back_label", QStringLiteral("Back")))), this);
    back_->setObjectName(QStringLiteral("sduiStepBack"));
    back_->setProperty("variant", QStringLiteral("outlined"));
    back_->setIcon(MaterialIcon::themed(kBackGlyph, ThemeInk::primary, 18));
    back_->setCursor(Qt::PointingHandCursor);
    connect(back_, &QPushButton::clicked, this, &SduiStepper::back);
    buttons->addWidget(back_, 1);
    next_ = new QPushButton(this);
    next_->setObjectName(QStringLiteral("sduiStepNext"));
    // While the submission runs a small ring stands where the icon was.
    auto* inside = new QHBoxLayout(next_);
    inside->setContentsMargins(14, 0, 0, 0);
    spinner_ = new LoadingIndicator(next_);
    spinner_->setRing(16, 2, theme.colorScheme().onPrimary);
    spinner_->setFixedSize(20, 20);
    spinner_->hide();
    inside->addWidget(spinner_);
    inside->addStretch(1);
    next_->setCursor(Qt::PointingHandCursor);
    // next() is a coroutine and a signal handler cannot await it, so it is started detached.
    connect(next_, &QPushButton::clicked, this, [this] { startDetached(next(), "SduiStepper.next"); });
    buttons->addWidget(next_, 1);
    column->addLayout(buttons);
    // Comes last because it fills the labels, the body and the buttons made above.
    showStep();
}

void SduiStepper::showStep()
{
    const int n = stepCount();
    // Keeps the index usable for the access below; the bounds are valid only while there is at
    // least one step.
    index_ = std::clamp(index_, 0, n - 1);
    const json::Object& step = steps_[std::size_t(index_)];
    // The numbers go in after translation, so a translated sentence may place the two marks in its
    // own order. Index 1 of 3 steps reads "Step 2 of 3".
    counter_->setText(DynamicSchemaParser::tr(QStringLiteral("Step {current} of {total}"))
                          .replace(QStringLiteral("{current}"), QString::number(index_ + 1))
                          .replace(QStringLiteral("{total}"), QString::number(n)));
    // The cast holds because the constructor makes progress_ a SegmentBar, a type known only in
    // this file.
    static_cast<SegmentBar*>(progress_)->set(n, index_);
    const QString title = DynamicSchemaParser::tr(SduiAction::textOr(step, "title"));
    const QString subtitle = DynamicSchemaParser::tr(SduiAction::textOr(step, "subtitle"));
    title_->setText(title);
    // An empty label is hidden so that it takes no line or spacing in the header.
    title_->setVisible(!title.isEmpty());
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());

    // A new step: its inputs are made again and read their values from the form values.
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The old input leaves the screen and body_ at once, but is deleted only from the
            // event loop, so a handler of its own that is still running can finish. It is hidden
            // first because a widget without a parent is a window.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting it does not delete the widget it held.
        delete item;
    }
    for (const json::Object& child : DynamicSchemaParser::extractChildren(step))
        bodyLayout_->addWidget(DynamicSchemaParser::buildComponent(body_, child));

    const bool last = index_ == n - 1;
    back_->setVisible(index_ > 0);
    next_->setText(escapeMnemonic(DynamicSchemaParser::tr(last ? SduiAction::textOr(description_, "submit_label", QStringLiteral("Submit"))
                                                : SduiAction::textOr(description_, "next_label", QStringLiteral("Next")))));
    // Before the last step the button runs against the page's direction, which puts the forward
    // arrow after the text; the last step's check mark stands before it. The direction is read
    // from the stepper, not from the button, so repeated calls do not flip it back and forth. The
    // spinner's layout inside the button follows along.
    next_->setLayoutDirection(last ? layoutDirection() : (layoutDirection() == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight));
    // The icon depends on the step as well as on the busy state, so it is set again here.
    showBusy();
}

void SduiStepper::showBusy()
{
    const bool last = index_ == stepCount() - 1;
    // The icon is taken away during a submission to make room for the ring. Everything here is
    // derived from index_ and submitting_, so the method can be called at any time after either
    // changes.
    next_->setIcon(submitting_ ? QIcon() : MaterialIcon::themed(last ? glyph::check : kForwardGlyph, ThemeInk::onPrimary, 18));
    spinner_->setVisible(submitting_);
    next_->setEnabled(!submitting_);
    back_->setEnabled(!submitting_);
}

QStringList SduiStepper::missingRequired() const
{
    if (index_ >= stepCount())
        return {};
    const DynamicSchemaContext* scope = DynamicSchemaContext::of(this);
    // Checks the step's description against the form values, not the widgets on screen; without a
    // context it passes null for the values.
    return SduiInputRules::missingRequired(json::Value(steps_[std::size_t(index_)]), scope ? &scope->formValues() : nullptr);
}

QCoro::Task<void> SduiStepper::next()
{
    // Checked here besides disabling the button, so a second call during a submission cannot
    // dispatch the action twice.
    if (submitting_ || index_ >= stepCount())
        co_return;
    const QStringList missing = missingRequired();
    if (!missing.isEmpty()) {
        // The step stays open and the missing inputs are listed, as in "Please complete: Name,
        // Email".
        showSnackBar(this, DynamicSchemaParser::tr(completePrefix) + missing.join(QStringLiteral(", ")), missingColor());
        co_return;
    }
    // Moving to a later step dispatches nothing; only the last step goes on to the action below.
    if (index_ < stepCount() - 1) {
        ++index_;
        showStep();
        co_return;
    }
    const json::Object* action = json::asObject(json::find(description_, "submit_action"));
    // Without an object under "submit_action" the last step ends here, before any busy state is
    // shown.
    if (!action)
        co_return;
    // The action may lead to the page being closed, so both the stepper and the context are held
    // by pointers that turn null.
    QPointer<SduiStepper> self(this);
    QPointer<DynamicSchemaContext> scope = DynamicSchemaContext::of(this);
    // Set before the coroutine can suspend, so the guard at the top already holds while the
    // dispatch runs.
    submitting_ = true;
    showBusy();
    // The dispatch consumes its argument; moving a copy leaves description_ whole for another
    // submission.
    json::Object copy = *action;
    if (scope)
        co_await scope->dispatch(std::move(copy));
    // After the wait the stepper may be gone, and its members must not be touched then.
    if (!self)
        co_return;
    // Once the dispatch is done the last step stays open with its buttons enabled, so the user can
    // go back or submit again.
    submitting_ = false;
    showBusy();
}

void SduiStepper::back()
{
    // Going back skips the check for required inputs; on the first step or during a submission it
    // does nothing.
    if (submitting_ || index_ <= 0)
        return;
    --index_;
    showStep();
}
