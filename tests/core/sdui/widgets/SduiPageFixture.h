#pragma once
// Server pages in a window of their own, against the demo tenant of a fresh test server: the provider layer
// with the theme (registered as the current one) and its schema cache, a sync engine on a fresh offline
// store that believes it is offline (so queued changes stay in the outbox), and a double for the share sheet.

#include "support/NavigatorWindowFixture.h"
#include "support/SyncEngineFixture.h"

#include "core/config/ThemeProvider.h"
#include "core/providers/AppProviders.h"
#include "core/sdui/widgets/DynamicSchemaPage.h"
#include "core/services/ShareSheet.h"
#include "core/widgets/SnackBar.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include <memory>

class RecordingShareSheet : public ShareSheet {
public:
    RecordingShareSheet() { ShareSheet::setCurrent(this); }
    ~RecordingShareSheet() override { ShareSheet::setCurrent(nullptr); }
    bool shareText(const QString& text) override
    {
        shared.append(text);
        return true;
    }
    QStringList shared;
};

class SduiPageFixture : public NavigatorWindowFixture<SyncEngineFixture> {
protected:
    // The demo server's sample page.
    static inline const QString kSample = QStringLiteral("/api/tenant/views/sample");

    void SetUp() override
    {
        NavigatorWindowFixture::SetUp();
        // A page under the one being tested, so that the tested page can be closed.
        nav->push(new QWidget);
    }

    void TearDown() override
    {
        NavigatorWindowFixture::TearDown();
        ThemeProvider::setCurrent(nullptr);
        theme.reset();
    }

    void provide(AppProviders::Given& given) override
    {
        theme = std::make_unique<ThemeProvider>(*prefs);
        ThemeProvider::setCurrent(theme.get());
        given.theme = theme.get();
    }

    // Opens a page on `route` and waits until its first load is over.
    DynamicSchemaPage* open(const QString& route, DynamicSchemaPage::Inputs inputs = {})
    {
        inputs.route = route;
        auto* page = show(new DynamicSchemaPage(std::move(inputs)));
        QPointer<DynamicSchemaPage> guard(page);
        EXPECT_TRUE(eventually([&] { return !guard || !guard->isLoading(); })) << "the page did not load";
        return page;
    }

    // A page's body has been built with its first component.
    static bool loaded(const DynamicSchemaPage* page) { return page && page->schema() && !page->isLoading(); }

    QColor snackColour() const
    {
        const auto* bar = window->findChild<SnackBar*>(QStringLiteral("snackBar"));
        return bar ? bar->background() : QColor();
    }
    void clearSnack()
    {
        if (auto* bar = window->findChild<SnackBar*>(QStringLiteral("snackBar")))
            bar->hide();
    }

    template <typename T = QWidget>
    static T* find(const QWidget* root, const QString& name)
    {
        for (T* child : root->findChildren<T*>(name)) {
            if (child->isVisibleTo(root->window()))
                return child;
        }
        return nullptr;
    }

    // The text of every visible label under `root`, in tree order.
    static QStringList texts(const QWidget* root)
    {
        QStringList out;
        for (const QLabel* label : root->findChildren<QLabel*>()) {
            if (label->isVisibleTo(root->window()) && !label->text().isEmpty())
                out << label->text();
        }
        return out;
    }

    // A request's JSON body as compact text.
    static QString bodyText(const testserver::RecordedRequest& request)
    {
        return json::writeString(request.jsonBody());
    }

    RecordingShareSheet shares;
    std::unique_ptr<ThemeProvider> theme;
};
