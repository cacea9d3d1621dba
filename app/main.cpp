#include "main.h"

#include <QCloseEvent>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* owner) : QMainWindow(owner)
{
    buildLayout();
    bindEvents();
}

void TForm1::bindEvents()
{
    Exit1->onClick = [this](MenuItem& sender) { ExitClick(&sender); };
    imgExit->onClick = [this](Image& sender) { ExitClick(&sender); };
}

void TForm1::ExitClick(QObject*)
{
    close();
}

void TForm1::FormClose()
{
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
    emit formClosed();
}
