/*
 * Builds the frameless, always-on-top white splash window and makes closing it delete it.
 * closeEvent starts from hiding and lets FormClose choose the action. With Free it sets
 * delete-on-close, so the destructor runs and clears the global SplashForm when it points at this
 * window.
 */
#include "splash.h"

#include <QCloseEvent>

TSplashForm* SplashForm = nullptr;

TSplashForm::TSplashForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFont(smallWindowFont());
    setFixedSize(313, 182);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    ProgressBar1 = new ProgressBar(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(24, 88, 265, 17);
    ProgressBar1->setMin(0);
    ProgressBar1->setMax(100);
    // Hidden until a start-up step sets its range and shows it.
    ProgressBar1->hide();

    Label1 = new Label(QString(), this, QStringLiteral("Label1"));
    Label1->setFont(arialBlackFont(12));
    // The label fills its background in the window's white, which its children inherit.
    Label1->setAutoFillBackground(true);
    Label1->move(24, 64);
    Label1->setCaption(QString());

    centreOnScreen(*this);
}

TSplashForm::~TSplashForm()
{
    // The global is cleared only when it points here, so destroying another splash window leaves
    // it alone.
    if (SplashForm == this)
        SplashForm = nullptr;
}

void TSplashForm::FormClose(CloseAction& Action)
{
    Action = CloseAction::Free;
}

void TSplashForm::closeEvent(QCloseEvent* event)
{
    CloseAction action = CloseAction::Hide;
    FormClose(action);
    switch (action) {
    case CloseAction::None:
        // None keeps the window open.
        event->ignore();
        return;
    case CloseAction::Free:
        setAttribute(Qt::WA_DeleteOnClose);
        break;
    case CloseAction::Hide:
    case CloseAction::Minimize:
        break;
    }
    event->accept();
}
