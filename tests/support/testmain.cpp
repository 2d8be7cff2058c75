// One application object for the whole test executable, the program's own: widgets,
// fonts, the event loop and its last-resort error display behave as in the
// program, on the offscreen platform. A box or modal window that a test did not
// expect fails that test instead of waiting for a click.
#include "platform/ui/application.h"
#include "support/responder.h"

#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::ui::Application app(argc, argv);
    support::installUnexpectedPromptGuard();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
