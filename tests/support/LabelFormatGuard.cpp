/*
 * Watches the polish event, which Qt sends a widget before it is first shown, and reports a test
 * failure for a label still on automatic text format. Labels that Qt builds itself are exempt, and
 * the report names the label's place in the object tree.
 */
#include "support/LabelFormatGuard.h"

#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

bool builtByQt(const QLabel* label)
{
    // Qt's own label subclasses (the tooltip) and the labels inside Qt's standard dialogs.
    const QByteArray className = label->metaObject()->className();
    // A subclass without its own Q_OBJECT also reports "QLabel" here, so it goes on to the parent
    // check.
    if (className != "QLabel" && className.startsWith('Q'))
        return true;
    for (const QObject* up = label->parent(); up; up = up->parent()) {
        for (const char* dialog : {"QMessageBox", "QFileDialog", "QColorDialog", "QInputDialog", "QProgressDialog",
                                   "QFontDialog", "QErrorMessage", "QWizard", "QAbstractPrintDialog",
                                   "QPrintPreviewDialog", "QPageSetupDialog"}) {
            // inherits() compares class names up the hierarchy, so subclasses of these dialogs
            // match too.
            if (up->inherits(dialog))
                return true;
        }
    }
    return false;
}

QString whereItIs(const QObject* object)
{
    QStringList path;
    // Prepending puts the outermost object first, for example "QWidget#page > QLabel".
    for (const QObject* up = object; up; up = up->parent())
        path.prepend(QString::fromLatin1(up->metaObject()->className()) +
                     (up->objectName().isEmpty() ? QString() : u'#' + up->objectName()));
    return path.join(QStringLiteral(" > "));
}

} // namespace

bool LabelFormatGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        const auto* label = qobject_cast<const QLabel*>(watched);
        if (label && label->textFormat() == Qt::AutoText && !builtByQt(label)) {
            ADD_FAILURE() << "A label decides for itself whether its text is markup (create it as a PlainLabel, "
                             "or give it a text format): "
                          << whereItIs(label).toStdString() << " with the text \"" << label->text().toStdString()
                          << '"';
        }
    }
    // The event is passed on even after a failure, so the label is polished as usual and the test
    // continues.
    return QObject::eventFilter(watched, event);
}
