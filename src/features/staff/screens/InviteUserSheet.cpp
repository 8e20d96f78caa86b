/*
 * Collects the details of a new team member, sends the invitation and then shows its code and link
 * in the same sheet. Both pages are built at once in a stack: the form at index 0, the success
 * page at index 1. submit() validates and starts send(), which awaits the repository and either
 * stores the result and calls showResult(), or puts the error on the form for another try.
 * submitting_ and result_ guard that path, so no second request starts while one is running or
 * after one has succeeded.
 */
#include "features/staff/screens/InviteUserSheet.h"

#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FittingScrollArea.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/SnackColors.h"
#include "core/widgets/inputs/FormTextField.h"
#include "features/staff/CommissionTypes.h"
#include "features/staff/StaffRepository.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kCheckCircle = 0xe86c;
constexpr char16_t kCopy = 0xe14d;
// The width of one line of the shown link, inside the sheet's narrowest dialog.
constexpr int kLinkLineWidth = 380;
// The most the form asks for: it fits the dialog of a 720 pixels high window, and scrolls beyond.
constexpr int kLargestHeight = 600;

// The title style shared by the form and the success page. The label is owned by parent through
// Qt.
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setProperty("role", QStringLiteral("heading"));
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(18);
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// repository_ and roles_ are set before the body runs, which matters because buildForm() reads
// roles_ to fill the role list.
InviteUserSheet::InviteUserSheet(std::shared_ptr<StaffRepository> repository, StaffRoles roles, QWidget* parent)
    : QWidget(parent), repository_(std::move(repository)), roles_(std::move(roles))
{
    setObjectName(QStringLiteral("inviteUserSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    stack_ = new QStackedWidget(scroll);
    // The order fixes the page indexes: the form is 0 and shows first, and showResult() switches
    // to 1.
    stack_->addWidget(buildForm());
    stack_->addWidget(buildSuccess());
    scroll->setWidget(stack_);
    // The sheet's own colour shows through; the form asks for its whole height where the window has it.
    scroll->viewport()->setAutoFillBackground(false);
    stack_->setAutoFillBackground(false);
    // Has to follow the building of both pages, since a stack's size hint covers its largest page.
    // A hint of 540 gives a minimum of 540, while 750 is held to 600 and the rest scrolls.
    scroll->setMinimumHeight(qMin(stack_->sizeHint().height(), kLargestHeight));
    layout->addWidget(scroll);
}

InviteUserSheet::~InviteUserSheet() = default;

// Creates the form page and sets the field members that submit() and setSubmitting() use later.
// The page has no parent at first; adding it to the stack gives it one.
QWidget* InviteUserSheet::buildForm()
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(heading(QStringLiteral("Invite team member"), form));

    // A validator returns the message to show, or none when the text is accepted. Blanks alone
    // count as empty here, matching the trimming in submit().
    name_ = new FormTextField(QStringLiteral("inviteName"), QStringLiteral("Name"), [](const QString& text) {
        return text.trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("Required")) : std::nullopt;
    }, form);
    column->addWidget(name_);
    // Asks only for an "@" somewhere in the text; further judgement of the address is left to the
    // server.
    email_ = new FormTextField(QStringLiteral("inviteEmail"), QStringLiteral("Email"), [](const QString& text) {
        return text.contains(u'@') ? std::nullopt : std::optional<QString>(QStringLiteral("Enter a valid email"));
    }, form);
    email_->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(email_);
    phone_ = new FormTextField(QStringLiteral("invitePhone"), QStringLiteral("Phone (optional, for WhatsApp share)"),
                               {}, form);
    phone_->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(phone_);

    column->addWidget(FormTextField::caption(QStringLiteral("Role"), form));
    role_ = new QComboBox(form);
    role_->setObjectName(QStringLiteral("inviteRole"));
    role_->setMinimumHeight(42);
    // Starts on "cashier" when that key exists, otherwise on the first role. With the keys owner,
    // cashier, manager the index is 1; without cashier it is 0; with no roles it is -1.
    int preselected = 0;
    for (size_t i = 0; i < roles_.size(); ++i) {
        // The label is shown and the key is kept as item data, which submit() sends as the role.
        role_->addItem(roles_[i].second, roles_[i].first);
        if (roles_[i].first == u"cashier")
            preselected = int(i);
    }
    role_->setCurrentIndex(roles_.empty() ? -1 : preselected);
    column->addWidget(role_);
    if (roles_.empty()) {
        auto* none = new PlainLabel(QStringLiteral("No roles are available to invite with. Add a role on the roles "
                                               "page first."),
                                form);
        none->setObjectName(QStringLiteral("inviteNoRoles"));
        none->setWordWrap(true);
        column->addWidget(none);
    }

    auto* commissionRow = new QHBoxLayout;
    commissionRow->setSpacing(12);
    // Uses the same rate rule as CommissionDialog, so both places accept the same texts.
    commission_ = new FormTextField(QStringLiteral("inviteCommission"), QStringLiteral("Commission"),
                                    &CommissionTypes::rateError, form);
    commission_->setText(QStringLiteral("0"));
    commission_->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    commissionRow->addWidget(commission_, 1);
    auto* typeColumn = new QVBoxLayout;
    typeColumn->setSpacing(4);
    typeColumn->addWidget(FormTextField::caption(QStringLiteral("Type"), form));
    type_ = new QComboBox(form);
    type_->setObjectName(QStringLiteral("inviteCommissionType"));
    for (const auto& [key, label] : CommissionTypes::all())
        type_->addItem(label, key);
    type_->setMinimumHeight(42);
    typeColumn->addWidget(type_);
    typeColumn->addStretch(1);
    commissionRow->addLayout(typeColumn, 1);
    column->addLayout(commissionRow);

    sendEmail_ = new QCheckBox(QStringLiteral("Send invitation email"), form);
    sendEmail_->setObjectName(QStringLiteral("inviteSendEmail"));
    sendEmail_->setChecked(true);
    column->addWidget(sendEmail_);

    error_ = new PlainLabel(form);
    error_->setObjectName(QStringLiteral("inviteError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(snackColors::failure().name()));
    error_->hide();
    column->addWidget(error_);

    submit_ = new ProgressButton(QStringLiteral("Send invitation"), form);
    submit_->setDefault(true);
    submit_->setObjectName(QStringLiteral("inviteSubmit"));
    // Without roles there is no key to send, so the button is off; submit() checks the same
    // condition again.
    submit_->setActionEnabled(!roles_.empty());
    connect(submit_, &QPushButton::clicked, this, &InviteUserSheet::submit);
    column->addWidget(submit_);
    column->addStretch(1);
    return form;
}

// Creates the success page with its texts still empty. showResult() must fill them before the page
// is shown.
QWidget* InviteUserSheet::buildSuccess()
{
    const AppTheme theme = currentTheme();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new PlainLabel(page);
    icon->setPixmap(MaterialIcon::pixmap(kCheckCircle, theme.statusPalette().successAccent, 28));
    titleRow->addWidget(icon);
    successTitle_ = heading(QString(), page);
    successTitle_->setObjectName(QStringLiteral("inviteSuccessTitle"));
    titleRow->addWidget(successTitle_, 1);
    column->addLayout(titleRow);
    emailStatus_ = new PlainLabel(page);
    emailStatus_->setObjectName(QStringLiteral("inviteEmailStatus"));
    emailStatus_->setWordWrap(true);
    column->addWidget(emailStatus_);

    // Builds one titled card with a value and a copy button. The label is handed back through
    // value, a reference to the member pointer, so code_ and link_ are set by these calls and must
    // not be used before them.
    auto addCopyRow = [&](const QString& title, const char* name, QLabel*& value) {
        auto* box = new QFrame(page);
        box->setProperty("role", QStringLiteral("card"));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(14, 10, 8, 10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* label = new PlainLabel(title, box);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme.secondaryText().name()));
        texts->addWidget(label);
        value = new PlainLabel(box);
        value->setObjectName(QString::fromLatin1(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(value);
        row->addLayout(texts, 1);
        auto* copyButton = new QToolButton(box);
        copyButton->setObjectName(QString::fromLatin1(name) + QStringLiteral("Copy"));
        copyButton->setAutoRaise(true);
        copyButton->setToolTip(QStringLiteral("Copy"));
        copyButton->setIcon(MaterialIcon::themed(kCopy, ThemeInk::secondaryText, 20));
        copyButton->setIconSize(QSize(20, 20));
        // Copies the pointer for the click handler, because value is a reference parameter that
        // ends with this call.
        QLabel* shown = value;
        // The text is read from the "fullText" property at the time of the click: it is not known
        // yet here, and the visible link may be shortened.
        connect(copyButton, &QToolButton::clicked, this, [this, shown] { copy(shown->property("fullText").toString()); });
        row->addWidget(copyButton);
        column->addWidget(box);
    };
    addCopyRow(QStringLiteral("Invitation code"), "inviteCode", code_);
    QFont codeFont = code_->font();
    codeFont.setBold(true);
    codeFont.setPixelSize(18);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    code_->setFont(codeFont);
    addCopyRow(QStringLiteral("Invitation link"), "inviteLink", link_);

    auto* done = new QPushButton(QStringLiteral("Done"), page);
    done->setObjectName(QStringLiteral("inviteDone"));
    // Closes with true, which tells the receiver that an invitation was made.
    connect(done, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this, true); });
    column->addWidget(done);
    column->addStretch(1);
    return page;
}

void InviteUserSheet::submit()
{
    // Covers calls that arrive while a request runs, after a success, or with no role to choose.
    if (submitting_ || result_ || roles_.empty())
        return;
    // Each check is stored on its own line so that all three run; joined directly with && the
    // first failure would skip the others, and the user would meet the errors one at a time.
    const bool nameOk = name_->validate();
    const bool emailOk = email_->validate();
    const bool commissionOk = commission_->validate();
    const std::optional<double> rate = CommissionTypes::parseRate(commission_->text());
    if (!nameOk || !emailOk || !commissionOk || !rate)
        return;
    // Everything is read from the widgets now and passed by value, so the request does not depend
    // on them afterwards. A QCoro task starts running at once, so submitting_ is already set when
    // this call returns control.
    startDetached(send(name_->text().trimmed(), email_->text().trimmed(), phone_->text().trimmed(),
                       role_->currentData().toString(), *rate,
                       type_->currentData().toString(), sendEmail_->isChecked()),
                  "InviteUserSheet.submit");
}

// Runs one invitation from locking the form to showing the outcome. The sheet can be destroyed
// during the await, so after it nothing of this object may be touched until self has been checked.
QCoro::Task<void> InviteUserSheet::send(QString name, QString email, QString phone, QString role, double rate,
                                        QString type, bool sendEmail)
{
    QPointer<InviteUserSheet> self(this);
    // The repository stays alive for this request even when the staff page goes.
    const std::shared_ptr<StaffRepository> repository = repository_;
    setSubmitting(true);
    error_->hide();
    // Outcome and error text live in the coroutine's own frame, so they can be written even if the
    // sheet is gone by then.
    std::optional<InviteResult> result;
    QString failure;
    try {
        result = co_await repository->inviteUser(name, email, phone, role, rate, type, sendEmail);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    // Closed meanwhile: the invitation stays made on the server, nothing more to show.
    if (!self || (AdaptiveSheetHost::of(this) && AdaptiveSheetHost::of(this)->isClosed()))
        co_return;
    // The form is unlocked on failure as well, leaving the typed values in place for another try.
    setSubmitting(false);
    if (result) {
        // Stored before showResult(), which reads it, and kept from then on so that submit()
        // refuses another invitation.
        result_ = std::move(result);
        showResult();
    } else {
        error_->setText(failure);
        error_->show();
    }
    // Emitted after both success and failure, once the widgets show the outcome, but not when the
    // sheet was closed during the request.
    Q_EMIT submitSettled();
}

// Requires result_ to be set. Fills the success page first and switches to it last.
void InviteUserSheet::showResult()
{
    successTitle_->setText(result_->user.name + QStringLiteral(" invited"));
    emailStatus_->setText(result_->emailSent
                              ? QStringLiteral("Invitation email sent.")
                              : QStringLiteral("Could not send email automatically \u2014 share the code or link "
                                               "below."));
    code_->setText(result_->invitationCode);
    // The code is shown whole, yet the property is still needed because the copy button reads
    // nothing else.
    code_->setProperty("fullText", result_->invitationCode);
    // At most two lines of the link, cut with an ellipsis; the copy button takes it whole.
    const QFontMetrics metrics(link_->font());
    const QString link = result_->invitationLink;
    // Counts how many leading characters fit in one line by measuring a prefix one longer each
    // time. If 41 characters take 380 pixels and 42 take 388, fits ends at 41. A link that fits
    // completely leaves rest empty and is shown unchanged; otherwise the remainder goes on a
    // second line, elided to the same width.
    qsizetype fits = 0;
    while (fits < link.size() && metrics.horizontalAdvance(link.left(fits + 1)) <= kLinkLineWidth)
        ++fits;
    const QString rest = link.mid(fits);
    link_->setText(rest.isEmpty() ? link
                                  : link.left(fits) + u'\n' + metrics.elidedText(rest, Qt::ElideRight, kLinkLineWidth));
    link_->setProperty("fullText", result_->invitationLink);
    stack_->setCurrentIndex(1);
}

// The one place that changes submitting_, which keeps the guard, the busy button and the locked
// inputs in step. Passing false enables every input listed, whatever its state was before.
void InviteUserSheet::setSubmitting(bool submitting)
{
    submitting_ = submitting;
    submit_->setBusy(submitting);
    for (QWidget* w : std::initializer_list<QWidget*>{name_, email_, phone_, role_, commission_, type_, sendEmail_})
        w->setEnabled(!submitting);
}

// Replaces the clipboard's content and confirms it with a short message.
void InviteUserSheet::copy(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    showSnackBar(this, QStringLiteral("Copied."));
}
