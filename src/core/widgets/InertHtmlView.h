#pragma once
#include <QTextBrowser>

// Server HTML shown as text only: links are neither followed nor clickable, and nothing is fetched for it
// (images, style sheets): a page from the server cannot make the till open or load anything.
class InertHtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit InertHtmlView(QWidget* parent = nullptr);

    // Sets the HTML and fits the height to it.
    void setContent(const QString& html);

    // How many resources were asked for and refused (for tests).
    int refusedResources() const { return refused_; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    int refused_ = 0;
};
