#include "config/web_page.h"

#include <cstdio>

#ifndef VESKO_WEB_BASE
#define VESKO_WEB_BASE "http://vesko.invalid"
#endif

const char kWebServerBase[] = VESKO_WEB_BASE;

void BuildWebPageUrl(int language, char* url, int size)
{
    if (size <= 0)
        return;
    // The server's page in German without a language file, else in English.
    snprintf(url, (size_t)size, "%s/r/goto.php?P=%s&V=%s&L=%d", kWebServerBase, "KV840", "3.3.0",
             language == 0 ? 2 : 1);
}
