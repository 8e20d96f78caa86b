/*
 * Builds a frameless modal form for a store name and branch code, and runs the creation of the
 * store from it. submit() checks the trimmed name, locks the controls through setSaving and starts
 * the create() coroutine, which awaits the store holder and then either closes the dialog with
 * true or shows the failure before unlocking. saving_ blocks a second submission, error_ decides
 * whether the error box is shown, and outcome_ is written by closeWith alone. Size and place are
 * worked out by hand in fitToWindow, on each show and whenever the error changes while the dialog
 * is visible.
 */
#include "core/widgets/modals/CreateStoreModal.h"

#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/stores/StoreProvider.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

const QString CreateStoreModal::nameRequiredMessage = QStringLiteral("Store name is required");

namespace {

// The dialog's own palette: it keeps its dark look whatever the theme.
const QColor kBackground(0x0F, 0x17, 0x2A);
const QColor kBorder(0x33, 0x41, 0x55);
const QColor kFieldFill(0x02, 0x06, 0x17);
const QColor kMutedText(0x94, 0xA3, 0xB8);
const QColor kHint(0x64, 0x74, 0x8B);
const QColor kPrimary(0x25, 0x63, 0xEB);
const QColor kError(0xEF, 0x44, 0x44);
const QColor kErrorText(0xFC, 0xA5, 0xA5);

constexpr int kMaxWidth = 440;
constexpr int kSideGap = 16;
constexpr int kVerticalGap = 24;

// Writes the colour's red, green and blue with the alpha given here; the colour's own alpha is not
// used. rgba(kError, 0.10) gives "rgba(239,68,68,0.1)".
QString rgba(const QColor& c, double alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// The small white spinner the filled button shows while the store is being created.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(18, 18);
        // The spinner lies on top of the button, so mouse events have to pass through to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        timer_.setInterval(60);
        // Twelve steps of 30 degrees at 60 ms each make one turn in 720 ms; the modulo keeps the
        // angle below 360.
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }

    // Visibility and timer change together, so a hidden spinner asks for no repaints.
    void setSpinning(bool on)
    {
        setVisible(on);
        if (on)
            timer_.start();
        else
            timer_.stop();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::white, 2.0);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // drawArc counts in sixteenths of a degree and runs counter-clockwise for positive angles,
        // so the negated start makes the arc turn clockwise. The span of 270 degrees leaves a
        // quarter open, and the inset of 2 keeps the 2 px stroke inside the widget.
        p.drawArc(QRectF(2, 2, width() - 4, height() - 4), -angle_ * 16, 270 * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};

} // namespace

namespace {
// Gives null when there is no current root, or when it has no api or no preferences. The dialog
// can still be opened then: create() turns the null into an error text.
StoreProvider* rootStores()
{
    const AppProviders* providers = AppProviders::current();
    return providers && providers->api() && providers->preferences() ? &providers->stores() : nullptr;
}
} // namespace

CreateStoreModal::CreateStoreModal(QWidget* parent) : CreateStoreModal(rootStores(), parent) {}

CreateStoreModal::CreateStoreModal(StoreProvider& stores, QWidget* parent) : CreateStoreModal(&stores, parent) {}

// Both public constructors end here, and stores may be null. The QPointer also turns null if the
// holder is destroyed while the dialog lives, so it is tested at the time of use and not here.
CreateStoreModal::CreateStoreModal(StoreProvider* stores, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), stores_(stores)
{
    setObjectName(QStringLiteral("createStoreModal"));
    setModal(true);
    // Opaque, with the window below painted in its corners: see WindowBackdrop.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Add New Store / Branch"));
    setMaximumWidth(kMaxWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    // With no spacing of its own, the layout takes each vertical gap from an explicit addSpacing
    // call.
    layout->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    auto* title = new PlainLabel(QStringLiteral("Add New Store / Branch"), this);
    title->setObjectName(QStringLiteral("createStoreTitle"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    closeButton_ = new QToolButton(this);
    closeButton_->setObjectName(QStringLiteral("createStoreClose"));
    closeButton_->setToolTip(QStringLiteral("Close"));
    closeButton_->setIcon(MaterialIcon::icon(0xe5cd, kMutedText, 20));
    closeButton_->setIconSize(QSize(20, 20));
    closeButton_->setAutoRaise(true);
    closeButton_->setCursor(Qt::PointingHandCursor);
    closeButton_->setStyleSheet(QStringLiteral(
        "QToolButton { border: none; border-radius: 16px; padding: 6px; }"
        "QToolButton:hover { background: %1; }").arg(rgba(Qt::white, 0.08)));
    // Goes through closeWith and not straight to reject(), because only closeWith records the
    // outcome.
    connect(closeButton_, &QToolButton::clicked, this, [this] { closeWith(false); });
    titleRow->addWidget(closeButton_, 0, Qt::AlignTop);
    layout->addLayout(titleRow);
    layout->addSpacing(6);

    auto* intro = new PlainLabel(
        QStringLiteral("Provision an isolated branch. Master inventory and customers remain shared across your tenant."),
        this);
    intro->setObjectName(QStringLiteral("createStoreIntro"));
    intro->setWordWrap(true);
    intro->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(kMutedText.name()));
    layout->addWidget(intro);
    layout->addSpacing(20);

    nameField_ = new QLineEdit(this);
    nameField_->setObjectName(QStringLiteral("createStoreName"));
    layout->addWidget(buildFieldContainer(nameField_, QStringLiteral("e.g. Merka Mart - Riverside"),
                                          QStringLiteral("Store name"), true));
    layout->addSpacing(14);
    codeField_ = new QLineEdit(this);
    codeField_->setObjectName(QStringLiteral("createStoreCode"));
    layout->addWidget(buildFieldContainer(codeField_, QStringLiteral("e.g. RVS-01"),
                                          QStringLiteral("Branch code (optional)")));

    errorBox_ = new QFrame(this);
    errorBox_->setObjectName(QStringLiteral("createStoreErrorBox"));
    // The id selector keeps the fill and border on the frame itself; without it they would also
    // apply to the label inside.
    errorBox_->setStyleSheet(QStringLiteral("#createStoreErrorBox { background: %1; border: 1px solid %2; "
                                            "border-radius: 10px; }")
                                 .arg(rgba(kError, 0.10), rgba(kError, 0.30)));
    auto* errorLayout = new QVBoxLayout(errorBox_);
    errorLayout->setContentsMargins(12, 10, 12, 10);
    errorLabel_ = new PlainLabel(errorBox_);
    errorLabel_->setObjectName(QStringLiteral("createStoreError"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent; border: none;")
                                   .arg(kErrorText.name()));
    errorLayout->addWidget(errorLabel_);
    // This gap is a layout item of its own and stays when the error box is hidden, so without an
    // error the code field and the buttons are 16 + 20 = 36 px apart.
    layout->addSpacing(16);
    layout->addWidget(errorBox_);
    errorBox_->hide();

    layout->addSpacing(20);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("createStoreCancel"));
    cancelButton_->setCursor(Qt::PointingHandCursor);
    cancelButton_->setMinimumHeight(44);
    cancelButton_->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: transparent; border: 1px solid %1; border-radius: 10px; "
        "font-weight: 600; padding: 0 12px; }"
        "QPushButton:hover { background: %2; }"
        "QPushButton:disabled { color: %3; }").arg(kBorder.name(), rgba(Qt::white, 0.06), kHint.name()));
    connect(cancelButton_, &QPushButton::clicked, this, [this] { closeWith(false); });
    createButton_ = new QPushButton(QStringLiteral("Create and switch"), this);
    createButton_->setObjectName(QStringLiteral("createStoreSubmit"));
    createButton_->setCursor(Qt::PointingHandCursor);
    createButton_->setMinimumHeight(44);
    // Return in a field can reach submit() twice, through returnPressed and through the default
    // button. While a request is running the second attempt does nothing, as the button is
    // disabled and saving_ is set.
    createButton_->setDefault(true);
    createButton_->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: %1; border: none; border-radius: 10px; font-weight: 600; "
        "padding: 0 12px; }"
        "QPushButton:hover { background: %2; }"
        "QPushButton:disabled { background: %3; color: white; }")
                                     .arg(kPrimary.name(), kPrimary.lighter(112).name(), rgba(kPrimary, 0.6)));
    connect(createButton_, &QPushButton::clicked, this, &CreateStoreModal::submit);
    // The stretch factors share the row 1 to 2: at the full width of 440 the margins and the gap
    // leave 380 px, about 127 for "Cancel" and 253 for the other.
    buttons->addWidget(cancelButton_, 1);
    buttons->addWidget(createButton_, 2);
    layout->addLayout(buttons);

    // A child of the button but in no layout, so setSaving has to place it. The member is a plain
    // QWidget pointer because Spinner is known only inside this source file.
    auto* spinner = new Spinner(createButton_);
    spinner->setObjectName(QStringLiteral("createStoreSpinner"));
    spinner->setSpinning(false);
    spinner_ = spinner;

    connect(nameField_, &QLineEdit::returnPressed, this, &CreateStoreModal::submit);
    connect(codeField_, &QLineEdit::returnPressed, this, &CreateStoreModal::submit);
}

CreateStoreModal::~CreateStoreModal() = default;

// Returns a column with the caption above a framed box holding the field. The field is moved from
// the dialog to the box, which then owns it; the caller still has to add the column to a layout.
QWidget* CreateStoreModal::buildFieldContainer(QLineEdit* field, const QString& hint, const QString& caption,
                                               bool isRequired)
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* label = new PlainLabel(column);
    label->setTextFormat(Qt::RichText);
    // The caption goes into rich text, so it is escaped to keep characters such as "<" and "&"
    // literal. Passing both values in one arg() call also keeps a "%1" inside the caption from
    // being replaced.
    QString text = QStringLiteral("<span style=\"color:%1\">%2</span>").arg(kMutedText.name(), caption.toHtmlEscaped());
    if (isRequired)
        text += QStringLiteral("<span style=\"color:%1\"> *</span>").arg(kError.name());
    label->setText(text);
    label->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    layout->addWidget(label);

    auto* box = new QFrame(column);
    box->setObjectName(QStringLiteral("fieldBox"));
    box->setStyleSheet(QStringLiteral("#fieldBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                           .arg(kFieldFill.name(), kBorder.name()));
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(14, 4, 14, 4);
    field->setParent(box);
    field->setPlaceholderText(hint);
    field->setFrame(false);
    field->setMinimumHeight(36);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: white; "
                                        "font-size: 14px; selection-background-color: %1; }"
                                        "QLineEdit:disabled { color: %2; }")
                             .arg(kPrimary.name(), kMutedText.name()));
    // The style sheet above names no placeholder colour, so the hint's colour is set through the
    // palette.
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, kHint);
    palette.setColor(QPalette::Text, Qt::white);
    field->setPalette(palette);
    boxLayout->addWidget(field);
    layout->addWidget(box);
    return column;
}

// Runs for the button and for Return in either field. A name of blanks only is trimmed to nothing
// and shows the message without starting a request; the code may be empty.
void CreateStoreModal::submit()
{
    if (saving_)
        return;
    const QString name = nameField_->text().trimmed();
    if (name.isEmpty()) {
        setError(nameRequiredMessage);
        return;
    }
    setError(std::nullopt);
    // Must come before create() is called: the coroutine runs at once up to its first suspension,
    // and with no store holder it finishes there. Locking afterwards would then undo its
    // setSaving(false) and leave the form disabled.
    setSaving(true);
    startDetached(create(codeField_->text().trimmed(), name), "CreateStoreModal create");
}

// The strings are taken by value so that the coroutine's frame owns them; references to the
// temporaries in submit() would dangle after the first suspension.
QCoro::Task<void> CreateStoreModal::create(QString code, QString name)
{
    // The dialog can be destroyed while the request is awaited. After that, only this pointer can
    // tell whether the members still exist.
    QPointer<CreateStoreModal> self(this);
    std::optional<QString> failure;
    try {
        // Thrown inside the try so that a missing holder takes the same way to the error box as a
        // failed request.
        if (!stores_)
            throw std::runtime_error("The store list is not available.");
        co_await stores_->create(std::move(code), std::move(name));
    } catch (const std::exception& e) {
        failure = errorText(e, failureText(QString::fromUtf8(e.what())));
    }
    // Has to stand before the first use of a member after the await. The locals above live in the
    // coroutine's frame and stay valid even when the dialog is gone.
    if (!self)
        co_return;
    // A dialog dismissed meanwhile shows nothing, but is ready again should it be opened once more.
    if (self->isVisible()) {
        if (!failure)
            self->closeWith(true);
        else
            self->setError(failure);
    }
    self->setSaving(false);
}

// Removes one prefix at the very start and leaves other text as it is: "Exception: offline"
// becomes "offline", while "Exception: Exception: x" keeps its second prefix. The match is
// case-sensitive.
QString CreateStoreModal::failureText(const QString& what)
{
    static const QRegularExpression prefix(QStringLiteral("^(?:Exception|StateError):\\s*"));
    QString text = what;
    return text.remove(prefix);
}

// submit() calls this with true and create() with false, so each lock needs its matching unlock.
// The button's text is emptied while saving to make room for the spinner.
void CreateStoreModal::setSaving(bool saving)
{
    saving_ = saving;
    nameField_->setEnabled(!saving);
    codeField_->setEnabled(!saving);
    closeButton_->setEnabled(!saving);
    cancelButton_->setEnabled(!saving);
    createButton_->setEnabled(!saving);
    createButton_->setText(saving ? QString() : QStringLiteral("Create and switch"));
    // Centred on the button's size at this moment: on a button of 254 x 44 the 18 px spinner goes
    // to (118, 13).
    spinner_->move((createButton_->width() - spinner_->width()) / 2, (createButton_->height() - spinner_->height()) / 2);
    // The cast holds because the constructor stores nothing but a Spinner in spinner_.
    static_cast<Spinner*>(spinner_)->setSpinning(saving);
}

// No value clears the text and hides the box.
void CreateStoreModal::setError(std::optional<QString> error)
{
    error_ = std::move(error);
    errorLabel_->setText(error_.value_or(QString()));
    errorBox_->setVisible(error_.has_value());
    // Showing or hiding the box changes the height needed. Before the dialog is visible this can
    // wait, since showEvent fits it anyway.
    if (isVisible())
        fitToWindow();
}

void CreateStoreModal::closeWith(bool created)
{
    // Set before accept() or reject(), as these emit the dialog's signals and a receiver may read
    // outcome() at once.
    outcome_ = created;
    if (created)
        accept();
    else
        reject();
}

// Without a parent the free area of the screen takes the window's place; with no valid area at all
// the geometry stays as it is. For a window of 1000 x 700 at (100, 50) and a needed height of 400,
// the dialog becomes 440 x 400 at (380, 200).
void CreateStoreModal::fitToWindow()
{
    // At most 440 wide, 16 from the sides and 24 from the top and bottom of the window it belongs to.
    const QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area = host ? host->geometry() : QRect();
    if (!area.isValid() && screen())
        area = screen()->availableGeometry();
    if (!area.isValid())
        return;
    const int width = std::min(kMaxWidth, area.width() - 2 * kSideGap);
    setFixedWidth(std::max(width, 0));
    // The wrapped labels make the height depend on the width. heightForWidth gives -1 when nothing
    // in the layout does so, and sizeHint then serves instead.
    const int height = std::min(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height(),
                                area.height() - 2 * kVerticalGap);
    resize(width, std::max(height, 0));
    move(area.x() + (area.width() - width) / 2, area.y() + std::max(kVerticalGap, (area.height() - height) / 2));
}

void CreateStoreModal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitToWindow();
    // The capture is given this dialog, so it follows fitToWindow, which settles the size and
    // place.
    backdrop_.capture(parentWidget(), this);
    nameField_->setFocus();
}

void CreateStoreModal::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Comes first because Qt does not clear a widget declared opaque: the pixels outside the
    // rounded corners would otherwise be left undefined.
    backdrop_.paint(p, this, false);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The inset of half a pixel centres the 1 px outline on the pixel row at each edge, so it is
    // neither cut off nor blurred along the straight sides.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(path, kBackground);
    p.setPen(QPen(kBorder, 1));
    p.drawPath(path);
}
