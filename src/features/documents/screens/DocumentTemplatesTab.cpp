/*
 * Shows one document template at a time, invoice or quotation, in a form and writes it back to the
 * server. The constructor reads the user's rights, builds the kind switch and a stack of four
 * pages, then starts load(). load() fetches the template of kind_, hands it to fill() and lets
 * showState() pick the page; save() goes the other way, from currentTemplate() to a PUT. Both are
 * coroutines that can outlive the widget or a change of kind_, so they copy kind_ before waiting
 * and test a QPointer before touching members again.
 */
#include "features/documents/screens/DocumentTemplatesTab.h"

#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/DesktopContentArea.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "features/auth/AuthProvider.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr char16_t kSaveIcon = 0xe161;
// Pairs of shown label and stored value. The first pair doubles as the fallback, since fill()
// selects index 0 for a placement it does not find here.
const char* const kPlacements[][2] = {{"Left", "left"}, {"Center", "center"}, {"Right", "right"}, {"Hidden", "hidden"}};

// The height is fixed, so longer text scrolls inside the field. With a line spacing of 16 px, four
// lines give 16 * 4 + 40 = 104 px.
QPlainTextEdit* multiLine(const char* name, int lines, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Room for the lines, the document's margins and the field's own padding.
    const int line = edit->fontMetrics().lineSpacing();
    edit->setFixedHeight(line * lines + 40);
    return edit;
}

QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: palette(placeholder-text); font-size: 12px;"));
    return label;
}

// Returns the frame and hands back its layout through content, with the heading already in it. The
// caller adds the frame to a layout of its own and the controls to content.
QFrame* card(const QString& title, QWidget* parent, QVBoxLayout*& content)
{
    auto* frame = new QFrame(parent);
    frame->setProperty("role", QStringLiteral("card"));
    content = new QVBoxLayout(frame);
    content->setContentsMargins(20, 16, 20, 20);
    content->setSpacing(8);
    auto* heading = new PlainLabel(title, frame);
    heading->setProperty("role", QStringLiteral("heading"));
    QFont font = heading->font();
    font.setPixelSize(17);
    font.setBold(true);
    heading->setFont(font);
    content->addWidget(heading);
    return frame;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

} // namespace

DocumentTemplatesTab::DocumentTemplatesTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("documentTemplatesTab"));
    AppProviders* providers = AppProviders::current();
    // api_ stays null without providers; load() and save() turn that into an error message instead
    // of calling it.
    api_ = providers ? providers->api() : nullptr;
    // Without a signed-in user both rights stay false. They are read just once, here, so a later
    // change of user or rights does not reach an existing tab.
    if (AuthProvider* auth = providers ? providers->auth() : nullptr; auth && auth->user()) {
        canEdit_ = auth->user()->can(QStringLiteral("templates.invoices.manage"));
        canView_ = auth->user()->can(QStringLiteral("settings.view"));
    }

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    kinds_ = buildKinds();
    v->addWidget(kinds_);
    stack_ = new QStackedWidget(this);
    v->addWidget(stack_, 1);

    auto* denied = new PlainLabel(QStringLiteral("You do not have permission to view document templates."), this);
    denied->setObjectName(QStringLiteral("templatesPermissionText"));
    denied->setAlignment(Qt::AlignCenter);
    denied->setWordWrap(true);
    denied_ = denied;
    stack_->addWidget(denied_);
    spinner_ = new LoadingIndicator(this);
    stack_->addWidget(spinner_);
    // The callback is the retry: it runs load() again for whatever kind_ is by then.
    errorView_ = new ErrorView(QString(), [this] { startDetached(load(), "DocumentTemplates.load"); }, this);
    errorView_->setObjectName(QStringLiteral("templatesError"));
    stack_->addWidget(errorView_);
    editor_ = buildEditor();
    stack_->addWidget(editor_);

    // A QCoro task runs at once up to its first wait, so load() already calls showState() from
    // here. The kind switch and all four pages must therefore exist before this point.
    if (canEdit_ || canView_)
        startDetached(load(), "DocumentTemplates.load");
    // Picks the permission page when load() was not started; otherwise it repeats the choice
    // load() has made.
    showState();
}

QString DocumentTemplatesTab::templatePath(const QString& kind)
{
    return QStringLiteral("/api/v1/tenant/templates/") + kind;
}

QWidget* DocumentTemplatesTab::buildKinds()
{
    // Above the load states: a template that cannot be loaded (refused, say) must not take away the way
    // to the other one.
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("templateKinds"));
    auto* outer = new QHBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(holder);
    // The same limit and side margins as the editor's column, and the same 1 : 10 : 1 stretches
    // below, keep the switch lined up with the form.
    bar->setMaximumWidth(820);
    auto* kinds = new QHBoxLayout(bar);
    kinds->setContentsMargins(24, 20, 24, 0);
    kinds->setSpacing(0);
    // The group is exclusive, so checking one kind unchecks the other.
    auto* group = new QButtonGroup(bar);
    // Builds one half of the switch. side fills both %1 marks, so "left" yields
    // border-top-left-radius and border-bottom-left-radius and only the outer corners are round.
    auto segment = [&](const char* name, const QString& text, const QString& value, const char* side) {
        auto* button = new QPushButton(text, bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral(
                                  "QPushButton { border: 1px solid #94A3B8; padding: 0px 24px; min-height: 38px; background: transparent; "
                                  "color: palette(window-text); border-top-%1-radius: 18px; "
                                  "border-bottom-%1-radius: 18px; }"
                                  "QPushButton:checked { background: rgba(16, 185, 129, 46); font-weight: 700; }")
                                  .arg(QString::fromLatin1(side)));
        group->addButton(button);
        // clicked comes from the user and not from setChecked(), so setKind() can set the buttons
        // without calling itself again. value is captured by copy because the lambda outlives this
        // call.
        connect(button, &QPushButton::clicked, this, [this, value] { setKind(value); });
        kinds->addWidget(button);
        return button;
    };
    invoiceKind_ = segment("templateKindInvoice", QStringLiteral("Invoice"), QStringLiteral("invoice"), "left");
    quotationKind_ = segment("templateKindQuotation", QStringLiteral("Quotation"), QStringLiteral("quotation"), "right");
    // Matches the initial value of kind_. No load starts here; the constructor does that once the
    // pages are built.
    invoiceKind_->setChecked(true);
    kinds->addStretch(1);
    outer->addStretch(1);
    outer->addWidget(bar, 10);
    outer->addStretch(1);
    return holder;
}

QWidget* DocumentTemplatesTab::buildEditor()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("templatesEditor"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Created without a parent: the holder's layout adopts it further down, and the scroll area
    // then owns the holder.
    auto* column = new QWidget;
    column->setMaximumWidth(820);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(24, 20, 24, 24);
    v->setSpacing(16);


    QVBoxLayout* design = nullptr;
    v->addWidget(card(QStringLiteral("Document design"), column, design));
    design->addWidget(caption(QStringLiteral("Header title"), column));
    headerTitle_ = new QLineEdit(column);
    headerTitle_->setObjectName(QStringLiteral("templateHeaderTitle"));
    design->addWidget(headerTitle_);
    design->addWidget(caption(QStringLiteral("Theme color"), column));
    themeColor_ = new QLineEdit(column);
    themeColor_->setObjectName(QStringLiteral("templateThemeColor"));
    // Only a bound on typing: the sample color has 7 characters, and the real format check happens
    // in save().
    themeColor_->setMaxLength(16);
    design->addWidget(themeColor_);
    design->addWidget(note(QStringLiteral("Hex color, for example #10b981"), column));
    design->addWidget(caption(QStringLiteral("Logo placement"), column));
    logoPlacement_ = new QComboBox(column);
    logoPlacement_->setObjectName(QStringLiteral("templateLogoPlacement"));
    // The stored value travels as item data, which is what fill() searches and currentTemplate()
    // reads, so a label can change without touching saved templates.
    for (const auto& placement : kPlacements)
        logoPlacement_->addItem(QString::fromLatin1(placement[0]), QString::fromLatin1(placement[1]));
    design->addWidget(logoPlacement_);
    showQr_ = new QCheckBox(QStringLiteral("Show verification QR code"), column);
    showQr_->setObjectName(QStringLiteral("templateShowQr"));
    design->addWidget(showQr_);
    showTaxBreakup_ = new QCheckBox(QStringLiteral("Show tax breakdown"), column);
    showTaxBreakup_->setObjectName(QStringLiteral("templateShowTaxBreakup"));
    design->addWidget(showTaxBreakup_);
    design->addWidget(caption(QStringLiteral("Terms and conditions"), column));
    terms_ = multiLine("templateTerms", 4, column);
    design->addWidget(terms_);
    design->addWidget(caption(QStringLiteral("Footer note"), column));
    footer_ = multiLine("templateFooter", 2, column);
    design->addWidget(footer_);

    QVBoxLayout* sending = nullptr;
    v->addWidget(card(QStringLiteral("Sending"), column, sending));
    // Exclusive as well, so fill() has to check only the chosen button and currentTemplate() has
    // to read only attachPdf_.
    auto* radios = new QButtonGroup(column);
    attachPdf_ = new QRadioButton(QStringLiteral("Attach PDF"), column);
    attachPdf_->setObjectName(QStringLiteral("templateAttachPdf"));
    textWithLink_ = new QRadioButton(QStringLiteral("Text with document link"), column);
    textWithLink_->setObjectName(QStringLiteral("templateTextWithLink"));
    radios->addButton(attachPdf_);
    radios->addButton(textWithLink_);
    sending->addWidget(attachPdf_);
    sending->addWidget(note(QStringLiteral("Send the document as a PDF attachment."), column));
    sending->addWidget(textWithLink_);
    sending->addWidget(note(QStringLiteral("Send the message and a link to view the document."), column));
    sending->addWidget(caption(QStringLiteral("Message template"), column));
    message_ = multiLine("templateMessage", 5, column);
    sending->addWidget(message_);
    // Shown as plain text for the user to copy; nothing in this widget replaces these
    // placeholders, and the message is loaded and saved with them as typed.
    sending->addWidget(note(QStringLiteral("{customer_name}  {invoice_number}  {quotation_number}  {amount}  {due_date}  "
                                           "{document_link}"),
                            column));

    save_ = new QPushButton(MaterialIcon::themed(kSaveIcon, ThemeInk::onPrimary, 18), QStringLiteral("Save template"), column);
    save_->setObjectName(QStringLiteral("templateSave"));
    save_->setCursor(Qt::PointingHandCursor);
    // A child of the button but in no layout, so save() has to position it by hand each time it is
    // shown.
    saveSpinner_ = new LoadingIndicator(save_);
    saveSpinner_->setRing(16, 2, currentTheme().colorScheme().onPrimary);
    saveSpinner_->setFixedSize(20, 20);
    saveSpinner_->hide();
    connect(save_, &QPushButton::clicked, this, [this] { startDetached(save(), "DocumentTemplates.save"); });
    // Someone who may only look gets no button, and save() checks canEdit_ again for callers that
    // bypass it.
    save_->setVisible(canEdit_);
    v->addWidget(save_, 0, Qt::AlignLeft);
    v->addStretch(1);

    // Looking is not editing: every control is shown, none can be changed.
    for (QWidget* control : std::initializer_list<QWidget*>{headerTitle_, themeColor_, logoPlacement_, showQr_,
                                                            showTaxBreakup_, terms_, footer_, attachPdf_, textWithLink_,
                                                            message_})
        control->setEnabled(canEdit_);

    // The form as wide as the page allows, up to the column's limit, centred.
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    // Each side takes about a twelfth of the width until the column reaches 820 px; beyond that
    // the surplus is split evenly between the sides.
    h->addStretch(1);
    h->addWidget(column, 10);
    h->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

// Derives the visible page from the rights, loading_ and error_, in that order. Missing rights
// come first because loading_ starts out true and would otherwise leave the spinner up for a user
// whose load never starts. Call it after changing loading_ or error_; nothing else switches the
// page.
void DocumentTemplatesTab::showState()
{
    kinds_->setVisible(canEdit_ || canView_);
    if (!canEdit_ && !canView_)
        stack_->setCurrentWidget(denied_);
    else if (loading_)
        stack_->setCurrentWidget(spinner_);
    else if (!error_.isEmpty())
        stack_->setCurrentWidget(errorView_);
    else
        stack_->setCurrentWidget(editor_);
}

// Overwrites every control, and with it any unsaved edits. The nine fields set here are the same
// nine that currentTemplate() reads, so a new field has to be added to both.
void DocumentTemplatesTab::fill(const DocumentTemplate& t)
{
    headerTitle_->setText(t.headerTitle);
    themeColor_->setText(t.themeColor);
    // findData() gives -1 for a value not in the list. Index 0 is then selected, and a following
    // save sends "left".
    const int placement = logoPlacement_->findData(t.logoPlacement);
    logoPlacement_->setCurrentIndex(placement >= 0 ? placement : 0);
    showQr_->setChecked(t.showQrCode);
    showTaxBreakup_->setChecked(t.showTaxBreakup);
    terms_->setPlainText(t.termsConditions);
    footer_->setPlainText(t.footerNotes);
    (t.sendAsAttachment ? attachPdf_ : textWithLink_)->setChecked(true);
    message_->setPlainText(t.messageBodyTemplate);
}

// Starts from a default DocumentTemplate and does not keep the loaded one, so a field without a
// control would be sent with its default value. Nothing is validated here; save() checks the
// color.
DocumentTemplate DocumentTemplatesTab::currentTemplate() const
{
    DocumentTemplate t;
    t.themeColor = themeColor_->text();
    t.logoPlacement = logoPlacement_->currentData().toString();
    t.headerTitle = headerTitle_->text();
    t.termsConditions = terms_->toPlainText();
    t.footerNotes = footer_->toPlainText();
    t.showQrCode = showQr_->isChecked();
    t.showTaxBreakup = showTaxBreakup_->isChecked();
    t.sendAsAttachment = attachPdf_->isChecked();
    t.messageBodyTemplate = message_->toPlainText();
    return t;
}

// Anything but "quotation" counts as "invoice", so kind_ only ever holds one of these two and is
// fit for templatePath(). Choosing the kind already shown loads it again and replaces the form.
void DocumentTemplatesTab::setKind(const QString& kind)
{
    kind_ = kind == u"quotation" ? QStringLiteral("quotation") : QStringLiteral("invoice");
    invoiceKind_->setChecked(kind_ == u"invoice");
    quotationKind_->setChecked(kind_ == u"quotation");
    startDetached(load(), "DocumentTemplates.load");
}

// Loads the template of the current kind_ and ends on the editor or the error page. Loads can
// overlap: an answer for a kind no longer chosen is dropped, while of two for the same kind the
// last to arrive fills the form.
QCoro::Task<void> DocumentTemplatesTab::load()
{
    QPointer<DocumentTemplatesTab> self(this);
    // Set before the first wait, so the spinner replaces the old form at once and a previous error
    // is gone.
    loading_ = true;
    error_.clear();
    showState();
    // A copy, because setKind() may change kind_ during the request; comparing the two afterwards
    // shows whether the answer is still wanted.
    const QString kind = kind_;
    try {
        if (!api_)
            throw std::runtime_error("no API client");
        const QString path = templatePath(kind);
        const json::Object answer = co_await api_->getAbsolute(path);
        // A missing "template" is read as an empty object and goes through fromJson() like any
        // other; one that is present but not an object, null included, is an error.
        const json::Value* value = answer.if_contains("template");
        if (value && !value->is_object())
            throw std::runtime_error("the template is not an object");
        const json::Object copy = value ? value->get_object() : json::Object{};
        if (!self)
            co_return;
        // An answer for a kind no longer chosen is not shown.
        if (kind != kind_)
            co_return;
        fill(DocumentTemplate::fromJson(copy));
        // Reached only by an answer for the current kind. A dropped one leaves loading_ alone,
        // because it belongs to the newer load that is still running.
        loading_ = false;
    } catch (const std::exception& e) {
        // A late failure is dropped like a late answer: the error of an invoice request must not
        // cover a quotation form.
        if (!self || kind != kind_)
            co_return;
        loading_ = false;
        error_ = errorText(e, QStringLiteral("Could not load the template."));
    }
    // error_ is empty after a success, which also wipes an older message from the hidden error
    // page.
    errorView_->setMessage(error_);
    showState();
    // Emitted after a failure too; loadError() tells the two apart. A dropped answer emits
    // nothing.
    Q_EMIT loaded();
}

// Sends the form as it stood at the click. Success and failure both end in a snack bar, a usable
// button and saved(); the form itself is not reloaded or changed.
QCoro::Task<void> DocumentTemplatesTab::save()
{
    QPointer<DocumentTemplatesTab> self(this);
    // One save at a time, whatever the kind: a call made while another is pending does nothing and
    // emits no signal.
    if (saving_ || !canEdit_)
        co_return;
    const DocumentTemplate form = currentTemplate();
    // Checked before saving_ and the button change, so this early return has nothing to undo.
    if (!DocumentTemplate::isValidThemeColor(form.themeColor)) {
        showSnackBar(this, QStringLiteral("Enter a six digit hex color, such as #10b981."));
        co_return;
    }
    saving_ = true;
    save_->setEnabled(false);
    // The icon gives way to the spinner, centred by height: a 40 px button and the 20 px spinner
    // put it at y = 10.
    save_->setIcon(QIcon());
    saveSpinner_->move(12, (save_->height() - saveSpinner_->height()) / 2);
    saveSpinner_->show();
    // Kept so that both the path and the message name the template that was sent, even if the user
    // switches kind meanwhile.
    const QString kind = kind_;
    try {
        if (!api_)
            throw std::runtime_error("no API client");
        const QString path = templatePath(kind);
        json::Value body = form.toJson();
        co_await api_->putAbsolute(path, std::move(body));
        if (self)
            showSnackBar(self, (kind == u"quotation" ? QStringLiteral("Quotation") : QStringLiteral("Invoice")) +
                                   QStringLiteral(" template saved."));
    } catch (const std::exception& e) {
        if (self)
            showSnackBar(self, errorText(e, QStringLiteral("Could not save the template.")));
    }
    // The request may finish after the tab is destroyed; every line below touches members.
    if (!self)
        co_return;
    // Runs after success and failure alike. Without it a failed save would leave the button
    // disabled and block the next attempt.
    saving_ = false;
    saveSpinner_->hide();
    save_->setIcon(MaterialIcon::themed(kSaveIcon, ThemeInk::onPrimary, 18));
    save_->setEnabled(true);
    Q_EMIT saved();
}
