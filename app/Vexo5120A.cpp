#include "entry.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    ApplicationArguments arguments(argc, argv);
    QApplication application(arguments.count(), arguments.values());
    return runApplication();
}
