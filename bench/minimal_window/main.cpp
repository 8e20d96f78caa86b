// The baseline of bench/start_paint: the least a Qt Widgets program does to put a window with a line of text
// on the screen. The window's size is given as "<width>x<height>" (the client's window, so both paint as many
// pixels).
#include <QApplication>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A minimal Qt window"), &window), 0, Qt::AlignCenter);
    const QStringList size = argc > 1 ? QString::fromLatin1(argv[1]).split(u'x') : QStringList();
    if (size.size() == 2)
        window.resize(size[0].toInt(), size[1].toInt());
    else
        window.resize(1280, 800);
    window.show();
    return app.exec();
}
