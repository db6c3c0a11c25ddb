#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Velmora"));
    window.setWindowTitle(QStringLiteral("Velmora"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
