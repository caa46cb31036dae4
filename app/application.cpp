/*
 * Gives the single-instance base class the identifier that main's isRunning check uses.
 */
#include "application.h"

Application::Application(int &argc, char **argv)
    : SingleApplication(QStringLiteral("Vellumora"), argc, argv)
{
}
