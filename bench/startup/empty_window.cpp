// The yardstick of the start-up benchmark: an empty Qt Widgets window of the application's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
