/*
 * Builds the main window and hooks its showing and closing. The constructor builds the controls,
 * binds their events, then runs FormCreate. The first showing runs the board start-up in FormShow
 * under the exception guard. Closing runs FormClose, accepts the close and emits formClosed.
 */
#include "main.h"

#include "guard.h"

#include <QCloseEvent>

TForm1* Form1 = nullptr;

// buildLayout has to come first: bindEvents assigns handlers to controls such as Exit1 and imgExit
// through their pointers.
TForm1::TForm1(QWidget* owner) : QMainWindow(owner)
{
    buildLayout();
    bindEvents();
    FormCreate();
}

void TForm1::bindEvents()
{
    Exit1->onClick = [this](MenuItem& sender) { ExitClick(&sender); };
    imgExit->onClick = [this](Image& sender) { ExitClick(&sender); };
    bindAccessEvents();
    bindBindingEvents();
    bindPanelEvents();
    bindScriptEvents();
    bindFileEvents();
    bindReceiverEvents();
    bindDirectAccessEvents();
}

void TForm1::FormCreate()
{
    libraryHandle = nullptr;
    suppressDeviceWrite = true;
    historyEnabled = false;
    trackEventsEnabled = true;
    setReceiverDefaults();
    placeImageButtons();
    setDefaultDeviceTable();
    fillBindingTables();
    setPowerSequenceButtons();
}

void TForm1::ExitClick(QObject*)
{
    close();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The start-up belongs to the first showing only.
    if (shownBefore_)
        return;
    shownBefore_ = true;
    // An exception from FormShow is shown in the exception box and the window stays open.
    runGuarded([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    runGuarded([this] { FormClose(); });
    // runGuarded catches everything, so the close is accepted and formClosed is emitted even when
    // FormClose fails.
    event->accept();
    emit formClosed();
}
