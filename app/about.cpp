/*
 * Builds the About box by hand at a fixed 313 by 214 size: a sunken frame, large captions for the
 * product name and version, plain labels whose library-version and port captions start as
 * placeholders, and a default OK button. OK or Enter ends it with 1, the close box with 2, and
 * Escape is swallowed. Each time it is shown it centres itself over Form1 when that window exists.
 */
#include "about.h"

#include "forms.h"
#include "main.h"

#include <QFrame>
#include <QKeyEvent>

TAboutDialog* AboutDialog = nullptr;

namespace {

// The results handed to done(); reject() supplies the second, so any path that reaches reject ends
// with 2.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

} // namespace

TAboutDialog::TAboutDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About"));
    setFont(smallWindowFont());
    setFixedSize(313, 214);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 297, 161);

    auto label = [this](const QString& name, const QString& caption, int x, int y, int blackSize) {
        auto* l = new Label(QString(), this, name);
        // A size of 0 keeps the dialog's small window font.
        if (blackSize)
            l->setFont(arialBlackFont(blackSize));
        l->move(x, y);
        l->setCaption(caption);
        return l;
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("ZR5120A"), 104, 35, 19);
    Label3 = label(QStringLiteral("Label3"), QStringLiteral(" Vexo Control software"), 40, 70, 19);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Version 1.2.0"), 96, 104, 16);
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("DLL: "), 96, 140, 0);
    lDLLver = label(QStringLiteral("lDLLver"), QStringLiteral("0.0.0.0"), 128, 140, 0);
    Label5 = label(QStringLiteral("Label5"), QStringLiteral("Port:"), 177, 140, 0);
    lPort = label(QStringLiteral("lPort"), QStringLiteral("0"), 208, 140, 0);

    OKBtn = new Button(QStringLiteral("OK"), this, QStringLiteral("OKBtn"));
    OKBtn->setGeometry(119, 180, 75, 25);
    OKBtn->setDefault(true);
    // The handler passes the button itself as the sender, which OKBtnClick ignores.
    OKBtn->onClick = [this](Button& sender) { OKBtnClick(&sender); };
}

void TAboutDialog::OKBtnClick(QObject*)
{
    done(mrOk);
}

void TAboutDialog::reject()
{
    done(mrCancel);
}

void TAboutDialog::keyPressEvent(QKeyEvent* event)
{
    // There is no cancel button, so Escape has nothing to press.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutDialog::showEvent(QShowEvent* event)
{
    // Form1 may still be null, and then the dialog keeps its default position.
    if (Form1)
        centreOver(*this, *Form1);
    QDialog::showEvent(event);
}
