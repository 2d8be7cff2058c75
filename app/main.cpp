// tavrano: the cross-analysis client of the retail chain.
#include "app/Tavrano.h"
#include "platform/ui/application.h"

#include <QFileInfo>
#include <QLocale>

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::ui::Application app(argc, argv);
    Tavrano::setWorkPath(QCoreApplication::applicationDirPath());
    Tavrano::initializeApplication();
    Tavrano::createForms();
    Tavrano::installShutdownSignals();
    return Tavrano::run();
}
