/*
 * Starts the desktop application, handing it factories that make the GTK backend and dialog
 * provider when called.
 */
#include "pv/desktop/run.hpp"
#include "pv/shell/gtk/gtk_backend.hpp"
#include "pv/shell/gtk/gtk_dialogs.hpp"

int main(int argc, char** argv) {
  pv::desktop::run(argc, argv,
                   {[] { return pv::shell::gtk::make_gtk_backend(); },
                    [] { return pv::shell::plugins::gtk_dialog_provider(); }});
}
