#pragma once
// Server-described components on a page of their own under a DynamicSchemaContext whose API client is
// signed in to the demo tenant of a fresh test server: what they send is in the server's request log, what
// they tell the user is in the window's snack bar, and the file dialog and camera answer as scripted.

#include "SduiPageFixture.h"
#include "support/ScriptedDevices.h"

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiColumnLayout.h"
#include "core/sdui/widgets/SduiDevices.h"

class SduiLiveComponentFixture : public SduiPageFixture {
protected:
    void SetUp() override
    {
        SduiPageFixture::SetUp();
        SduiDevices::setOpenFileDialog(&files);
        SduiDevices::setCamera(&camera);
        host = new QWidget;
        host->setObjectName(QStringLiteral("componentHost"));
        auto* column = new SduiColumnLayout(host);
        column->setCrossAxis(SduiCrossAxis::stretch);
        column->setContentsMargins(16, 16, 16, 16);
        column->setGap(8);
        layout = column;
        scope = new DynamicSchemaContext(host, formValues, nullptr,
                                         [this](json::Object action) -> QCoro::Task<void> {
                                             dispatched.push_back(action);
                                             co_return;
                                         },
                                         api.get());
        nav->push(host);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }

    void TearDown() override
    {
        SduiDevices::setOpenFileDialog(nullptr);
        SduiDevices::setCamera(nullptr);
        SduiPageFixture::TearDown();
    }

    template <typename T = QWidget>
    T* build(const char* description)
    {
        QWidget* element = DynamicSchemaParser::buildComponent(host, json::parse(std::string_view(description)));
        layout->addWidget(element);
        QCoreApplication::processEvents();
        layout->activate();
        return qobject_cast<T*>(element);
    }

    QString formValue(const char* key) const
    {
        const json::Value* value = formValues->if_contains(key);
        return value ? json::writeString(*value) : QStringLiteral("<absent>");
    }

    std::vector<testserver::RecordedRequest> received(const QString& path) const { return server.requestsTo(path); }

    ScriptedOpenFileDialog files;
    FakeCamera camera;
    QWidget* host = nullptr;
    SduiColumnLayout* layout = nullptr;
    DynamicSchemaContext* scope = nullptr;
    std::shared_ptr<json::Object> formValues = std::make_shared<json::Object>();
    std::vector<json::Object> dispatched;
};
