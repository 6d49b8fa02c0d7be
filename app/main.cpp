/*
 * Generates the program's entry point, which creates and runs the application object.
 */
#include "app/gui.h"

wxIMPLEMENT_APP(kelvaro::BrailleApp);
