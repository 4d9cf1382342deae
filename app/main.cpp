#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8("ОРВАНЕ ПДФ Редактор"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.12-12"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QApplication::applicationName());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file to open."), QString());
    parser.process(app);
    QLabel placeholder(QStringLiteral("ORVANE PDF"));
    placeholder.show();
    return app.exec();
}
