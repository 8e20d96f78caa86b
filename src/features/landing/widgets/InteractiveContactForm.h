#pragma once
// The landing page's inquiry card: name, business e-mail, an optional phone number, store type and
// subject, and a message. It checks the fields when "Send Inquiry" is pressed, sends one inquiry with the
// phone in international form, reports the outcome in the message bar, and after a success shows a
// confirmation until the visitor asks to send another message. The page keeps one form for its whole life,
// so a change of language or theme keeps what was typed.

#include <QColor>
#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <optional>

class PhoneNumberField;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

class InteractiveContactForm : public QFrame {
    Q_OBJECT
public:
    struct Colours {
        bool isDark = false;
        QColor surface;
        QColor border;
        QColor textPrimary;
        QColor textMuted;
        QColor primary;
    };

    // The form breaks into one column below this width.
    static constexpr int twoColumnWidth = 600;

    explicit InteractiveContactForm(QWidget* parent = nullptr);
    ~InteractiveContactForm() override;

    // The language of the texts ("en", "ar", ...); the options sent stay English.
    void setLanguage(const QString& language);
    void setColours(const Colours& colours);

    // The English store type options, in order.
    static const QStringList& storeTypes();
    // The checks run on "Send Inquiry", in English (callers translate); none when the value passes.
    static std::optional<QString> validateName(const QString& text);
    static std::optional<QString> validateEmail(const QString& text);
    static std::optional<QString> validateMessage(const QString& text);

    bool isSubmitting() const { return submitting_; }
    bool isSubmitted() const { return submitted_; }
    // Presses "Send Inquiry".
    void submit();

Q_SIGNALS:
    // A submission ended (success or failure).
    void submitSettled(bool success);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> send();
    void retranslate();
    void restyle();
    void placeFields();
    void buildPhoneField();
    void showSubmitted(bool submitted);
    void showError(QLabel* label, QWidget* field, const std::optional<QString>& message);
    QString t(const QString& text) const;

    QString language_ = QStringLiteral("en");
    Colours colours_;
    bool submitting_ = false;
    bool submitted_ = false;
    bool twoColumns_ = true;

    QStackedWidget* stack_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* intro_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QWidget* nameBox_ = nullptr;
    QWidget* emailBox_ = nullptr;
    QWidget* phoneBox_ = nullptr;
    QWidget* typeBox_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* emailLabel_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QLabel* subjectLabel_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* email_ = nullptr;
    QPointer<PhoneNumberField> phone_;
    QComboBox* storeType_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QPlainTextEdit* message_ = nullptr;
    QLabel* nameError_ = nullptr;
    QLabel* emailError_ = nullptr;
    QLabel* messageError_ = nullptr;
    QPushButton* send_ = nullptr;
    QLabel* confirmHeading_ = nullptr;
    QLabel* confirmText_ = nullptr;
    QLabel* confirmIcon_ = nullptr;
    QPushButton* another_ = nullptr;
};
