/*
 * Connects the lower layers to procedures above them by filling two global hook tables, which must
 * happen before either layer calls a hook.
 */
#include "core/link_hooks.h"

#include "core/challenge.h"
#include "core/config.h"
#include "core/default_file.h"
#include "files_reports/file_hooks.h"
#include "files_reports/radio_files.h"
#include "radio_link/link_hooks.h"
#include "ui/text_viewer.h"

void InstallLayerHooks() {
  LinkHooks.LoadWholeDefaultFile = [] { LoadDefaultFile(LoadChoice::All); };
  LinkHooks.ReloadDefaultFile = [] { LoadDefaultFile(LoadChoice::DefaultReload); };
  LinkHooks.WriteConfiguration = SaveConfiguration;
  LinkHooks.RefreshImageSettings = RefreshImageSettings;
  LinkHooks.ShowTextFile = ShowTextFile;
  LinkHooks.ChangeUserLevel = ChangeUserLevel;
  LinkHooks.RunChallenge = RunChallenge;
  // Unlike the radio link's hook, this one only returns a failure and does not tell the user.
  FileHooks.WriteConfiguration = [] { return WriteConfiguration(); };
}
