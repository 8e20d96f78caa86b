/*
 * Joins a dial-code drop-down and a digit input inside one self-painted rounded box. dialCode_ and
 * the input's text are the state; fullNumber() and report() derive everything from them. Typing
 * runs through a character filter, then onTextChanged(), which moves a typed dial code into the
 * drop-down and strips leading zeros before reporting. Choosing from the drop-down goes through
 * onDialCodeChosen() to the same setDialCode() and report(). The box and the input are watched by
 * eventFilter(), which paints the outline and refreshes it on focus changes.
 */
#include "core/widgets/inputs/PhoneNumberField.h"

#include "core/config/BootstrapCache.h"
#include "core/config/CountryDialCodes.h"
#include "core/utils/PhoneNumber.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ReadingOrder.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Drops every character a phone number cannot hold as it is typed or pasted, keeping the rest, instead of
// refusing the whole edit.
class PhoneCharacterFilter : public QValidator {
public:
    using QValidator::QValidator;

    // Rewrites the text in place and accepts the result every time. The cursor moves back once for
    // each dropped character before it: "98a76" with the cursor at 5 becomes "9876" with the
    // cursor at 4.
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (allowed(c))
                kept.append(c);
            else if (i < pos)
                --newPos;
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }

private:
    // Takes only the digits 0 to 9; digits of other scripts are dropped, while any kind of space
    // is kept.
    static bool allowed(QChar c)
    {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c.isSpace() || c == QLatin1Char('-')
            || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('+');
    }
};

// A bare drop-down: the style sheet that strips its frame also strips the arrow, so it draws its own.
class DialCodeBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    // Shared by the painting below and the drop-down width in applyStyle(), so the glyph sits over
    // the area reserved for it.
    static constexpr int arrowWidth = 22;
    QColor arrowColor;
    QColor disabledArrowColor;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints the text first and the arrow goes on top, at the right edge: in a
        // box 100 px wide it is centred between 78 and 98.
        QComboBox::paintEvent(event);
        QPainter painter(this);
        painter.setFont(MaterialIcon::font(20));
        painter.setPen(isEnabled() ? arrowColor : disabledArrowColor);
        const QRect arrow(width() - arrowWidth, 0, arrowWidth - 2, height());
        painter.drawText(arrow, Qt::AlignCenter, MaterialIcon::text(0xe5c5)); // arrow_drop_down
    }
};

QString cssColour(const QColor& colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

PhoneNumberField::PhoneNumberField(QWidget* parent) : PhoneNumberField(Options{}, parent) {}

PhoneNumberField::PhoneNumberField(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options))
{
    setObjectName(QStringLiteral("phoneNumberField"));

    // The caller's dial code, else the tenant's.
    QString starting = options_.defaultDialCode.trimmed();
    if (starting.isEmpty())
        starting = BootstrapCache::instance().defaultDialCode();
    starting = withDialPlus(starting);

    // A stored number may carry a dial code of its own.
    const PhoneNumberParts parts = splitPhoneNumber(options_.initialValue, starting);
    // Set before rebuildDialCodes(), which puts this code first in the list and selects it.
    dialCode_ = parts.dialCode;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    label_ = new PlainLabel(options_.label, this);
    label_->setObjectName(QStringLiteral("phoneLabel"));
    label_->setVisible(!options_.label.isEmpty());
    column->addWidget(label_);

    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("phoneBox"));
    // Dial code before digits whatever the language: a number reads left to right everywhere.
    box_->setLayoutDirection(Qt::LeftToRight);
    // box_ is a plain QWidget, so its painting is done from eventFilter() instead of a
    // paintEvent() of its own.
    box_->installEventFilter(this);
    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    column->addWidget(box_);

    dialBox_ = new DialCodeBox(box_);
    dialBox_->setObjectName(QStringLiteral("phoneDialCode"));
    dialBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // "+91 (IN)" reads left to right on every page; on a right-to-left page it would turn into "(IN) 91+".
    dialBox_->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(dialBox_);

    // The caller's text holder keeps what it already holds.
    if (options_.controller) {
        input_ = options_.controller;
        ownsInput_ = false;
        input_->setParent(box_);
        // The stored number's digits fill only an empty input, but its dial code is used either
        // way.
        if (!parts.localNumber.isEmpty() && input_->text().isEmpty())
            input_->setText(parts.localNumber);
    } else {
        input_ = new QLineEdit(parts.localNumber, box_);
        ownsInput_ = true;
    }
    input_->setObjectName(QStringLiteral("phoneInput"));
    input_->setValidator(new PhoneCharacterFilter(this));
    input_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    input_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Giving a widget a new parent hides it, so the caller's input has to be shown again.
    input_->show();
    row->addWidget(input_, 1);

    rebuildDialCodes();
    applyStyle();
    setEnabled(options_.enabled);

    // Listening starts only now: building the field reports nothing.
    connect(input_, &QLineEdit::textChanged, this, &PhoneNumberField::onTextChanged);
    input_->installEventFilter(this);
    // activated comes only from a choice by the user, so setting the index in code does not lead
    // back into onDialCodeChosen().
    connect(dialBox_, &QComboBox::activated, this, &PhoneNumberField::onDialCodeChosen);
}

PhoneNumberField::~PhoneNumberField()
{
    // The caller's text holder outlives us: hand it back untouched by our listeners.
    if (!ownsInput_ && input_) {
        input_->removeEventFilter(this);
        disconnect(input_, nullptr, this, nullptr);
        input_->setValidator(nullptr);
        input_->setParent(nullptr);
    }
}

QString PhoneNumberField::localDigits() const
{
    return input_ ? phoneDigits(input_->text().trimmed()) : QString();
}

// With "+91" chosen and "98765 43210" typed this gives "+919876543210". A dial code alone counts
// as no number.
QString PhoneNumberField::fullNumber() const
{
    const QString digits = localDigits();
    return digits.isEmpty() ? QString() : dialCode_ + digits;
}

QString PhoneNumberField::dialCodeLabel(const QString& dialCode)
{
    return QStringLiteral("%1 (%2)").arg(dialCode, countryForDialCode(dialCode));
}

QString PhoneNumberField::sampleHint(const QString& dialCode)
{
    if (dialCode == QLatin1String("+91"))
        return QStringLiteral("98765 43210");
    if (dialCode == QLatin1String("+1"))
        return QStringLiteral("(555) 123-4567");
    return QStringLiteral("Phone number");
}

// Runs on each text change, including those it makes itself. If "+91" is a common code, pasting
// "+91 98765" selects it and leaves "98765". A "+" that matches no common code yet stays in the
// input, so typing can go on.
void PhoneNumberField::onTextChanged()
{
    const QString text = input_->text();
    if (text.startsWith(QLatin1Char('+'))) {
        const QString code = longestDialCodePrefix(text, commonDialCodes());
        if (!code.isEmpty()) {
            // Before the text is replaced, so the nested report already carries the new code.
            setDialCode(code);
            // Replacing the text is a change of its own: the nested call reports too.
            input_->setText(phoneDigits(text.mid(code.size())));
            input_->end(false);
            report();
            return;
        }
    }
    // A lone "0" stays until a second character follows: "0" is kept, "098" becomes "98" and "00"
    // becomes empty.
    if (text.startsWith(QLatin1Char('0')) && text.size() >= 2) {
        qsizetype zeros = 0;
        while (zeros < text.size() && text.at(zeros) == QLatin1Char('0'))
            ++zeros;
        input_->setText(text.mid(zeros));
        input_->end(false);
    }
    // After zeros were dropped the nested call has already reported; this one repeats the same
    // values, since report() reads the input as it is now.
    report();
}

// The code comes from the item's data, not from its label, which carries the country and its
// reading order. An index without data, or the code already in use, changes and reports nothing.
void PhoneNumberField::onDialCodeChosen(int index)
{
    const QString code = dialBox_->itemData(index).toString();
    if (code.isEmpty() || code == dialCode_)
        return;
    setDialCode(code);
    report();
}

// Does not report; both callers do so once their own changes are complete. The sample number
// follows the code only when the caller gave no hint.
void PhoneNumberField::setDialCode(const QString& dialCode)
{
    dialCode_ = dialCode;
    rebuildDialCodes();
    if (!options_.hintText)
        input_->setPlaceholderText(sampleHint(dialCode_));
}

// Lists the current code first and then the common ones without repeating it. With "+1" current
// and "+91", "+1", "+44" common, the order is "+1", "+91", "+44". Index 0 is therefore the current
// code, even one that is not among the common codes. The blocker keeps the clearing and refilling
// from reaching listeners as index changes.
void PhoneNumberField::rebuildDialCodes()
{
    const QSignalBlocker blocker(dialBox_);
    dialBox_->clear();
    QStringList codes{dialCode_};
    for (const QString& code : commonDialCodes()) {
        if (!codes.contains(code))
            codes.push_back(code);
    }
    // The box draws its text in the page's direction whatever its own, so the text itself carries its order.
    for (const QString& code : codes)
        dialBox_->addItem(inOwnReadingOrder(dialCodeLabel(code), layoutDirection()), code);
    dialBox_->setCurrentIndex(0);
}

void PhoneNumberField::report()
{
    if (options_.onChanged)
        options_.onChanged(fullNumber(), localDigits(), dialCode_);
}

// Needs the label, both inputs and the box to exist, and dialCode_ to be set for the sample hint.
// The fill and outline are not set here; paintBox() reads them each time it paints.
void PhoneNumberField::applyStyle()
{
    // Setting fonts and style sheets can raise further change events; a call that comes back in
    // through them ends here.
    if (styling_)
        return;
    styling_ = true;
    // Defaults from the palette, which the application's theme sets (light or dark).
    const QPalette colours = palette();
    const QColor text = options_.textColor.value_or(colours.color(QPalette::Active, QPalette::Text));
    const QColor muted = colours.color(QPalette::Active, QPalette::PlaceholderText);

    // A caller's font is used as it is; only the default one is set to 14 px.
    QFont font = options_.textFont.value_or(QFont());
    if (!options_.textFont)
        font.setPixelSize(14);
    input_->setFont(font);
    dialBox_->setFont(font);

    label_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 13px; font-weight: 600; background: transparent; }")
            .arg(cssColour(colours.color(QPalette::Active, QPalette::WindowText))));
    // The box draws the outline; the parts inside stay bare.
    input_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; "
                                         "padding: 10px 12px 10px 6px; }\n"
                                         "QLineEdit:disabled { color: %2; }")
                              .arg(cssColour(text), cssColour(muted)));
    dialBox_->setStyleSheet(QStringLiteral("QComboBox { background: transparent; border: none; color: %1; "
                                           "padding: 10px 4px 10px 12px; }\n"
                                           "QComboBox:disabled { color: %2; }\n"
                                           "QComboBox::drop-down { border: none; width: %3px; }")
                                .arg(cssColour(text), cssColour(muted))
                                .arg(DialCodeBox::arrowWidth));
    // The cast holds because the constructor makes dialBox_ as a DialCodeBox; the header knows
    // only QComboBox, since the class is local to this source.
    auto* dial = static_cast<DialCodeBox*>(dialBox_);
    dial->arrowColor = muted;
    dial->disabledArrowColor = QColor(muted.red(), muted.green(), muted.blue(), muted.alpha() / 2);
    input_->setPlaceholderText(options_.hintText.value_or(sampleHint(dialCode_)));
    box_->update();
    styling_ = false;
}

// Must run while box_ handles its paint event, because Qt allows painting on a widget only then.
void PhoneNumberField::paintBox()
{
    const QPalette colours = palette();
    const bool focused = input_ && input_->hasFocus();
    const qreal width = focused ? 1.5 : 1.0;
    const QColor outline = focused ? options_.focusColor.value_or(colours.color(QPalette::Active, QPalette::Highlight))
                                   : options_.borderColor.value_or(colours.color(QPalette::Active, QPalette::Mid));
    QPainter painter(box_);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half the pen width, since a pen is centred on its path: at 1.5 px each side
    // moves 0.75 px and the outline is not cut off at the edge.
    const QRectF rect = QRectF(box_->rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QPainterPath path;
    path.addRoundedRect(rect, options_.borderRadius, options_.borderRadius);
    QColor fill = options_.fillColor.value_or(colours.color(QPalette::Active, QPalette::Base));
    // Scales the fill's own alpha, so a fill that is already translucent becomes fainter still:
    // 1.0 becomes 0.6 and 0.5 becomes 0.3.
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.6);
    painter.fillPath(path, fill);
    painter.setPen(QPen(outline, width));
    painter.drawPath(path);
}

bool PhoneNumberField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_ && event->type() == QEvent::Paint) {
        paintBox();
        // Ends the event, so box_ does not paint again over the result. The drop-down and the
        // input get paint events of their own.
        return true;
    }
    // Focus sits on the input but the outline belongs to box_, which would not repaint by itself.
    // The event then goes on as usual.
    if (watched == input_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        box_->update();
    return QWidget::eventFilter(watched, event);
}

void PhoneNumberField::changeEvent(QEvent* event)
{
    // The fill depends on the enabled state, which paintBox() reads only when it paints.
    if (event->type() == QEvent::EnabledChange && box_)
        box_->update();
    // The style sheets hold fixed colour values taken from the old palette, so they have to be
    // written again.
    if (event->type() == QEvent::PaletteChange && box_)
        applyStyle();
    QWidget::changeEvent(event);
}
