// The program entry, the three small windows and the ways the main window
// closes.

#include "qt_print.h"
#include "about.h"
#include "entry.h"
#include "main.h"
#include "recording_dialogs.h"
#include "scrProg.h"
#include "splash.h"
#include "user_input.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// What the window system sends for the title-bar close box and for the
// keyboard's close command.
void closeRequest(QWidget& window)
{
    QCloseEvent event;
    // The event goes to the native window rather than the widget, so it takes the same path as a
    // real close from the window system. The window must have been shown for its handle to exist.
    QApplication::sendEvent(window.windowHandle(), &event);
}

// The ASSERT returns only from this helper. The trace tags each failure with the label's object
// name, and an empty caption skips the width check.
void checkLabel(const Label* label, const QString& text, QPoint at, int pixelSize, bool black)
{
    ASSERT_TRUE(label);
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_EQ(label->caption(), text);
    EXPECT_EQ(label->pos(), at);
    EXPECT_EQ(label->font().pixelSize(), pixelSize);
    EXPECT_EQ(label->font().weight() == QFont::Black, black);
    if (!text.isEmpty()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << "sized to its text";
    }
}

} // namespace

TEST(SplashWindow, ShowsOnlyItsWhiteAreaUntilTheStartUpWritesIt)
{
    TSplashForm splash;
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.size(), QSize(313, 182));
    checkLabel(splash.Label1, QString(), QPoint(24, 64), 12, true);
    EXPECT_EQ(splash.ProgressBar1->geometry(), QRect(24, 88, 265, 17));
    EXPECT_EQ(splash.ProgressBar1->min(), 0);
    EXPECT_EQ(splash.ProgressBar1->max(), 100);
    EXPECT_TRUE(splash.ProgressBar1->isHidden());

    // The grab must equal a plain white image of the same size and format: the empty label and the
    // hidden bar draw nothing.
    const QImage shown = splash.grab().toImage();
    QImage white(shown.size(), shown.format());
    white.fill(Qt::white);
    EXPECT_EQ(shown, white);

    // The start-up writes the label; it keeps its white background.
    splash.Label1->setCaption(QStringLiteral("Initializing..."));
    EXPECT_EQ(splash.Label1->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(splash.Label1->autoFillBackground());
    EXPECT_GE(splash.Label1->width(), splash.Label1->sizeHint().width());
}

TEST(SplashWindow, ClosingItFreesIt)
{
    // The QPointer turns null once the window is deleted. That deletion is expected to come as a
    // deferred delete, which the posted-events call below runs.
    QPointer<TSplashForm> splash = new TSplashForm();
    SplashForm = splash;
    splash->show();
    closeRequest(*splash);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(SplashForm, nullptr) << "the start-up must not find a freed splash";
}

TEST(AboutDialog, Layout)
{
    TAboutDialog about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.size(), QSize(313, 214));
    // A minimum equal to the maximum means the dialog cannot be resized.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(about.Bevel1->geometry(), QRect(8, 8, 297, 161));
    checkLabel(about.Label1, QStringLiteral("ZR5120A"), {104, 35}, 19, true);
    checkLabel(about.Label3, QStringLiteral(" Vexo Control software"), {40, 70}, 19, true);
    checkLabel(about.Label2, QStringLiteral("Version 1.2.0"), {96, 104}, 16, true);
    checkLabel(about.Label4, QStringLiteral("DLL: "), {96, 140}, 12, false);
    checkLabel(about.lDLLver, QStringLiteral("0.0.0.0"), {128, 140}, 12, false);
    checkLabel(about.Label5, QStringLiteral("Port:"), {177, 140}, 12, false);
    checkLabel(about.lPort, QStringLiteral("0"), {208, 140}, 12, false);
    EXPECT_EQ(about.OKBtn->geometry(), QRect(119, 180, 75, 25));
    EXPECT_EQ(about.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_TRUE(about.OKBtn->isDefault());
    EXPECT_EQ(about.findChildren<QPushButton*>().size(), 1) << "no cancel button";
}

TEST(AboutDialog, ResultOfEachWayOut)
{
    // Each way out lists whether it closes the dialog and the result code it finishes with. Escape
    // leaves the dialog open, so `finished` keeps its -1 sentinel.
    const struct {
        const char* what;
        std::function<void(TAboutDialog&)> act;
        bool closes;
        int result;
    } cases[] = {
        {"OK button", [](TAboutDialog& d) { userClick(*d.OKBtn); }, true, 1},
        {"Enter", [](TAboutDialog& d) {
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
             QApplication::sendEvent(&d, &enter);
         }, true, 1},
        {"close box", [](TAboutDialog& d) { closeRequest(d); }, true, 2},
        {"Escape", [](TAboutDialog& d) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         }, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAboutDialog about;
        int finished = -1;
        QObject::connect(&about, &QDialog::finished, [&](int result) { finished = result; });
        // open() shows the dialog modally without running a nested loop, so each case can act on
        // it right away.
        about.open(); // modal, but returns at once
        ASSERT_TRUE(about.isVisible());
        c.act(about);
        EXPECT_EQ(about.isVisible(), !c.closes);
        EXPECT_EQ(finished, c.closes ? c.result : -1);
        if (c.closes) {
            EXPECT_EQ(about.result(), c.result);
        }
        about.hide();
    }
}

TEST(ScriptProgressWindow, Layout)
{
    TscriptProgress progress;
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Script progress"));
    EXPECT_EQ(progress.size(), QSize(313, 182));
    EXPECT_EQ(progress.minimumSize(), progress.maximumSize());
    // Unlike the splash and the About dialog, this window does not stay on top.
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(progress.Bevel1->geometry(), QRect(8, 8, 297, 161));
    checkLabel(progress.Label1, QStringLiteral("Executing ..."), {40, 56}, 12, true);
    EXPECT_EQ(progress.ProgressBar1->geometry(), QRect(40, 88, 233, 17));
    EXPECT_EQ(progress.ProgressBar1->min(), 0);
    EXPECT_EQ(progress.ProgressBar1->max(), 100);
    EXPECT_FALSE(progress.ProgressBar1->isHidden());
}

TEST(ProgressBars, AnEmptyRangeShowsAnEmptyBarNotABusyOne)
{
    ProgressBar bar(nullptr, QStringLiteral("p"));
    // max() reports 0, while the underlying Qt range keeps minimum below maximum. That way the bar
    // draws empty instead of Qt's busy animation.
    bar.setMax(0);
    EXPECT_EQ(bar.max(), 0);
    EXPECT_LT(bar.minimum(), bar.maximum()) << "Qt's busy bar has minimum == maximum";
    EXPECT_EQ(bar.value(), bar.minimum());
    // After the empty range, an ordinary range still takes its maximum and position as given.
    bar.setMax(41);
    bar.setPosition(40);
    EXPECT_EQ(bar.maximum(), 41);
    EXPECT_EQ(bar.value(), 40);
}

TEST(MainWindowClosing, EveryWayEndsTheSameWay)
{
    const struct {
        const char* what;
        std::function<void(TForm1&)> act;
    } cases[] = {
        {"File menu Exit", [](TForm1& f) { userTrigger(*f.Exit1); }},
        {"EXIT image button", [](TForm1& f) { userClick(*f.imgExit); }},
        {"close box or keyboard close", [](TForm1& f) { closeRequest(f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // main sets an empty list of library files, so the start-up shows its no-library box, and
        // this recorder takes it instead of the failing default.
        ScopedRecordingDialogs dialogs; // the start-up's box: no library
        TForm1 form;
        form.show();
        int closed = 0;
        // Each way of closing must emit formClosed exactly once and hide the window.
        QObject::connect(&form, &TForm1::formClosed, [&] { ++closed; });
        c.act(form);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST(ProgramEntry, RunsTheWindowsUntilTheMainWindowCloses)
{
    ScopedRecordingDialogs dialogs;
    bool checked = false;
    QTimer poll;
    // A zero interval fires on every turn of the event loop, once runApplication has started it.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Wait for the message loop with the main window up and its
        // start-up ended (by the box of the missing library).
        if (!Form1 || !Form1->isVisible() || !scriptProgress || dialogs.shown.empty())
            return;
        poll.stop();
        ASSERT_TRUE(SplashForm && AboutDialog);
        EXPECT_EQ(applicationTitle(), QStringLiteral("Vexo control application"));
        EXPECT_EQ(dialogs.shown,
                  (std::vector<RecordingDialogs::Shown>{
                      {RecordingDialogs::Kind::Error, QStringLiteral("Cannot load DLL"), QStringLiteral("DLL error")}}));
        EXPECT_FALSE(SplashForm->isVisible()) << "hidden by the start-up";
        EXPECT_FALSE(AboutDialog->isVisible());
        EXPECT_FALSE(scriptProgress->isVisible());
        checked = true;
        // Clicking EXIT ends the loop, so runApplication returns 0 and the global Form1 is reset
        // to null.
        userClick(*Form1->imgExit);
    });
    poll.start();
    EXPECT_EQ(runApplication(), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(Form1, nullptr);
}
