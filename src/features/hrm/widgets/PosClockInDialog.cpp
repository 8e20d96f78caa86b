/*
 * Takes an employee PIN, posts it to an attendance endpoint and shows how that went. Either button
 * calls submitAttendance, which checks the busy flag, the PIN's length and the store before it
 * starts send as a detached coroutine. send waits for the API client and turns the answer or the
 * exception into an Outcome; a recorded one closes the dialog and shows a snack bar on the
 * parent's window, any other stays as text in the message line. While a request runs, busy_ blocks
 * a second one and the ring stands in for the buttons.
 */
#include "features/hrm/widgets/PosClockInDialog.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/widgets/AppNavigator.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

const QString PosClockInDialog::invalidPinMessage = QStringLiteral("Please enter a valid 4-digit PIN");
const QString PosClockInDialog::noStoreMessage =
    QStringLiteral("Select a store before clocking in or out.");
const QString PosClockInDialog::refusedMessage = QStringLiteral("Verification failed");
const QString PosClockInDialog::networkErrorMessage = QStringLiteral("Network error. Please try again.");
const QString PosClockInDialog::recordedMessage = QStringLiteral("Attendance recorded successfully!");

namespace {

constexpr char16_t kBadge = 0xea67;
const QColor kBackground(0x0F, 0x17, 0x2A);
const QColor kField(0x1E, 0x29, 0x3B);
const QColor kBorder(0x33, 0x41, 0x55);
const QColor kMuted(0x94, 0xA3, 0xB8);
const QColor kRed(0xEF, 0x44, 0x44);
// Serves both as the field's input limit and as the exact length submitAttendance asks for.
constexpr int kPinLength = 4;

// What send acts on: recorded decides between closing and staying open, and message is shown to
// the user in both cases.
struct Outcome {
    bool recorded = false;
    QString message;
};

// The server's own words, when it gave any.
std::optional<QString> messageOf(const json::Object& answer)
{
    // A message of blanks counts as none, so the callers' value_or falls back to a fixed text
    // instead of showing an empty line.
    std::optional<QString> text = json::readOptString(answer, "message");
    if (text && text->trimmed().isEmpty())
        text.reset();
    return text;
}

// The API client hands an answer that is no JSON object on as {"success": true, "data": <answer>}.
bool isWrappedNonObject(const json::Object& answer)
{
    // The wrapper is known by its shape: two keys, success first and true, and data that is no
    // object. {"success": true, "message": "Done"} has no data key, so it passes as the server's
    // own answer.
    if (answer.size() != 2)
        return false;
    const json::Value* success = answer.if_contains("success");
    const json::Value* data = answer.if_contains("data");
    return success && success->is_bool() && success->get_bool() && data && !data->is_object() &&
           answer.begin()->key() == "success";
}

Outcome outcomeOfAnswer(const json::Object& answer)
{
    // This test has to come first: the wrapper itself carries a true success, so the check below
    // would count it as a recorded attendance.
    if (isWrappedNonObject(answer))
        return {false, PosClockInDialog::networkErrorMessage};
    // Only a JSON boolean true means recorded. A missing key, false, 1 or "true" all end as a
    // refusal, with the server's message if it has one.
    const json::Value* success = answer.if_contains("success");
    if (success && success->is_bool() && success->get_bool())
        return {true, messageOf(answer).value_or(PosClockInDialog::recordedMessage)};
    return {false, messageOf(answer).value_or(PosClockInDialog::refusedMessage)};
}

// The checks run from the least to the most that is known about the failure, and the first match
// wins. A 422 whose data holds the message "Wrong PIN" shows those words, a 422 with data but no
// message shows refusedMessage, and a 404 without data shows networkErrorMessage.
Outcome outcomeOfFailure(const ApiException& e)
{
    if (!e.statusCode)
        return {false, PosClockInDialog::networkErrorMessage};
    const int status = *e.statusCode;
    // Redirects show the exception's own text, even when a body came with them.
    if (status >= 300 && status < 400)
        return {false, e.message};
    if (e.data)
        return {false, messageOf(*e.data).value_or(PosClockInDialog::refusedMessage)};
    if (status < 500)
        return {false, PosClockInDialog::networkErrorMessage}; // a refusal whose body is no JSON object
    // Server errors: the client read a JSON object's message, else the body was no JSON at all.
    if (e.message.startsWith(u"Request failed (HTTP "))
        return {false, PosClockInDialog::networkErrorMessage};
    if (e.message == u"Request failed")
        return {false, PosClockInDialog::refusedMessage};
    return {false, e.message};
}

// The busy ring in place of the buttons, in the dialog's green.
class EmeraldRing : public QWidget {
public:
    explicit EmeraldRing(QWidget* parent) : QWidget(parent)
    {
        // As high as the buttons' minimum height, so that swapping the two hardly moves the panel.
        setFixedHeight(48);
        timer_.setInterval(16);
        // Each tick moves the angle one step and asks for a repaint; 16 ms gives about 60 steps a
        // second.
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = LoadingIndicator::nextAngle(angle_);
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A 32 pixel square in the middle of the widget: at a width of 300 and the height of 48 it
        // starts at 134, 8.
        const QRectF area(width() / 2.0 - 16, height() / 2.0 - 16, 32, 32);
        LoadingIndicator::paintRing(painter, area, PosClockInDialog::emerald(), 3, angle_);
    }
    // The timer runs only while the ring is shown, so a hidden one causes no repaints.
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }

private:
    QTimer timer_;
    int angle_ = 0;
};

QPushButton* actionButton(const QString& text, const QColor& colour, const char* objectName, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(48);
    // The hover colour is derived from the button's own: lighter(110) is ten percent brighter.
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; "
                                    "border-radius: 12px; font-size: 15px; font-weight: 600; }"
                                    "QPushButton:hover { background-color: %2; }")
                         .arg(colour.name(), colour.lighter(110).name()));
    return b;
}

} // namespace

PosClockInDialog::PosClockInDialog(QString serverBaseUrl, QString bearerToken, std::optional<int> storeId,
                                   QWidget* parent)
    : PosClockInDialog(AppProviders::currentApi(), std::move(serverBaseUrl), std::move(bearerToken), storeId, parent)
{
}

PosClockInDialog::PosClockInDialog(ApiClient& api, QString serverBaseUrl, QString bearerToken,
                                   std::optional<int> storeId, QWidget* parent)
    : PosClockInDialog(&api, std::move(serverBaseUrl), std::move(bearerToken), storeId, parent)
{
}

// Both public constructors end here. The client is held in a QPointer, so one that is null or
// destroyed later is noticed in send rather than called.
PosClockInDialog::PosClockInDialog(ApiClient* api, QString serverBaseUrl, QString bearerToken,
                                   std::optional<int> storeId, QWidget* parent)
    : AdaptiveDialog(nullptr, QSize(380, 460), kBackground, parent), api_(api),
      serverBaseUrl_(std::move(serverBaseUrl)), bearerToken_(std::move(bearerToken)), storeId_(storeId)
{
    setObjectName(QStringLiteral("posClockInDialog"));
    auto* content = new QWidget(panel());
    content->setObjectName(QStringLiteral("posClockInContent"));
    content->setStyleSheet(QStringLiteral("#posClockInContent { background: transparent; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 20, 28, 20);
    column->setSpacing(12);

    auto* icon = new PlainLabel(content);
    icon->setPixmap(MaterialIcon::pixmap(kBadge, emerald(), 44));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);

    auto* title = new PlainLabel(QStringLiteral("Staff Attendance PIN"), content);
    title->setObjectName(QStringLiteral("clockInTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: bold; background: transparent;"));
    column->addWidget(title);

    auto* hint = new PlainLabel(QStringLiteral("Enter your 4-digit employee PIN to clock in or out"), content);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(kMuted.name()));
    column->addWidget(hint);
    column->addSpacing(8);

    pin_ = new QLineEdit(content);
    pin_->setObjectName(QStringLiteral("clockInPin"));
    pin_->setEchoMode(QLineEdit::Password);
    pin_->setMaxLength(kPinLength);
    pin_->setAlignment(Qt::AlignCenter);
    pin_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    pin_->setMinimumHeight(64);
    QFont pinFont = pin_->font();
    pinFont.setPixelSize(24);
    pinFont.setLetterSpacing(QFont::AbsoluteSpacing, 12);
    pin_->setFont(pinFont);
    // Qt reads the password character as a decimal code point; 8226 is U+2022, the round bullet.
    pin_->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: white; border: 1px solid %2; "
                                       "border-radius: 12px; lineedit-password-character: 8226; }"
                                       "QLineEdit:focus { border: 2px solid %3; }")
                            .arg(kField.name(), kBorder.name(), emerald().name()));
    column->addWidget(pin_);

    message_ = new PlainLabel(content);
    message_->setObjectName(QStringLiteral("clockInMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(kRed.name()));
    // A hidden widget takes no room in the layout, so the line adds height only once it has text.
    message_->hide();
    column->addWidget(message_);
    column->addSpacing(8);

    buttons_ = new QWidget(content);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QPushButton* clockIn = actionButton(QStringLiteral("Clock In"), emerald(), "clockInButton", buttons_);
    QPushButton* clockOut = actionButton(QStringLiteral("Clock Out"), kRed, "clockOutButton", buttons_);
    connect(clockIn, &QPushButton::clicked, this, [this] { submitAttendance(QStringLiteral("clock-in")); });
    connect(clockOut, &QPushButton::clicked, this, [this] { submitAttendance(QStringLiteral("clock-out")); });
    row->addWidget(clockIn, 1);
    row->addWidget(clockOut, 1);
    column->addWidget(buttons_);

    spinner_ = new EmeraldRing(content);
    spinner_->setObjectName(QStringLiteral("clockInBusy"));
    spinner_->hide();
    column->addWidget(spinner_);

    panel()->layout()->addWidget(content);
    // Focus given to the dialog itself goes on to the PIN field.
    setFocusProxy(pin_);
}

QString PosClockInDialog::attendanceUrl(const QString& serverBaseUrl, const QString& action)
{
    // Blanks go first, since a trailing one would hide the slashes from the loop. " host// " with
    // "clock-in" becomes "host/api/v1/tenant/hrm/attendance/clock-in".
    QString base = serverBaseUrl.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/api/v1/tenant/hrm/attendance/") + action;
}

// isHidden tells whether the line itself was hidden, so the result is right even while the dialog
// is not on screen, where isVisible would be false.
QString PosClockInDialog::message() const { return message_->isHidden() ? QString() : message_->text(); }

void PosClockInDialog::showEvent(QShowEvent* event)
{
    // Over the pages of the window it belongs to, like every dialog of the client.
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    // The root navigator is used only if it is visible and in the parent's window; otherwise the
    // dialog is placed over that whole window. The choice is kept in area_ for refit.
    AppNavigator* root = AppNavigator::root();
    area_ = root && window && root->window() == window && root->isVisible() ? root : window;
    placeOver(area_);
    AdaptiveDialog::showEvent(event);
    pin_->setFocus();
}

void PosClockInDialog::refit()
{
    // The panel takes the height of what it shows now (the message line comes and goes).
    if (area_ && isVisible())
        placeOver(area_);
}

void PosClockInDialog::setMessage(const QString& message)
{
    // An empty text hides the line, which is how an earlier error is cleared. The fit comes last
    // because it depends on what is visible.
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
    refit();
}

void PosClockInDialog::setBusy(bool busy)
{
    // Buttons and ring are never shown together, and the panel is fitted once both have changed.
    busy_ = busy;
    buttons_->setVisible(!busy);
    spinner_->setVisible(busy);
    refit();
}

void PosClockInDialog::submitAttendance(const QString& action)
{
    // One request at a time: a second click during the wait would post the attendance again.
    if (busy_)
        return;
    // Blanks at the ends do not count: " 123" fills the field but leaves three characters and is
    // refused without a request.
    const QString pin = pin_->text().trimmed();
    if (pin.size() != kPinLength) {
        setMessage(invalidPinMessage);
        return;
    }
    // Attendance is recorded for a store: never for one the terminal merely guesses.
    if (!storeId_) {
        setMessage(noStoreMessage);
        return;
    }
    // Busy must be set before send is called. The coroutine runs at once up to its first wait, and
    // without a client it finishes right there; setting the flag afterwards would leave the dialog
    // busy for good.
    setBusy(true);
    setMessage(QString());
    startDetached(send(action, pin), "PosClockInDialog submitAttendance");
}

// The parameters are taken by value because the coroutine outlives the call in submitAttendance,
// whose local PIN is gone by the time the answer arrives.
QCoro::Task<void> PosClockInDialog::send(QString action, QString pin)
{
    QPointer<PosClockInDialog> self(this);
    Outcome outcome{false, networkErrorMessage};
    try {
        // A lost client takes the same way out as a failed request, through the handler below.
        if (!api_)
            throw ApiException(networkErrorMessage);
        // storeId_ can be read without a check: submitAttendance returned early if it was empty,
        // and nothing changes it after construction.
        const json::Value body(json::Object{{"pin", json::str(pin)},
                                            {"store_id", *storeId_},
                                            {"device", "pos_terminal"}});
        const QString url = attendanceUrl(serverBaseUrl_, action);
        const QString method = QStringLiteral("POST");
        const json::Object answer = co_await api_->requestAbsolute(url, method, body);
        outcome = outcomeOfAnswer(answer);
    } catch (const ApiException& e) {
        outcome = outcomeOfFailure(e);
    } catch (const std::exception&) {
        outcome = {false, networkErrorMessage};
    }
    // The dialog may have been deleted during the wait; from here on its members are reached only
    // once self is known to be alive.
    if (!self)
        co_return;
    self->setBusy(false);
    if (outcome.recorded) {
        // The parent's window is looked up before accept, and nothing after accept reads the
        // dialog, which may be on its way out once it has finished.
        QWidget* opener = self->parentWidget() ? self->parentWidget()->window() : nullptr;
        self->accept();
        showSnackBar(opener, outcome.message, emerald(), 4000);
        co_return;
    }
    // The dialog stays open with the PIN still in the field and the buttons back, so the user can
    // try again.
    self->setMessage(outcome.message);
}
