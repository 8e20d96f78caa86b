#pragma once
#include "support/AuthScreenFixture.h"
#include "support/RecordingDocumentPrinter.h"

#include "core/widgets/SnackBar.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>

// A window signed in as the demo owner of a fresh test server: the root navigator shows one plain page
// (`home`), from which sheets and pages open. Addresses and print jobs are recorded instead of reaching the
// system.
class SignedInScreenFixture : public AuthScreenFixture {
protected:
    void SetUp() override
    {
        AuthScreenFixture::SetUp();
        beforeSignIn();
        ASSERT_TRUE(run(auth->login(QString(), demo->ownerLogin(), demo->ownerPassword())));
        home = new QWidget;
        home->setObjectName(QStringLiteral("homePage"));
        show(home);
        server.clearRequests();
    }

    // A chance to change the demo tenant (the owner's role and permissions) before the sign-in.
    virtual void beforeSignIn() {}

    static QColor anySnackColour()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const auto* bar = top->findChild<SnackBar*>(QStringLiteral("snackBar"), Qt::FindDirectChildrenOnly);
            if (bar && !bar->text().isEmpty()) {
                const QString sheet = bar->styleSheet();
                const qsizetype at = sheet.indexOf(u'#', sheet.indexOf(QStringLiteral("background")));
                return QColor(sheet.mid(at, 7));
            }
        }
        return {};
    }

    template <typename T>
    static T* visibleChild(const QString& name)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (auto* found = top->findChild<T*>(name); found && found->isVisible())
                return found;
        }
        return nullptr;
    }

    template <typename T>
    static T* waitForChild(const QString& name)
    {
        T* found = nullptr;
        eventually([&] { return (found = visibleChild<T>(name)) != nullptr; });
        return found;
    }

    RecordingDocumentPrinter printer;
    QWidget* home = nullptr;
};
