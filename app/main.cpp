#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Marlo"));
    QApplication::setApplicationName(QStringLiteral("Marlo"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Marlo"));
    w.show();
    return app.exec();
}
