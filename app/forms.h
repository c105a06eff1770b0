// The five windows of the program, created once at start-up in a fixed
// order and reused until the process ends.
#pragma once

#include "host/mainhost.h"

namespace bq {
class MainState;
}

namespace bq::ui {

class TForm1;
class TCForms2;
class TCForms1;
class TForm2;
class TCForms3;

struct Forms {
    TForm1* Form1 = nullptr;
    TCForms2* CForms2 = nullptr;
    TCForms1* CForms1 = nullptr;
    TForm2* Form2 = nullptr;
    TCForms3* CForms3 = nullptr;
};

// The live windows; empty before createForms and after destroyForms.
Forms& forms();

// Builds the windows in their creation order. The main window is not shown.
void createForms(MainState& state, const AppEnvironment& env);
// Destroys them; the main window's destruction saves the settings.
void destroyForms();

}  // namespace bq::ui
