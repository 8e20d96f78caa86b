/*
 * Closes a dialog once with a single result, whether the content or the frame itself ends it. The
 * host puts a pointer to itself in a property of the frame, and of() climbs the parents from the
 * content until it finds one. Content, finished and destroyed all lead to finish, where the first
 * call wins.
 */
#include "core/widgets/AdaptiveSheetHost.h"

#include <QDialog>
#include <QWidget>

namespace {
constexpr const char* kHostProperty = "adaptiveSheetHost";
}

AdaptiveSheetHost::AdaptiveSheetHost(QDialog* frame) : frame_(frame)
{
    frame->setProperty(kHostProperty, QVariant::fromValue<QObject*>(this));
    connect(frame, &QDialog::finished, this, [this] { finish({}); });
    connect(frame, &QObject::destroyed, this, [this] { finish({}); });
}

AdaptiveSheetHost::~AdaptiveSheetHost()
{
    if (frame_)
        frame_->setProperty(kHostProperty, QVariant());
}

AdaptiveSheetHost* AdaptiveSheetHost::of(const QWidget* content)
{
    for (const QWidget* w = content; w; w = w->parentWidget()) {
        if (auto* host = qobject_cast<AdaptiveSheetHost*>(w->property(kHostProperty).value<QObject*>()))
            return host;
    }
    return nullptr;
}

bool AdaptiveSheetHost::close(const QWidget* content, const QVariant& result)
{
    AdaptiveSheetHost* host = of(content);
    if (!host)
        return false;
    host->finish(result);
    return true;
}

void AdaptiveSheetHost::finish(const QVariant& result)
{
    if (closed_)
        return;
    // Set before done(), which emits finished and so calls finish again with no result; that
    // second call must return without overwriting the first.
    closed_ = true;
    result_ = result;
    if (frame_ && frame_->isVisible())
        frame_->done(result.isValid() ? QDialog::Accepted : QDialog::Rejected);
    Q_EMIT closed(result_);
}
