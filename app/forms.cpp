/*
 * Keeps the program's windows in one static record, builds them with the main window as parent of
 * the rest, and destroys them by running the main window's destruction step first.
 */
#include "app/forms.h"

#include "app/form1.h"
#include "dialogs/ui/info.h"
#include "dialogs/ui/msgbox.h"
#include "memoview/ui/view.h"
#include "settings/ui/setform.h"

namespace bq::ui {

Forms& forms() {
    static Forms f;
    return f;
}

void createForms(MainState& state, const AppEnvironment& env) {
    Forms& f = forms();
    f.Form1 = new TForm1(state, env);
    f.CForms2 = new TCForms2(f.Form1);
    // CForms2 is built first because CForms1 takes it.
    f.CForms1 = new TCForms1(*f.Form1, f.CForms2, f.Form1);
    f.Form2 = new TForm2(f.Form1);
    f.Form1->setMemoView(f.Form2);
    f.CForms3 = new TCForms3(f.Form1);
}

void destroyForms() {
    Forms& f = forms();
    if (f.Form1) f.Form1->FormDestroy();
    // The dialogs are the main window's children and go with it.
    delete f.Form1;
    // Resets every pointer to null.
    f = Forms{};
}

}  // namespace bq::ui
