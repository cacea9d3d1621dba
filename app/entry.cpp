#include "entry.h"

#include "about.h"
#include "dialogs.h"
#include "forms.h"
#include "guard.h"
#include "main.h"
#include "scrProg.h"
#include "splash.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>

#include <vector>

namespace {

char programName[] = "Vexo5120A";

} // namespace

ApplicationArguments::ApplicationArguments(int argc, char* argv[])
    : values_{argc > 0 && argv[0] ? argv[0] : programName, nullptr}
{
}

void keepNoQtSettings()
{
    // A folder inside Qt's resources, which are read-only and never on disk:
    // a settings file there reads as empty, and saving it fails quietly
    // (QSettings only sets its status) before any folder, lock or temporary
    // file is made.  The format is the one QSettings(scope, organization)
    // takes, NativeFormat unless changed: on Linux ~/.config/<organization>.conf.
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral(":/vexo-keeps-no-settings"));
}

int runApplication()
{
    keepNoQtSettings();
    // The windows belong to the application object; the splash may free
    // itself on the way.
    std::vector<QPointer<QWidget>> windows;
    try {
        // Not through the form-creation order below, so it never becomes
        // the main window.
        SplashForm = new TSplashForm();
        windows.emplace_back(SplashForm);
        SplashForm->show();
        paintNow(*SplashForm);

        setApplicationTitle(QStringLiteral("Vexo control application"));

        Form1 = new TForm1();
        windows.emplace_back(Form1);
        // Closing the main window ends the program.
        QObject::connect(Form1, &TForm1::formClosed, qApp, &QCoreApplication::quit);
        AboutDialog = new TAboutDialog();
        windows.emplace_back(AboutDialog);
        scriptProgress = new TscriptProgress();
        windows.emplace_back(scriptProgress);

        Form1->show();
        QApplication::exec();
    } catch (...) {
        showCurrentException();
    }
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        delete it->data();
    scriptProgress = nullptr;
    AboutDialog = nullptr;
    Form1 = nullptr;
    SplashForm = nullptr;
    return 0;
}
