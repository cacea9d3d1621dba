#pragma once

// The splash window.

#include "controls.h"
#include "forms.h"

#include <QWidget>

// Shown while the main window is created and while it starts up.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* owner = nullptr);
    // Closing frees the window; the start-up then finds no splash to use.
    ~TSplashForm() override;

    ProgressBar* ProgressBar1;
    Label* Label1;

    void FormClose(CloseAction& Action);

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern TSplashForm* SplashForm;
