#pragma once

// The script-progress window.

#include "controls.h"

#include <QWidget>

class QFrame;

// Shown while a register script runs.
class TscriptProgress : public QWidget {
    Q_OBJECT
public:
    explicit TscriptProgress(QWidget* owner = nullptr);

    QFrame* Bevel1;
    ProgressBar* ProgressBar1;
    Label* Label1;
};

extern TscriptProgress* scriptProgress;
