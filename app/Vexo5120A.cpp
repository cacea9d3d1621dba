#include "entry.h"
#include "stop_signals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    ApplicationArguments arguments(argc, argv);
    blockStopSignals();
    QApplication application(arguments.count(), arguments.values());
    catchStopSignals();
    return runApplication();
}
