// oru6: the ORU6 dictionary viewer.
#include "mainwindow/startup.h"

int main(int argc, char** argv) { return oru::ui::Main(argc, argv); }
