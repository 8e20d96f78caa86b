#pragma once
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ProgressButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class StorefrontProvider;
class StorefrontScreen;

// The signed-in shop customer's account: profile with its edit mode, orders with tracking codes, wishlist
// with a quick add to the cart, saved addresses, the store's returns terms, the password change, and
// sign-out.
class StorefrontAccountSheet : public QWidget {
    Q_OBJECT
public:
    StorefrontAccountSheet(StorefrontScreen* screen, StorefrontProvider* provider, QWidget* parent = nullptr);

    // The gender the profile save sends: the choice made here, else the profile's own value (kept even when
    // this sheet does not know it), else "male".
    QString genderToSend() const;
    static QString statusColour(const QString& status);

private:
    QWidget* buildProfileTab();
    QWidget* buildListTab(QVBoxLayout** list);
    QWidget* buildReturnsTab();
    QWidget* buildSecurityTab();
    void refreshLists();
    void setEditing(bool editing);
    void pickDate();
    QCoro::Task<void> saveProfile();
    QCoro::Task<void> changePassword();
    QCoro::Task<void> signOut();

    QPointer<StorefrontScreen> screen_;
    QPointer<StorefrontProvider> provider_;
    QString storedGender_;
    bool editing_ = false;
    QTabWidget* tabs_ = nullptr;
    QPushButton* editToggle_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* birth_ = nullptr;
    QPushButton* birthPick_ = nullptr;
    QRadioButton* male_ = nullptr;
    QRadioButton* female_ = nullptr;
    QButtonGroup* gender_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QLineEdit* email_ = nullptr;
    ProgressButton* save_ = nullptr;
    QVBoxLayout* orders_ = nullptr;
    QVBoxLayout* wishlist_ = nullptr;
    QVBoxLayout* addresses_ = nullptr;
    QLineEdit* current_ = nullptr;
    QLineEdit* next_ = nullptr;
    QLineEdit* confirm_ = nullptr;
    ProgressButton* updatePassword_ = nullptr;
};
