#include "app/FeatureScreenRegistrations.h"
#include "core/widgets/DesktopInputRules.h"
#include "features/inventory/InventoryRepository.h"
#include "support/ChildProcess.h"
#include "support/LabelFormatGuard.h"

#include <QApplication>
#include <QStandardPaths>
#include <chrono>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    // Keep every test's settings and files away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("MerkaPosTests"));
    QApplication::setApplicationName(QStringLiteral("merka-pos-tests"));
    // Screens under test take Enter, the wheel and the back keys as they do in the client.
    DesktopInputRules::install();
    // The same screens, sheets and components as the client's start-up hands to the core.
    FeatureScreenRegistrations::install();
    InventoryRepository::setDefaultCatalogLimitForTesting(std::chrono::seconds(60));
    // A part of a test that runs in a process of its own (see ChildProcess).
    if (const std::optional<int> status = ChildProcess::runIfChild(QCoreApplication::arguments()))
        return *status;
    LabelFormatGuard labelFormats;
    app.installEventFilter(&labelFormats);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
