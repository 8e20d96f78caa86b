#pragma once
// The phone input of the client: a dial-code drop-down beside the local digits, in one rounded box. It
// recognises a dial code typed or pasted with "+", drops trunk zeros, and reports the full number (dial
// code and digits, no blank) with every change. The dial code and the digits always run left to right,
// also inside a right-to-left form.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

class PhoneNumberField : public QWidget {
    Q_OBJECT
public:
    // fullNumber, localDigits, dialCode
    using ChangedCallback = std::function<void(const QString&, const QString&, const QString&)>;

    struct Options {
        // A text holder owned by the caller; it is placed in the field while the field lives and handed
        // back (unparented) when the field goes. Without one the field makes and owns its own.
        QLineEdit* controller = nullptr;
        // A stored number to start from; read once, when the field is built.
        QString initialValue;
        // The dial code to start with when the stored number carries none; blank means the tenant's.
        QString defaultDialCode;
        ChangedCallback onChanged;
        QString label;
        // Placeholder; without one it is a sample number for the dial code.
        std::optional<QString> hintText;
        bool enabled = true;
        std::optional<QFont> textFont;
        std::optional<QColor> textColor;
        std::optional<QColor> fillColor;
        std::optional<QColor> borderColor;
        std::optional<QColor> focusColor;
        qreal borderRadius = 12;
    };

    explicit PhoneNumberField(QWidget* parent = nullptr);
    explicit PhoneNumberField(Options options, QWidget* parent = nullptr);
    ~PhoneNumberField() override;

    QString dialCode() const { return dialCode_; }
    // The digits of the input.
    QString localDigits() const;
    // The dial code followed by the local digits, or the empty text when there are none.
    QString fullNumber() const;

    QLineEdit* lineEdit() const { return input_; }
    QComboBox* dialCodeBox() const { return dialBox_; }
    QLabel* label() const { return label_; }

    // The drop-down's text for a dial code: "+91 (IN)".
    static QString dialCodeLabel(const QString& dialCode);
    // The placeholder shown without a hint of the caller's.
    static QString sampleHint(const QString& dialCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onTextChanged();
    void onDialCodeChosen(int index);
    void setDialCode(const QString& dialCode);
    void rebuildDialCodes();
    void report();
    void applyStyle();
    void paintBox();

    Options options_;
    QString dialCode_;
    QLabel* label_ = nullptr;
    QWidget* box_ = nullptr;
    QComboBox* dialBox_ = nullptr;
    QPointer<QLineEdit> input_;
    bool ownsInput_ = true;
    bool styling_ = false;
};
