#pragma once

// The About box: the program's name, the link library's version and the port.

#include "controls.h"

#include <QDialog>

class QFrame;

// The About box: OK or Enter give 1, the close box 2, Escape nothing.
class TAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDialog(QWidget* owner = nullptr);

    Button* OKBtn;
    QFrame* Bevel1;
    Label* Label1;
    Label* Label2;
    Label* Label3;
    Label* Label4;
    Label* Label5;
    Label* lDLLver;
    Label* lPort;

    void OKBtnClick(QObject* Sender);

    // The close box gives the cancel result.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

extern TAboutDialog* AboutDialog;
