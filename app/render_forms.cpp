// Renders every page of the main window, its menus and the three small
// windows to PNG files, so the layout can be looked at without a display.
//
//   render-forms [output-directory]      (default: ./forms)

#include "about.h"
#include "dialogs.h"
#include "main.h"
#include "scrProg.h"
#include "splash.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTextStream>

namespace {

bool save(QWidget& widget, const QDir& dir, const QString& name)
{
    widget.ensurePolished();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    const bool ok = widget.grab().save(path);
    QTextStream(stdout) << (ok ? "wrote " : "could not write ") << path << '\n';
    return ok;
}

QString fileName(QString text)
{
    text.remove(QLatin1Char('&'));
    for (QChar& c : text) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('-');
    }
    return text.toLower();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("forms"));
    if (!QDir().mkpath(dir.path())) {
        QTextStream(stderr) << "cannot create " << dir.path() << '\n';
        return 1;
    }
    setApplicationTitle(QStringLiteral("Vexo control application"));

    bool ok = true;
    TForm1 form;
    Form1 = &form;
    form.show();
    for (int i = 0; i < form.PageControl1->pageCount(); ++i) {
        form.PageControl1->setActivePageIndex(i);
        ok &= save(form, dir,
                   QStringLiteral("main-%1-%2").arg(i + 1, 2, 10, QLatin1Char('0'))
                       .arg(fileName(form.PageControl1->page(i)->caption())));
    }
    form.PageControl1->setActivePageIndex(0);

    for (QMenu* menu : {form.File1, form.Settings1, form.Interface1, form.CCB1, form.PLLSCK1, form.XIN1,
                        form.CKOUTDiv1, form.Format1, form.About1}) {
        menu->adjustSize();
        ok &= save(*menu, dir, QStringLiteral("menu-") + menu->objectName());
    }

    TSplashForm splash;
    ok &= save(splash, dir, QStringLiteral("splash"));
    // As the start-up shows it while reading the registers back.
    splash.Label1->setCaption(QStringLiteral("Initializing..."));
    splash.ProgressBar1->setMax(41);
    splash.ProgressBar1->setPosition(20);
    splash.ProgressBar1->show();
    ok &= save(splash, dir, QStringLiteral("splash-startup"));

    TAboutDialog about;
    ok &= save(about, dir, QStringLiteral("about"));

    TscriptProgress progress;
    progress.ProgressBar1->setPosition(40);
    ok &= save(progress, dir, QStringLiteral("script-progress"));

    Form1 = nullptr;
    return ok ? 0 : 1;
}
