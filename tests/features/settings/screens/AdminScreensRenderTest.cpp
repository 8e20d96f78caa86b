/*
 * Opens administration pages, sheets and dialogs by name and checks that their layout holds at two
 * window sizes. The test parameter selects what open builds; open waits for loaded content where
 * there is any and returns the widget to inspect. For each theme, render clears away what the
 * previous round left, opens the widget once, then resizes the window and collects layout faults
 * at each size. Two parameterised tests share this path: one checks the light theme, the other
 * also covers dark and saves pictures.
 */
#include "support/AdminScreenFixture.h"
#include "support/LayoutFaults.h"

#include "core/utils/Detached.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/devices/screens/DevicesScreen.h"
#include "features/settings/screens/ChangePasswordScreen.h"
#include "features/settings/screens/ServerSettingsScreen.h"
#include "features/settings/screens/StoreDomainScreen.h"
#include "features/staff/StaffRepository.h"
#include "features/staff/screens/InviteUserSheet.h"
#include "features/staff/screens/PermissionsScreen.h"
#include "features/staff/screens/StaffScreen.h"
#include "features/stores/screens/StoreEditorDialog.h"
#include "features/stores/screens/StoreManagementScreen.h"
#include "features/stores/screens/StoreSwitcherSheet.h"

#include <QScrollArea>
#include <QToolButton>

#include <vector>

namespace {

// One administration page or sheet against the demo tenant, at the two window sizes the client supports:
// nothing overlaps or sticks out. The pictures (both themes) are rendered only when asked for.
class AdminScreensRenderTest : public AdminScreenFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Opens the page (or sheet) and gives the widget to check once it has its content.
    QWidget* open(const QString& name)
    {
        // Stays null for names that are not full pages, which sends control on to the sheets and
        // dialogs further down.
        QWidget* page = nullptr;
        // The default suits a page that loads nothing, such as the password form; the loading
        // pages replace it.
        std::function<bool()> ready = [] { return true; };
        if (name == u"staff") {
            auto* staff = new StaffScreen;
            ready = [staff] { return !staff->isLoading(); };
            page = staff;
        } else if (name == u"grid") {
            auto* grid = new PermissionsScreen(std::make_shared<StaffRepository>(*api), QStringLiteral("3"));
            ready = [grid] { return !grid->isLoading(); };
            page = grid;
        } else if (name == u"stores") {
            page = new StoreManagementScreen;
            // Not loading is too weak a sign here, because it also holds before a load has begun.
            // Requiring a store in the list makes sure the page has rows to lay out.
            ready = [this] { return !stores().isLoading() && !stores().stores().empty(); };
        } else if (name == u"devices") {
            auto* devices = new DevicesScreen;
            ready = [devices] { return !devices->isLoading(); };
            page = devices;
        } else if (name == u"server") {
            auto* server = new ServerSettingsScreen(*prefs);
            ready = [server] { return !server->isLoading(); };
            page = server;
        } else if (name == u"domain") {
            auto* domain = new StoreDomainScreen;
            ready = [domain] { return !domain->isLoading(); };
            page = domain;
        } else if (name == u"password") {
            page = new ChangePasswordScreen;
        }
        if (page) {
            nav->push(page);
            EXPECT_TRUE(eventually(ready));
            // Opens the sales module where the page has such a button, so its expanded rows are
            // part of the check. Pages without the button pass through unchanged.
            if (auto* sales = page->findChild<QToolButton*>(QStringLiteral("moduleExpand_sales")))
                sales->click();
            return page;
        }

        // Sheets and dialogs over the staff and store pages.
        if (name == u"invite") {
            auto repository = std::make_shared<StaffRepository>(*api);
            const StaffRoles roles = run(repository->fetchUsers()).roles;
            // Captures by copy: the shared pointer keeps the repository alive for as long as the
            // builder or the sheet holds it, beyond the return of open.
            AdaptiveSheetBuilder builder = [repository, roles](QWidget* frame) {
                return new InviteUserSheet(repository, roles, frame);
            };
            sheet_ = openAdaptiveSheet(window.get(), builder);
            return openSheet<InviteUserSheet>();
        }
        if (name == u"switcher") {
            // The window is passed as an argument instead of being captured. A coroutine keeps its
            // parameters in its own frame, while captures live in the lambda object, which is gone
            // once this statement ends. The coroutine is not awaited, so the sheet is found by
            // polling.
            startDetached([](QWidget* context) -> QCoro::Task<void> { co_await StoreSwitcherSheet::show(context); }(window.get()),
                          "render switcher");
            EXPECT_TRUE(eventually([this] { return openSheet<StoreSwitcherSheet>() && !stores().isLoading() && !stores().stores().empty(); }));
            return openSheet<StoreSwitcherSheet>();
        }
        if (name == u"editor") {
            // The editor is given the last store, so the list must be loaded and not empty before
            // back() is called.
            run(stores().load());
            auto* editor = new StoreEditorDialog(stores(), stores().stores().back(), window.get());
            // render closes leftover windows between themes; with this attribute closing also
            // deletes the editor instead of leaving it to its parent window.
            editor->setAttribute(Qt::WA_DeleteOnClose);
            // open() returns at once, whereas exec() would block the test in its own event loop.
            editor->open();
            return editor;
        }
        // An unknown name ends here, and the assertion in render reports it.
        return nullptr;
    }

    // Opens the page in each of `themes` (dark when true) at both sizes and checks its layout; saves pictures
    // when `pictures`.
    void render(const std::vector<bool>& themes, bool pictures);

    // Holds the invite sheet's host after open returns, since the sheet is measured later. Opening
    // another one replaces it.
    std::unique_ptr<AdaptiveSheetHost> sheet_;
};

void AdminScreensRenderTest::render(const std::vector<bool>& themes, bool pictures)
{
    signInAsOwner();
    // An empty base page, so the stack can be popped back to depth 1 between themes.
    show(new QWidget);
    const QString name = QString::fromLatin1(GetParam());
    const QStringList floating{QStringLiteral("staffScreen"), QStringLiteral("permissionsScreen")};
    for (const bool dark : themes) {
        applyTheme(dark);
        // The page is discarded and built again after the theme is applied, so it is never one
        // made under the earlier theme.
        while (nav->depth() > 1)
            nav->pop();
        // Popping pages does not reach dialogs and sheets that are windows of their own, so these
        // are closed separately. The list is a copy, which allows closing during the loop.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window.get() && top->isVisible())
                top->close();
        QWidget* shown = open(name);
        ASSERT_NE(shown, nullptr);
        for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
            window->resize(size);
            // Lets the event loop run so that the resize and the layouts it triggers are processed
            // before measuring.
            QTest::qWait(30);
            // Gives names such as "staff-1280x800-light", used for the picture and as the trace
            // that identifies a failing size.
            const QString file = QStringLiteral("%1-%2x%3-%4")
                                     .arg(name)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            SCOPED_TRACE(file.toStdString());
            if (pictures) {
                shoot(file, shown->window());
                // The whole of a scrolling page, below the fold too.
                if (auto* scroll = shown->findChild<QScrollArea*>(); scroll && scroll->isVisible() && scroll->widget())
                    screenshots::save(scroll->widget(), file + QStringLiteral("-content"));
            }
            const QStringList faults = layoutFaults(shown, floating);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
        }
    }
}

TEST_P(AdminScreensRenderTest, FitsAtBothSizes)
{
    render({false}, false);
}

TEST_P(AdminScreensRenderTest, Screenshots)
{
    MERKA_SCREENSHOTS_ONLY();
    render({false, true}, true);
}

// Each value must match a branch in open. The generator uses it as the test name as well, so it
// has to be unique and free of characters GoogleTest rejects, such as blanks and hyphens.
INSTANTIATE_TEST_SUITE_P(Pages, AdminScreensRenderTest,
                         ::testing::Values("staff", "grid", "invite", "stores", "switcher", "editor", "devices",
                                           "server", "password", "domain"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
