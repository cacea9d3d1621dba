/*
 * Builds the fixed-size script-progress window: a sunken box holding a caption and a progress bar.
 * The global scriptProgress starts null, and code that uses it checks it first.
 */
#include "scrProg.h"

#include "forms.h"

#include <QFrame>

TscriptProgress* scriptProgress = nullptr;

TscriptProgress::TscriptProgress(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("scriptProgress"));
    setWindowTitle(QStringLiteral("Script progress"));
    setFont(smallWindowFont());
    setFixedSize(313, 182);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 297, 161);

    ProgressBar1 = new ProgressBar(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(40, 88, 233, 17);
    ProgressBar1->setMin(0);
    // The default range of 0 to 100 is a placeholder; the script runner resets the maximum to its
    // number of lines before showing the window.
    ProgressBar1->setMax(100);

    Label1 = new Label(QString(), this, QStringLiteral("Label1"));
    Label1->setFont(arialBlackFont(12));
    Label1->move(40, 56);
    Label1->setCaption(QStringLiteral("Executing ..."));

    centreOnScreen(*this);
}
