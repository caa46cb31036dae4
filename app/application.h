#pragma once

#include "singleapplication.h"

// The editor's application object: single instance under the identifier "Vellumora".
class Application : public SingleApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
};
