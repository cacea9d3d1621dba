/*
 * Installs stop-signal handling, builds the Qt application from the arguments, then runs the
 * program.
 */
#include "entry.h"
#include "stop_signals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    catchStopSignals();
    ApplicationArguments arguments(argc, argv);
    QApplication application(arguments.count(), arguments.values());
    return runApplication();
}
