// Renders every page of the main window, its menus and the three small
// windows to PNG files, so the layout can be looked at without a display.
// The windows are drawn as the form lays them out: the main window's
// start-up never runs, so no library is bound, no port opened and no box
// shown, board or no board.
//
//   render-forms [output-directory]      (default: ./forms)
//
// Exits with 1, saying why on stderr, when a file cannot be written.

#include "about.h"
#include "board_library.h"
#include "dialogs.h"
#include "entry.h"
#include "main.h"
#include "scrProg.h"
#include "splash.h"

#include <QApplication>
#include <QDir>
#include <QImageWriter>
#include <QMenu>
#include <QTextStream>

namespace {

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool save(QWidget& widget, const QDir& dir, const QString& name)
{
    widget.ensurePolished();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    const QPixmap picture = widget.grab();
    QImageWriter writer(path, "png");
    if (picture.isNull() || !writer.write(picture.toImage())) {
        err() << "render-forms: cannot write " << path << ": "
              << (picture.isNull() ? QStringLiteral("nothing drawn") : writer.errorString()) << Qt::endl;
        return false;
    }
    QTextStream(stdout) << "wrote " << path << '\n';
    return true;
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

// The main window's show handler is its start-up: binding the library,
// finding the board, refreshing the controls. None of it belongs in a
// picture of the layout, so the show event never reaches the window.
class NoStartUp : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Show; }
};

// Nothing drawn here may bring up a box; if something tries, say so and fail.
class NoBoxes final : public Dialogs {
public:
    bool seen = false;

    void message(const QString& text) override { fail("message box", text); }
    void error(const QString& text, const QString&) override { fail("error box", text); }
    bool question(const QString& text, const QString&) override { return fail("question box", text), false; }
    void exception(const QString& text) override { fail("exception box", text); }
    std::optional<QString> openFileName(const FileDialog& d) override
    {
        return fail("open dialog", d.objectName()), std::nullopt;
    }
    std::optional<QString> saveFileName(const FileDialog& d) override
    {
        return fail("save dialog", d.objectName()), std::nullopt;
    }
    int execModal(QDialog& d) override { return fail("dialog", d.objectName()), 2; }

private:
    void fail(const char* what, const QString& text)
    {
        err() << "render-forms: a " << what << " came up: " << text << Qt::endl;
        seen = true;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: Qt's own options would change the look.
    ApplicationArguments arguments(argc, argv);
    QApplication application(arguments.count(), arguments.values());
    keepNoQtSettings();
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("forms"));
    if (!QDir().mkpath(dir.path())) {
        err() << "render-forms: cannot create " << dir.path() << Qt::endl;
        return 1;
    }
    setApplicationTitle(QStringLiteral("Vexo control application"));
    NoBoxes boxes;
    setDialogs(&boxes);
    // Should anything still try, it finds no library.
    BoardLibrary::setFiles({});

    bool ok = true;
    {
        TForm1 form;
        Form1 = &form;
        NoStartUp noStartUp;
        form.installEventFilter(&noStartUp);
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
        form.removeEventFilter(&noStartUp);
        Form1 = nullptr;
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

    setDialogs(nullptr);
    return ok && !boxes.seen ? 0 : 1;
}
