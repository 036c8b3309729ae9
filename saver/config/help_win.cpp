/*
 * Opens the HTML help at a topic. BuildHelpPath joins the help file's name, taken from the
 * language texts, onto the language folder and appends the topic's page. ShowHelp hands that path
 * to the help seam and reports a failure in a message box.
 */
#include <windows.h>

#include <htmlhelp.h>
#include <shlwapi.h>

#include <cstring>

#include "base/seams.h"
#include "config/config.h"
#include "settings/lang_files.h"
#include "settings/settings.h"

namespace {

struct HelpTopic {
    const char* key;
    const char* page;
};

const HelpTopic kHelpTopics[] = {
    {"HLP_MAIN", "::html/de/index.html>main"},
    {"HLP_START", "::html/de/index.html>main"},
    {"HLP_CONFIG", "::html/de/screensaver.html>main"},
};

}  // namespace

void BuildHelpPath(int kind, char* path, int size)
{
    if (size <= 0)
        return;
    // Kinds outside 1..2 fall back to the first topic, so kind 0 and, for example, kind 5 both
    // look up "HLP_MAIN".
    const HelpTopic& topic = kHelpTopics[kind >= 1 && kind <= 2 ? kind : 0];
    char full[MAX_PATH];
    // The lookup's buffer serves one text at a time: each is copied first.
    char name[MAX_PATH];
    lstrcpynA(name, GetLangText("HELP", "FILENAME", "840D.chm"), MAX_PATH);
    if (!PathCombineA(full, gLangFolder, name))
        lstrcpynA(full, name, MAX_PATH);
    size_t used = strlen(full);
    // The topic goes straight after the file name within MAX_PATH, and lstrcpynA cuts whatever
    // does not fit.
    lstrcpynA(full + used, GetLangText("HELP", topic.key, topic.page), (int)(MAX_PATH - used));
    lstrcpynA(path, full, size);
}

void ShowHelp(HWND window, void*, int kind)
{
    char path[MAX_PATH];
    BuildHelpPath(kind, path, MAX_PATH);
    if (!gSaverSeams.htmlHelp(GetDesktopWindow(), path, HH_DISPLAY_TOPIC, 0)) {
        char text[512];
        lstrcpynA(text, GetLangText("ERR", "NOHELPFOUND", "Hilfedatei nicht gefunden!"), sizeof(text));
        gSaverSeams.messageBox(window, text, "", MB_ICONERROR);
    }
}
