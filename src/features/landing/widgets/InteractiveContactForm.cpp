/*
 * Collects an inquiry, checks it, sends it to the server and swaps the form for a confirmation
 * when it was accepted. submit() validates and starts send(), a coroutine that locks the button,
 * waits for the result and then restores the form's state. Texts are kept in English and
 * translated at the moment they are shown, so retranslate() can redo them all when the language
 * changes. Colours go through restyle(), which also remakes the phone field, while resizeEvent()
 * moves the four short fields between one and two columns.
 */
#include "features/landing/widgets/InteractiveContactForm.h"

#include "core/api/ApiClient.h"
#include "core/config/BootstrapCache.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/PhoneNumber.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/inputs/PhoneNumberField.h"
#include "features/landing/ContactFormService.h"
#include "l10n/LandingTranslations.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr char16_t kPerson = 0xe7fd;
constexpr char16_t kHelp = 0xe8fd;
constexpr char16_t kSend = 0xe163;
constexpr char16_t kRefresh = 0xe5d5;

const QColor kSuccess(0x10, 0xB9, 0x81);
// The same red as the error labels and the invalid border in the style sheet; change them
// together.
const QColor kFailure(0xEF, 0x44, 0x44);

// Starts hidden, so it takes no room in its column until showError() has a message for it.
QLabel* errorLabel(QWidget* parent, const char* name)
{
    auto* label = new PlainLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #EF4444; font-size: 12px;"));
    label->hide();
    return label;
}

// The text is left empty for retranslate(). The contactRole property is what the selectors in
// restyle() match, so a label without it would get the plain text colour and size.
QLabel* fieldLabel(QWidget* parent, const char* name)
{
    auto* label = new PlainLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("contactRole", QStringLiteral("label"));
    return label;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, char16_t icon)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setProperty("contactRole", QStringLiteral("field"));
    edit->setMinimumHeight(42);
    // An icon of zero means a field without one.
    if (icon)
        edit->addAction(MaterialIcon::icon(icon, QColor(0x94, 0xA3, 0xB8), 18), QLineEdit::LeadingPosition);
    return edit;
}

// A label over its field and the field's message.
QWidget* fieldBox(QWidget* parent, QLabel* label, QWidget* field, QLabel* error)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The label and the error are optional: the store type and the subject pass no error label
    // because they are not validated.
    if (label)
        column->addWidget(label);
    column->addWidget(field);
    if (error)
        column->addWidget(error);
    return box;
}

} // namespace

// Builds both pages of the stack, the form first and the confirmation second, which is the order
// showSubmitted() relies on. Most texts and colours are left out here and filled in by the calls
// at the end.
InteractiveContactForm::InteractiveContactForm(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("contactForm"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 28, 28, 28);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);

    // ---- the form ----
    auto* form = new QWidget(stack_);
    form->setObjectName(QStringLiteral("contactFormView"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    heading_ = new PlainLabel(form);
    heading_->setObjectName(QStringLiteral("contactHeading"));
    heading_->setWordWrap(true);
    intro_ = new PlainLabel(form);
    intro_->setObjectName(QStringLiteral("contactIntro"));
    intro_->setWordWrap(true);
    column->addWidget(heading_);
    column->addWidget(intro_);

    nameLabel_ = fieldLabel(form, "contactNameLabel");
    name_ = lineEdit(form, "contactName", kPerson);
    name_->setPlaceholderText(QStringLiteral("Jane Cooper"));
    nameError_ = errorLabel(form, "contactNameError");
    nameBox_ = fieldBox(form, nameLabel_, name_, nameError_);

    emailLabel_ = fieldLabel(form, "contactEmailLabel");
    email_ = lineEdit(form, "contactEmail", glyph::mail);
    email_->setPlaceholderText(QStringLiteral("jane@yourstore.com"));
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    emailError_ = errorLabel(form, "contactEmailError");
    emailBox_ = fieldBox(form, emailLabel_, email_, emailError_);

    // A fixed holder for the phone field. buildPhoneField() replaces the field inside it, so the
    // grid keeps the same box and needs no new placement.
    phoneBox_ = new QWidget(form);
    auto* phoneColumn = new QVBoxLayout(phoneBox_);
    phoneColumn->setContentsMargins(0, 0, 0, 0);

    typeLabel_ = fieldLabel(form, "contactStoreTypeLabel");
    storeType_ = new QComboBox(form);
    storeType_->setObjectName(QStringLiteral("contactStoreType"));
    storeType_->setProperty("contactRole", QStringLiteral("field"));
    storeType_->setMinimumHeight(42);
    typeBox_ = fieldBox(form, typeLabel_, storeType_, nullptr);

    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(16);
    grid_->setVerticalSpacing(14);
    column->addLayout(grid_);
    // Needs all four boxes to exist. It lays them out for the initial column setting, and
    // resizeEvent() corrects that once the real width is known.
    placeFields();

    subjectLabel_ = fieldLabel(form, "contactSubjectLabel");
    subject_ = lineEdit(form, "contactSubject", kHelp);
    column->addWidget(fieldBox(form, subjectLabel_, subject_, nullptr));

    messageLabel_ = fieldLabel(form, "contactMessageLabel");
    message_ = new QPlainTextEdit(form);
    message_->setObjectName(QStringLiteral("contactMessage"));
    message_->setProperty("contactRole", QStringLiteral("field"));
    // Tab moves on to the send button instead of being typed into the message.
    message_->setTabChangesFocus(true);
    // Room for four lines plus 24 px for padding and border: with a line spacing of 17 px the box
    // is 4 * 17 + 24 = 92 px high.
    message_->setFixedHeight(4 * message_->fontMetrics().lineSpacing() + 24);
    messageError_ = errorLabel(form, "contactMessageError");
    column->addWidget(fieldBox(form, messageLabel_, message_, messageError_));

    send_ = new QPushButton(form);
    send_->setObjectName(QStringLiteral("contactSend"));
    send_->setFixedHeight(50);
    send_->setCursor(Qt::PointingHandCursor);
    connect(send_, &QPushButton::clicked, this, &InteractiveContactForm::submit);
    column->addWidget(send_);
    stack_->addWidget(form);

    // ---- the confirmation ----
    auto* done = new QWidget(stack_);
    done->setObjectName(QStringLiteral("contactConfirmation"));
    auto* doneColumn = new QVBoxLayout(done);
    doneColumn->setSpacing(14);
    doneColumn->addStretch(1);
    confirmIcon_ = new PlainLabel(done);
    confirmIcon_->setAlignment(Qt::AlignCenter);
    doneColumn->addWidget(confirmIcon_);
    confirmHeading_ = new PlainLabel(done);
    confirmHeading_->setObjectName(QStringLiteral("contactConfirmationHeading"));
    confirmHeading_->setAlignment(Qt::AlignCenter);
    doneColumn->addWidget(confirmHeading_);
    confirmText_ = new PlainLabel(done);
    confirmText_->setObjectName(QStringLiteral("contactConfirmationText"));
    confirmText_->setAlignment(Qt::AlignCenter);
    confirmText_->setWordWrap(true);
    confirmText_->setMaximumWidth(480);
    // The text gets nearly the whole row until it reaches its 480 px limit; beyond that the two
    // equal stretches share the rest and keep it centred.
    auto* confirmRow = new QHBoxLayout;
    confirmRow->addStretch(1);
    confirmRow->addWidget(confirmText_, 100);
    confirmRow->addStretch(1);
    doneColumn->addLayout(confirmRow);
    another_ = new QPushButton(done);
    another_->setObjectName(QStringLiteral("contactSendAnother"));
    another_->setCursor(Qt::PointingHandCursor);
    // Only the page changes here: send() already emptied the fields and removed the messages when
    // the inquiry was accepted.
    connect(another_, &QPushButton::clicked, this, [this] { showSubmitted(false); });
    doneColumn->addWidget(another_, 0, Qt::AlignHCenter);
    doneColumn->addStretch(1);
    stack_->addWidget(done);

    // A light look until setColours() is called. QColor made from a plain RGB number ignores the
    // alpha part, so these colours are opaque.
    colours_ = {false, QColor(0xFFFFFF), QColor(0xE2E8F0), QColor(0x0F172A), QColor(0x64748B), QColor(0x10B981)};
    // The look comes first because restyle() creates the phone field, whose label retranslate()
    // then sets with the others.
    restyle();
    retranslate();
}

InteractiveContactForm::~InteractiveContactForm() = default;

// The English names are the values that get submitted; the box shows their translations.
// retranslate() restores a choice by its position, so the order must stay the same while the
// program runs.
const QStringList& InteractiveContactForm::storeTypes()
{
    static const QStringList types{QStringLiteral("Retail & Supermarket"), QStringLiteral("Restaurant / Cafe / QSR"),
                                   QStringLiteral("Salon & Spa"),          QStringLiteral("Pharmacy"),
                                   QStringLiteral("Service Business"),     QStringLiteral("Other")};
    return types;
}

// Like the other two validators, returns nothing for valid input and otherwise the English
// message, which is translated when shown. Blanks alone count as empty.
std::optional<QString> InteractiveContactForm::validateName(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Please enter your name");
    return std::nullopt;
}

std::optional<QString> InteractiveContactForm::validateEmail(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Please enter your email");
    static const QRegularExpression shape(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
    if (!shape.match(trimmed).hasMatch())
        return QStringLiteral("Please enter a valid email address");
    return std::nullopt;
}

std::optional<QString> InteractiveContactForm::validateMessage(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Please enter your message");
    // Counted without the surrounding blanks: "  ok!  " has three characters and is refused, while
    // "hello" has exactly five and passes.
    if (trimmed.size() < 5)
        return QStringLiteral("Message must be at least 5 characters long");
    return std::nullopt;
}

QString InteractiveContactForm::t(const QString& text) const { return LandingTranslations::tr(text, language_); }

// An unchanged language returns early, so callers may pass the current one on each rebuild without
// the store types being filled again.
void InteractiveContactForm::setLanguage(const QString& language)
{
    if (language == language_)
        return;
    language_ = language;
    retranslate();
}

void InteractiveContactForm::setColours(const Colours& colours)
{
    // Compared field by field, because a restyle is not cheap: it replaces the phone field, in
    // which the user may be typing. A new member of Colours must be added to this comparison, or a
    // change in it alone would be ignored.
    const Colours& c = colours_;
    if (c.isDark == colours.isDark && c.surface == colours.surface && c.border == colours.border &&
        c.textPrimary == colours.textPrimary && c.textMuted == colours.textMuted && c.primary == colours.primary)
        return;
    colours_ = colours;
    restyle();
}

// Sets each text again in the current language without touching what the user entered. It runs at
// the end of the constructor and after a language change.
void InteractiveContactForm::retranslate()
{
    heading_->setText(t(QStringLiteral("Get in Touch with Our Team")));
    intro_->setText(t(QStringLiteral(
        "Have questions about onboarding, hardware compatibility, or pricing? Fill out the form below.")));
    nameLabel_->setText(t(QStringLiteral("Full Name *")));
    emailLabel_->setText(t(QStringLiteral("Business Email *")));
    // The phone field brings its own label, which may be absent.
    if (phone_ && phone_->label())
        phone_->label()->setText(t(QStringLiteral("Phone Number")));
    typeLabel_->setText(t(QStringLiteral("Store / Business Type")));
    subjectLabel_->setText(t(QStringLiteral("Subject")));
    subject_->setPlaceholderText(t(QStringLiteral("Questions before signing up")));
    messageLabel_->setText(t(QStringLiteral("Message *")));
    message_->setPlaceholderText(t(QStringLiteral("Tell us a bit about your business requirements…")));

    // The index is remembered because clearing the box loses it. The list has the same order in
    // each language, so index 3 is still "Pharmacy" afterwards, and -1 keeps the box on its
    // placeholder.
    const int chosen = storeType_->currentIndex();
    // Emptying and refilling would otherwise announce changes of the selection that the user never
    // made.
    const QSignalBlocker blocker(storeType_);
    storeType_->clear();
    // The translation is the visible text and the English name is the item's data, which send()
    // reads.
    for (const QString& type : storeTypes())
        storeType_->addItem(t(type), type);
    storeType_->setPlaceholderText(t(QStringLiteral("Select business type…")));
    storeType_->setCurrentIndex(chosen);

    // During a send the button shows just its icon, so a language change must not bring the text
    // back early.
    send_->setText(submitting_ ? QString() : t(QStringLiteral("Send Inquiry")));
    confirmHeading_->setText(t(QStringLiteral("Inquiry Received!")));
    confirmText_->setText(t(QStringLiteral("Thank you for reaching out. Our business solutions team has received your "
                                           "message and will contact you via email or phone shortly.")));
    another_->setText(t(QStringLiteral("Send Another Message")));

    // A shown message follows the language too.
    auto again = [this](QLabel* label, const std::optional<QString>& english) {
        // Asks whether the label is shown within the form, which also works while the form itself
        // is not on screen. The message is worked out from the present text: if "Please enter your
        // email" was shown and "jane" has been typed since, the new text is the one for an invalid
        // address.
        if (label->isVisibleTo(this) && english)
            label->setText(t(*english));
    };
    again(nameError_, validateName(name_->text()));
    again(emailError_, validateEmail(email_->text()));
    again(messageError_, validateMessage(message_->toPlainText()));
}

// Applies the colours to the style sheet, the icons and the phone field. The fonts and icons are
// set separately because the sheet does not cover them. It needs the widgets of both pages to
// exist.
void InteractiveContactForm::restyle()
{
    const Colours& c = colours_;
    const QString fill = c.isDark ? QStringLiteral("#0F172A") : QStringLiteral("#F1F5F9");
    // The six arguments fill the markers by position: %1 surface, %2 border, %3 text, %4 muted
    // text, %5 field fill and %6 primary. Several are used more than once, so a colour added in
    // the middle shifts the numbers after it.
    setStyleSheet(QStringLiteral(
        "#contactForm { background: %1; border: 1px solid %2; border-radius: 20px; }"
        "#contactForm QLabel { color: %3; background: transparent; }"
        "#contactForm QLabel[contactRole=\"label\"] { color: %4; font-size: 13px; font-weight: 600; }"
        "#contactForm *[contactRole=\"field\"] {"
        "  background: %5; color: %3; border: 1px solid %2; border-radius: 12px; padding: 6px 10px; font-size: 14px; }"
        "#contactForm QComboBox::drop-down { border: none; width: 28px; }"
        "#contactForm *[contactRole=\"field\"]:focus {"
        "  border: 1.5px solid %6; }"
        "#contactForm *[invalid=\"true\"] { border: 1.5px solid #EF4444; }"
        // An explicit centre keeps the icon and its label together on a right-to-left page too, where the
        // style's default placement puts the label at the far end of the button.
        "#contactSend { background: %6; color: white; border: none; border-radius: 12px; font-size: 15px;"
        "  font-weight: 700; text-align: center; }"
        "#contactSend:disabled { background: %6; color: white; }"
        "#contactSendAnother { background: transparent; color: %6; border: 1.5px solid %6; border-radius: 12px;"
        "  padding: 10px 18px; font-weight: 600; }")
                      .arg(c.surface.name(), c.border.name(), c.textPrimary.name(), c.textMuted.name(), fill,
                           c.primary.name()));
    QFont headingFont = heading_->font();
    headingFont.setPixelSize(20);
    headingFont.setBold(true);
    heading_->setFont(headingFont);
    confirmHeading_->setFont(headingFont);
    // A sheet on the label itself takes precedence over the form's general label colour, which
    // would otherwise win here.
    intro_->setStyleSheet(QStringLiteral("color: %1;").arg(c.textMuted.name()));
    confirmText_->setStyleSheet(QStringLiteral("color: %1;").arg(c.textMuted.name()));
    send_->setIcon(MaterialIcon::icon(kSend, Qt::white, 18));
    another_->setIcon(MaterialIcon::icon(kRefresh, c.primary, 18));
    confirmIcon_->setPixmap(MaterialIcon::pixmap(glyph::checkCircle, c.primary, 64));
    buildPhoneField();
}

// Makes the phone field and puts it into its holder: the first time as a new entry, later in place
// of the old one.
void InteractiveContactForm::buildPhoneField()
{
    // The field takes its colours when it is made: a new look makes it anew with what was typed.
    PhoneNumberField::Options options;
    // Read from the old field before it is deleted below, so the chosen dial code and the typed
    // number survive a change of look. The first field starts with the default code from the
    // bootstrap data and no number.
    options.defaultDialCode = phone_ ? phone_->dialCode() : BootstrapCache::instance().defaultDialCode();
    options.initialValue = phone_ ? phone_->lineEdit()->text() : QString();
    options.label = t(QStringLiteral("Phone Number"));
    options.fillColor = colours_.isDark ? QColor(0x0F172A) : QColor(0xF1F5F9);
    options.borderColor = colours_.border;
    options.focusColor = colours_.primary;
    options.textColor = colours_.textPrimary;
    auto* field = new PhoneNumberField(options, phoneBox_);
    field->setObjectName(QStringLiteral("contactPhone"));
    if (field->label())
        field->label()->setProperty("contactRole", QStringLiteral("label"));
    if (phone_) {
        // replaceWidget() takes the old field out of the layout but does not destroy it, so it is
        // deleted here, and phone_ is pointed at the new one right after.
        phoneBox_->layout()->replaceWidget(phone_, field);
        delete phone_.data();
    } else {
        phoneBox_->layout()->addWidget(field);
    }
    phone_ = field;
}

// Places the four boxes for the current twoColumns_ value, in reading order: name, email, phone,
// store type. It can be called repeatedly, as the boxes are taken out of the grid first.
void InteractiveContactForm::placeFields()
{
    for (QWidget* box : {nameBox_, emailBox_, phoneBox_, typeBox_})
        grid_->removeWidget(box);
    if (twoColumns_) {
        grid_->addWidget(nameBox_, 0, 0);
        grid_->addWidget(emailBox_, 0, 1);
        grid_->addWidget(phoneBox_, 1, 0);
        grid_->addWidget(typeBox_, 1, 1);
        grid_->setColumnStretch(0, 1);
        grid_->setColumnStretch(1, 1);
    } else {
        grid_->addWidget(nameBox_, 0, 0);
        grid_->addWidget(emailBox_, 1, 0);
        grid_->addWidget(phoneBox_, 2, 0);
        grid_->addWidget(typeBox_, 3, 0);
        // Takes back the stretch of the two-column layout; otherwise the empty second column would
        // go on claiming half of the width.
        grid_->setColumnStretch(1, 0);
    }
}

void InteractiveContactForm::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Measured inside the form's margins of 28 px on each side: a form 700 px wide leaves about
    // 644 px to compare with the limit.
    const int available = stack_->width();
    const bool two = available >= twoColumnWidth;
    // The grid is rearranged only when the limit is crossed, not on each step of a resize.
    if (two != twoColumns_) {
        twoColumns_ = two;
        placeFields();
    }
}

// Shows the message under the field and marks the field invalid, or clears both when there is no
// message. The message is expected in English and is translated here.
void InteractiveContactForm::showError(QLabel* label, QWidget* field, const std::optional<QString>& message)
{
    label->setVisible(message.has_value());
    label->setText(message ? t(*message) : QString());
    field->setProperty("invalid", message.has_value());
    // A style sheet does not notice a changed property by itself; unpolishing and polishing makes
    // it evaluate the invalid selector again, so the red border appears or goes.
    field->style()->unpolish(field);
    field->style()->polish(field);
}

// Index 0 is the form and 1 the confirmation, as added in the constructor.
void InteractiveContactForm::showSubmitted(bool submitted)
{
    submitted_ = submitted;
    stack_->setCurrentIndex(submitted ? 1 : 0);
}

// Does nothing while an inquiry is on its way. A refused input stops here without submitSettled(),
// as nothing was sent.
void InteractiveContactForm::submit()
{
    if (submitting_)
        return;
    // All three fields are checked before anything is decided, so the user sees every problem at
    // once, and messages from an earlier try disappear where the input is now valid.
    const auto nameProblem = validateName(name_->text());
    const auto emailProblem = validateEmail(email_->text());
    const auto messageProblem = validateMessage(message_->toPlainText());
    showError(nameError_, name_, nameProblem);
    showError(emailError_, email_, emailProblem);
    showError(messageError_, message_, messageProblem);
    if (nameProblem || emailProblem || messageProblem)
        return;
    startDetached(send(), "InteractiveContactForm.submit");
}

// Reads the fields before waiting, so the inquiry holds what was in them at the moment of sending.
// After the wait it unlocks the button and reports the result; a form closed in the meantime gets
// neither a message nor a signal.
QCoro::Task<void> InteractiveContactForm::send()
{
    QPointer<InteractiveContactForm> self(this);
    // Set before the first wait. A QCoro task runs at once up to that point, so a second submit()
    // already finds the flag set.
    submitting_ = true;
    send_->setText(QString());
    send_->setIcon(MaterialIcon::icon(kRefresh, Qt::white, 18));
    send_->setEnabled(false);

    const QString raw = phone_->lineEdit()->text();
    QString phone = normalizePhoneNumber(raw, phone_->dialCode());
    // The phone number is not validated. If normalising yields nothing, the text is sent as typed,
    // so it is not lost.
    if (phone.isEmpty())
        phone = raw;
    ContactSubmission submission;
    submission.name = name_->text();
    submission.email = email_->text();
    submission.phone = phone;
    // With nothing chosen the index is -1 and the store type keeps its default. Otherwise the
    // English name from the item's data is sent, whatever language the box shows.
    if (storeType_->currentIndex() >= 0)
        submission.storeType = storeType_->currentData().toString();
    submission.subject = subject_->text();
    submission.message = message_->toPlainText();

    ContactFormResult result;
    const AppProviders* providers = AppProviders::current();
    if (ApiClient* api = providers ? providers->api() : nullptr) {
        // The service is a local of the coroutine, so it stays alive in its frame until the reply
        // has come.
        ContactFormService service(*api);
        result = co_await service.submitInquiry(submission);
    } else {
        // A missing client gives an ordinary failed result, so the button is unlocked and the
        // message shown in the same way as after a failed request.
        result = {false, QStringLiteral("Unable to send your inquiry at this moment. Please try again.")};
    }
    // The form may have been closed during the wait; from here on its members are used.
    if (!self)
        co_return;
    submitting_ = false;
    send_->setEnabled(true);
    send_->setText(t(QStringLiteral("Send Inquiry")));
    send_->setIcon(MaterialIcon::icon(kSend, Qt::white, 18));
    // The fields are emptied only after success; after a failure the input stays for another try.
    if (result.success) {
        name_->clear();
        email_->clear();
        phone_->lineEdit()->clear();
        subject_->clear();
        message_->clear();
        // Back to no choice, which shows the placeholder again.
        storeType_->setCurrentIndex(-1);
        showError(nameError_, name_, std::nullopt);
        showError(emailError_, email_, std::nullopt);
        showError(messageError_, message_, std::nullopt);
        showSubmitted(true);
    }
    showSnackBar(this, result.message, result.success ? kSuccess : kFailure, 4000);
    // Comes last, when the button, the fields and the visible page already show the outcome, so a
    // listener finds the form in its final state.
    Q_EMIT submitSettled(result.success);
}
