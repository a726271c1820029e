#include "platform/ui/qinghe_application.h"

QingheApplication::QingheApplication(int& argc, char** argv) : QApplication(argc, argv) {}
