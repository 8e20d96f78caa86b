#pragma once
// A window holding server-described components under a DynamicSchemaContext of its own, without a page:
// the dispatch callback records every action it is handed and, while `hold` is set, keeps it running until
// release() is called.

#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiColumnLayout.h"
#include "support/Eventually.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class ComponentHost {
public:
    explicit ComponentHost(int width = 800, int height = 600)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto* column = new SduiColumnLayout(window.get());
        column->setCrossAxis(SduiCrossAxis::stretch);
        layout = column;
        gate.setSingleShot(true);
        scope = new DynamicSchemaContext(window.get(), formValues, nullptr,
                                         [this](json::Object action) -> QCoro::Task<void> {
                                             dispatched.push_back(action);
                                             if (hold)
                                                 co_await qCoro(&gate, &QTimer::timeout);
                                         },
                                         nullptr);
    }

    // Builds a description under the window (parsed from JSON text) and shows the window.
    QWidget* build(const char* description)
    {
        QWidget* element = DynamicSchemaParser::buildComponent(window.get(), json::parse(std::string_view(description)));
        layout->addWidget(element);
        show();
        return element;
    }

    void show()
    {
        if (!window->isVisible()) {
            window->show();
            (void)QTest::qWaitForWindowExposed(window.get());
        }
        // Children added to a shown window are shown by a queued call.
        QCoreApplication::processEvents();
        layout->activate();
    }

    void release() { gate.start(0); }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return window->findChild<T*>(name);
    }

    std::unique_ptr<QWidget> window;
    SduiColumnLayout* layout = nullptr;
    DynamicSchemaContext* scope = nullptr;
    std::shared_ptr<json::Object> formValues = std::make_shared<json::Object>();
    std::vector<json::Object> dispatched;
    bool hold = false;
    QTimer gate;
};
